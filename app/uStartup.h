#pragma once
// The program's start-up and exit: the modules are initialized in a fixed order, the splash
// window shows while the image module and the main window are made, and at exit the modules
// are finalized in the reverse order (the settings are saved then).
//
// For tests only: with KRV_QUIT_AFTER_START=1 in the environment the program closes its main
// window as soon as it is shown, and message boxes print their text to standard error and
// answer 0 instead of waiting for a click.

#include <memory>

class QApplication;
class QWidget;
class TDataModuleMain;
class TKRVMainForm;

// Runs the whole program; the result is the process exit code.
int RunKorvane(QApplication &Application);

// Tells the user, once the main window is shown, that the settings file was found damaged (and
// moved aside, or not).
void ShowSettingsStoreNotice(QWidget *MainForm);

// The modules with start-up and exit work (uTypes, uZRStyles), initialized in their order on
// construction, where an error propagates; the initialized ones are finalized in the reverse
// order on destruction.
class TStartupModules
{
public:
    TStartupModules();
    ~TStartupModules();
    TStartupModules(const TStartupModules &) = delete;
    TStartupModules &operator=(const TStartupModules &) = delete;

private:
    int FInitialized = 0;
};

// The main block up to the shown main window: debug mode from the arguments, the splash, the
// application's name, then the image module, the database module and the main window (which
// opens the collection named by DBPath), shown. Destruction frees them in the reverse order.
class TMainBlock
{
public:
    explicit TMainBlock(QApplication &Application);
    ~TMainBlock();
    TMainBlock(const TMainBlock &) = delete;
    TMainBlock &operator=(const TMainBlock &) = delete;

    TKRVMainForm &MainForm() const { return *FMainForm; }

private:
    std::unique_ptr<TDataModuleMain> FDataModuleMain;
    std::unique_ptr<TKRVMainForm> FMainForm;
};
