/*
 * Passes each request on to an installed handler, and answers as if nothing was chosen when there
 * is none.
 */
#include "core/uDialogs.h"

#include "core/uDebug.h"

namespace {
TMessageDlgHandler Handler;
TFileDialogHandler FileHandler;
} // namespace

TMsgDlgButtons EffectiveButtons(TMsgDlgButtons Buttons)
{
    // Only exact sets match: mbYes alone (0x01) is not one of them and becomes mbOK.
    switch (Buttons) {
    case mbYesNo: case mbOK: case mbOKCancel: case mbYesNoCancel: case mbRetryCancel: case mbAbortRetryIgnore:
        return Buttons;
    default:
        return mbOK;
    }
}

TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler NewHandler)
{
    // After the swap the parameter holds the previous handler, so a caller can put it back later.
    std::swap(Handler, NewHandler);
    return NewHandler;
}

int MessageDlgZR(QWidget *Owner, const QString &Text, const QString &Caption, TMsgDlgType DlgType,
                 TMsgDlgButtons Buttons)
{
    // Logged before the handler check, so a box that cannot be shown still leaves a trace.
    DebugLogFmt(QStringLiteral("MessageDlgZR(\"%s\", \"%s\")"), Text, Caption);
    if (!Handler)
        return mrNone;
    return Handler(Owner, Text, Caption, DlgType, EffectiveButtons(Buttons));
}

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler NewHandler)
{
    std::swap(FileHandler, NewHandler);
    return NewHandler;
}

QString ExecuteFileDialog(QWidget *Owner, const TFileDialogRequest &Request)
{
    return FileHandler ? FileHandler(Owner, Request) : QString();
}
