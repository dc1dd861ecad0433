/*
 * Runs the program from its first hooks to its exit code. RunKorvane installs the icon theme, the
 * message and file dialog handlers and the log sink before the modules are initialized, then hands
 * over to RunMainBlock. There a TMainBlock on the stack surrounds the event loop, so the windows
 * and data modules are gone before the TStartupModules held by RunKorvane finalizes the modules.
 */
#include "app/uStartup.h"

#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uSettingsStore.h"
#include "core/uTypes.h"
#include "core/uZRStyles.h"
#include "core/windows/frmDebug.h"
#include "core/windows/frmSplash.h"
#include "core/windows/uDialogsBox.h"
#include "core/windows/uFileDialogBox.h"
#include "ui/mainwindow/frmMain.h"

#include <cstdio>
#include <exception>
#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

// Modules with start-up and exit work, in the order they are initialized.
struct TModuleStep
{
    void (*Initialize)();
    void (*Finalize)();
};

// The modules with start-up and exit work, in their order. The service definitions, the
// download queue and the searchable fields need none: they exist from their first use (the
// queue as a child of the application) and go with the process.
constexpr TModuleStep ModuleSteps[] = {
    {InitializeGlobals, FinalizeGlobals}, // uTypes: reg.enc, settings, language
    {CreateZRStyles, FreeZRStyles},       // uZRStyles
};

bool QuitAfterStart()
{
    return qEnvironmentVariable("KRV_QUIT_AFTER_START") == QLatin1String("1");
}

bool HasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ReportStartupError(const QString &Message)
{
    std::fprintf(stderr, "korvane: %s\n", Message.toLocal8Bit().constData());
    if (HasDisplay() && !QuitAfterStart())
        QMessageBox::critical(nullptr, QStringLiteral("Korvane"), Message);
}

int PrintMessageBox(QWidget *, const QString &Text, const QString &Caption, TMsgDlgType, TMsgDlgButtons)
{
    std::fprintf(stderr, "korvane message: %s: %s\n", Caption.toLocal8Bit().constData(),
                 Text.toLocal8Bit().constData());
    return mrNone;
}

int RunMainBlock(QApplication &Application)
{
    const TMainBlock mainBlock(Application);
    ShowSettingsStoreNotice(&mainBlock.MainForm());
    // A zero timer fires only when events are processed, so the close happens inside exec and not
    // before it.
    if (QuitAfterStart())
        QTimer::singleShot(0, &mainBlock.MainForm(), &QWidget::close);
    return Application.exec();
}

} // namespace

TStartupModules::TStartupModules()
{
    for (const TModuleStep &step : ModuleSteps) {
        step.Initialize();
        // Counted only after Initialize has returned, so FInitialized is the number of completed
        // steps.
        ++FInitialized;
    }
}

TStartupModules::~TStartupModules()
{
    // After both steps the count is 2: index 1 (the styles) is finalized first, then index 0 (the
    // globals).
    while (FInitialized > 0)
        ModuleSteps[--FInitialized].Finalize();
}

TMainBlock::TMainBlock(QApplication &Application)
{
    DebugMode = DebugModeFromArguments(Application.arguments());
    ShowSplashForm();
    // Lets the splash paint now, because the event loop does not run until the main window has
    // been made.
    QCoreApplication::processEvents();
    Application.setApplicationName(QStringLiteral("Korvane"));

    CreateDataModuleImages();
    FDataModuleMain = std::make_unique<TDataModuleMain>();
    FMainForm = std::make_unique<TKRVMainForm>();
    FMainForm->show();
}

TMainBlock::~TMainBlock()
{
    SetApplicationMainForm(nullptr);
    // Reset by hand, since members are otherwise destroyed after this body, when the splash and
    // the images are already freed.
    FMainForm.reset();
    FDataModuleMain.reset();
    FreeSplashForm();
    FreeDataModuleImages();
}

void ShowSettingsStoreNotice(QWidget *MainForm)
{
    const QString notice = TakeSettingsStoreNotice();
    if (!notice.isEmpty())
        MessageDlgZR(MainForm, notice, QString(), mtWarning, mbOK);
}

int RunKorvane(QApplication &Application)
{
    InstallIconTheme();
    if (QuitAfterStart())
        SetMessageDlgHandler(PrintMessageBox);
    else
        InstallMessageBoxHandler();
    InstallFileDialogHandler();
    InstallDebugLogSink();

    // Declared outside the try block so that the modules stay initialized until RunMainBlock has
    // returned. Exceptions from the main block are not caught here.
    std::unique_ptr<TStartupModules> modules;
    try {
        modules = std::make_unique<TStartupModules>();
    } catch (const std::exception &Error) {
        ReportStartupError(QString::fromUtf8(Error.what()));
        return 1;
    }
    return RunMainBlock(Application);
}
