/*
 * Translates between the dialog types of core/uDialogs.h and QMessageBox. Once installed as the
 * handler, ShowMessageBox turns the dialog type and button set into their Qt counterparts, runs
 * the box modally and maps the pressed button back to a modal result.
 */
#include "core/windows/uDialogsBox.h"

#include <QApplication>

void InstallMessageBoxHandler()
{
    SetMessageDlgHandler(ShowMessageBox);
}

QMessageBox::Icon MessageBoxIcon(TMsgDlgType DlgType)
{
    switch (DlgType) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons MessageBoxButtons(TMsgDlgButtons Buttons)
{
    static constexpr struct {
        TMsgDlgButtons Kind;
        QMessageBox::StandardButton Button;
    } Kinds[] = {{mbYes, QMessageBox::Yes},       {mbNo, QMessageBox::No},       {mbOK, QMessageBox::Ok},
                 {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort}, {mbRetry, QMessageBox::Retry},
                 {mbIgnore, QMessageBox::Ignore}};
    // Starts empty and gathers a Qt button for each bit found: mbYes | mbNo gives Yes | No. Bits
    // without a row in the table are dropped.
    QMessageBox::StandardButtons result;
    for (const auto &kind : Kinds)
        if (Buttons & kind.Kind)
            result |= kind.Button;
    return result;
}

int ModalResultOfButton(QMessageBox::StandardButton Button)
{
    switch (Button) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Abort: return mrAbort;
    case QMessageBox::Retry: return mrRetry;
    case QMessageBox::Ignore: return mrIgnore;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrNone;
    }
}

int ShowMessageBox(QWidget *Owner, const QString &Text, const QString &Caption, TMsgDlgType DlgType,
                   TMsgDlgButtons Buttons)
{
    // Creating a widget without a QApplication ends the process. The cast also fails for a null
    // instance and for a plain QCoreApplication or QGuiApplication.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return mrNone;
    QMessageBox box(MessageBoxIcon(DlgType), Caption, Text, MessageBoxButtons(EffectiveButtons(Buttons)), Owner);
    return ModalResultOfButton(static_cast<QMessageBox::StandardButton>(box.exec()));
}
