#pragma once
// Shows ExecuteFileDialog's dialogs with QFileDialog.

#include "core/uDialogs.h"

// Makes ExecuteFileDialog show its dialogs with ShowFileDialog.
void InstallFileDialogHandler();

// A modal, resizable dialog owned by Owner; the chosen path, empty when cancelled.
QString ShowFileDialog(QWidget *Owner, const TFileDialogRequest &Request);
