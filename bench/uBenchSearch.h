#pragma once
// Helpers of the subcommands that drive the main window's search: its commands by name, the
// keyword search, and a selection scattered through a view.

#include "ui/mainwindow/frmMain.h"

#include <QString>

#include <functional>

class QAction;
class TGridView;

QAction &Command(TKRVMainForm &Form, const char *Name);
// Sets the search field and keyword (the search itself is actSearch).
void SearchBy(TKRVMainForm &Form, const QString &FieldName, const QString &Keyword);
// Brings View to the front with every row read and shown; the view.
TGridView &ShowEveryRow(TKRVMainForm &Form, TMainView View);
// Of the words and letters of Artist, the one whose search by artist keeps the count of View's
// rows nearest Target.
QString KeywordKeeping(const TGridView &View, const QString &Artist, qint64 Target);
// Selects the rows the search by artist for Keyword keeps with Select all, then Show all
// leaves them scattered through View, the focused view; how many are selected.
qsizetype SelectScattered(TKRVMainForm &Form, TGridView &View, const QString &Keyword);
// Runs Command and waits for the next paint of View's rows, asked for so that a command
// leaving the same rows is timed too; the time in ms.
double TimeToPaintRows(TGridView &View, const std::function<void()> &Command, const char *Failure);
