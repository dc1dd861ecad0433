#pragma once
// The program's start-up and exit: the modules are initialized in a fixed order, the splash
// window shows while the image module and the main window are made, and at exit the modules
// are finalized in the reverse order (the settings are saved then).
//
// For tests only: with KRV_QUIT_AFTER_START=1 in the environment the program closes its main
// window as soon as it is shown, and message boxes print their text to standard error and
// answer 0 instead of waiting for a click.

class QApplication;
class QWidget;

// Runs the whole program; the result is the process exit code.
int RunKorvane(QApplication &Application);

// Tells the user, once the main window is shown, that a damaged settings file was moved aside.
void ShowSettingsStoreNotice(QWidget *MainForm);
