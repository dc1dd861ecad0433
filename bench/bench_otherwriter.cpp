// korvane-bench otherwriter FILE [--view N] [--seconds S]: the real main window sits idle on a
// copy of FILE with view N (0 thumbnails … 4 tracks, default 3) focused, while another
// process tries to write into the file once a second for S seconds (default 30), each time
// without waiting for a lock (busy timeout 0). Figures:
//   probes            writes tried
//   refused           writes the file refused ("database is locked")
//   first_written_s   from the window shown to the first write taken; -1 when none was
//   last_refused_s    from the window shown to the last write refused; -1 when none was
// Goal: refused = 0 once the window's background reading has stopped (first_written_s
// within a second or two on 2,000 releases).
//
// korvane-bench writeprobe FILE: that other process; one write in a transaction of its own,
// exit code 0 when the file took it.

#include "bench/uBench.h"
#include "bench/uBenchWindow.h"
#include "support/TOtherWriter.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"

#include <stdexcept>

#include <QAction>
#include <QCoreApplication>
#include <QProcess>

namespace {

const char *const ViewActions[] = {"actThumbView", "actCardsView", "actShelveView", "actAlbumTableView",
                                   "actTracksView"};

// Runs writeprobe on File in a process of its own, the event loop running meanwhile.
bool OtherProcessWrites(const QString &File)
{
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("writeprobe"), File});
    if (!WaitFor([&] { return probe.state() == QProcess::NotRunning; }))
        throw std::runtime_error("otherwriter: the writing process never ended");
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

int RunOtherWriter(const QStringList &Args)
{
    const QString file = CollectionFileArgument(Args, "otherwriter", {QStringLiteral("view"), QStringLiteral("seconds")});
    const int view = BenchOption(Args, QStringLiteral("view"), QStringLiteral("3")).toInt();
    const int seconds = BenchOption(Args, QStringLiteral("seconds"), QStringLiteral("30")).toInt();
    if (view < 0 || view > 4 || seconds <= 0)
        throw std::runtime_error("otherwriter: give --view 0 to 4 and --seconds S with S > 0");
    const TPrivateUserFolders folders;
    const QTemporaryDir copyFolder;
    const QString copy = CopyOfCollection(file, copyFolder, "otherwriter");
    const TBenchProgram program(copy, "otherwriter");
    program.MainForm().Commands->Action(QLatin1String(ViewActions[view]))->trigger();

    QElapsedTimer shown;
    shown.start();
    int probes = 0;
    int refused = 0;
    double firstWritten = -1;
    double lastRefused = -1;
    for (int second = 0; second < seconds; ++second) {
        WaitFor([&] { return shown.elapsed() >= second * 1000; }, seconds * 1000 + 1000);
        ++probes;
        const double at = Milliseconds(shown) / 1000;
        if (OtherProcessWrites(copy)) {
            if (firstWritten < 0)
                firstWritten = at;
        } else {
            ++refused;
            lastRefused = at;
        }
    }
    PrintFigures({QStringLiteral("view=%1").arg(view), QStringLiteral("seconds=%1").arg(seconds)});
    PrintFigures({QStringLiteral("probes=%1").arg(probes), QStringLiteral("refused=%1").arg(refused),
                  QStringLiteral("first_written_s=%1").arg(firstWritten, 0, 'f', 3),
                  QStringLiteral("last_refused_s=%1").arg(lastRefused, 0, 'f', 3)});
    return 0;
}

int RunWriteProbe(const QStringList &Args)
{
    const QString file = CollectionFileArgument(Args, "writeprobe");
    return krvtest::OtherProgramWrites(file, QStringLiteral("INSERT INTO Friends (Name) VALUES ('Another program')")) ? 0 : 1;
}

const TBenchRegistrar Registrar("otherwriter",
                                "otherwriter FILE [--view N] [--seconds S]    another process writing beside the idle window",
                                RunOtherWriter);
const TBenchRegistrar ProbeRegistrar("writeprobe", "writeprobe FILE    one write as another program (exit code 0: taken)",
                                     RunWriteProbe);

} // namespace
