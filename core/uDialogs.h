#pragma once
// The program's one message box. The box itself is shown by a handler that the windows
// layer installs (a test installs its own, which answers without a modal loop).

#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

enum TMsgDlgType : quint8 { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

using TMsgDlgButtons = quint16;
constexpr TMsgDlgButtons mbYes = 0x01;
constexpr TMsgDlgButtons mbNo = 0x02;
constexpr TMsgDlgButtons mbOK = 0x04;
constexpr TMsgDlgButtons mbCancel = 0x08;
constexpr TMsgDlgButtons mbAbort = 0x10;
constexpr TMsgDlgButtons mbRetry = 0x20;
constexpr TMsgDlgButtons mbIgnore = 0x40;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbRetryCancel = mbRetry | mbCancel;
constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Answers of the box; 0 when no box could be shown.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// The button set the box offers for a requested set: one of the six known sets, else OK.
TMsgDlgButtons EffectiveButtons(TMsgDlgButtons Buttons);

using TMessageDlgHandler = std::function<int(QWidget *Owner, const QString &Text, const QString &Caption,
                                             TMsgDlgType DlgType, TMsgDlgButtons Buttons)>;
// Installs the handler that shows boxes; returns the one it replaces.
TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler Handler);

int MessageDlgZR(QWidget *Owner, const QString &Text, const QString &Caption, TMsgDlgType DlgType,
                 TMsgDlgButtons Buttons);

// The program's file dialogs. Like the message box, the dialog is shown by a handler that the
// windows layer installs; a test installs one that answers at once.
enum class TFileDialogKind : quint8 {
    Save, // asks before overwriting an existing file
    Open  // accepts only existing files
};

struct TFileDialogRequest
{
    TFileDialogKind Kind = TFileDialogKind::Save;
    QStringList Filters;   // "Database File (*.db)", "All files (*)", ...
    QString DefaultSuffix; // added to a name typed without one
    QString Folder;        // first folder; empty: the dialog chooses
    QString FileName;      // the name the dialog starts with
};

// The chosen file's path; empty when the user cancelled.
using TFileDialogHandler = std::function<QString(QWidget *Owner, const TFileDialogRequest &Request)>;
// Installs the handler that shows file dialogs; returns the one it replaces.
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler Handler);
// Empty (cancelled) when no handler is installed.
QString ExecuteFileDialog(QWidget *Owner, const TFileDialogRequest &Request);
