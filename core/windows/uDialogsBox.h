#pragma once
// Shows MessageDlgZR's boxes with QMessageBox.

#include "core/uDialogs.h"

#include <QMessageBox>

// Makes MessageDlgZR show its boxes with ShowMessageBox.
void InstallMessageBoxHandler();

// The box for a dialog type and an (already matched) button set; the answer of a button.
QMessageBox::Icon MessageBoxIcon(TMsgDlgType DlgType);
QMessageBox::StandardButtons MessageBoxButtons(TMsgDlgButtons Buttons);
int ModalResultOfButton(QMessageBox::StandardButton Button);

// A modal box owned by Owner; the answer as MessageDlgZR gives it, 0 when no box could be
// shown (no widget application) or it closed without an answer.
int ShowMessageBox(QWidget *Owner, const QString &Text, const QString &Caption, TMsgDlgType DlgType,
                   TMsgDlgButtons Buttons);
