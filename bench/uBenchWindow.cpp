/*
 * Starts and observes the real program for the bench commands. TPrivateUserFolders redirects the
 * settings and data folders through environment variables, so it has to exist before TBenchProgram
 * reads them. TBenchProgram then brings the program up in stages, and TimeToPaint measures single
 * commands on the running window.
 */
#include "bench/uBenchWindow.h"

#include "bench/uBench.h"

#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"

#include <QApplication>

#include <cstdio>
#include <stdexcept>
#include <string>

double TimeToPaint(QWidget &Viewport, const std::function<void()> &Command, const char *Failure)
{
    // Watching begins before Command runs, so a paint that happens inside the command counts as
    // well.
    TPaintWatch watch(&Viewport);
    QElapsedTimer timer;
    timer.start();
    Command();
    if (!WaitFor([&] { return watch.Painted; }))
        throw std::runtime_error(Failure);
    return Milliseconds(timer);
}

TBenchProgram::TBenchProgram(const QString &FileName, const char *Command,
                             const std::function<void()> &BeforeMainWindow)
{
    PrintMessageBoxes();
    InstallIconTheme();
    FModules.emplace();
    // Set after the modules are built and before the main block, which opens the collection DBPath
    // names.
    DBPath = FileName;
    if (BeforeMainWindow)
        BeforeMainWindow();
    FMainBlock.emplace(*qApp);
    if (!DataModuleMain->Connected())
        throw std::runtime_error(std::string(Command) + ": the collection did not open");
}

TPrivateUserFolders::TPrivateUserFolders()
{
    if (!FRoot.isValid())
        throw std::runtime_error("no temporary folder");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FRoot.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(FRoot.filePath(QStringLiteral("data"))));
}

void PrintMessageBoxes()
{
    SetMessageDlgHandler([](QWidget *, const QString &Text, const QString &, TMsgDlgType, TMsgDlgButtons) {
        std::fprintf(stderr, "korvane-bench: message: %s\n", qPrintable(Text));
        // Each message box is answered with OK, whichever buttons it offers.
        return int(mrOk);
    });
}
