#pragma once
// The options step of the PDF export: a title printed above the rows, and whether the
// document is opened afterwards. Shown through a replaceable handler, so that tests answer
// it without a modal loop.

#include <functional>

#include <QString>

class QWidget;

struct TPdfOptions
{
    QString Title;
    bool OpenAfterwards = true;
};

// True when the user confirmed; Options holds the answers then.
using TPdfOptionsHandler = std::function<bool(QWidget *Owner, TPdfOptions &Options)>;
// Installs the handler (tests); an empty one restores the dialog. Returns the one replaced.
TPdfOptionsHandler SetPdfOptionsHandler(TPdfOptionsHandler Handler);
bool ExecutePdfOptions(QWidget *Owner, TPdfOptions &Options);
