// korvane-bench stats FILE: the statistics window over the real main window on FILE,
//   open_ms        from creating the window to the first paint of its chart
//   switch_max_ms  the slowest of the 21 field commands, each to the chart's next paint
// Goals on the generated 20,000-release collection: open_ms <= 300, switch_max_ms <= 100.

#include "bench/uBench.h"
#include "bench/uBenchWindow.h"
#include "core/dmMain.h"
#include "core/uStatsFields.h"
#include "core/uTypes.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/lists/frmStats.h"

#include <memory>
#include <stdexcept>

#include <QAction>
#include <QApplication>

namespace {

int MeasureStats(const QString &FileName)
{
    const TBenchProgram program(FileName, "stats");
    TKRVMainForm &main = program.MainForm();
    TDataSet &releases = DataModuleMain->qReleasesMain;
    if (!WaitFor([&] { return releases.AllFetched(); }))
        throw std::runtime_error("stats: the releases were never read");

    std::unique_ptr<TStatsForm> form;
    QElapsedTimer open;
    open.start();
    form = std::make_unique<TStatsForm>(&main);
    TPaintWatch firstPaint(form->GridStatsDBChartView);
    form->show();
    if (!WaitFor([&] { return firstPaint.Painted; }))
        throw std::runtime_error("stats: the chart was never painted");
    const double openMs = Milliseconds(open);

    QStringList switches;
    double slowest = 0;
    // From the last field back to the first, so that every command changes the field.
    for (qsizetype i = form->FieldActions.size() - 1; i >= 0; --i) {
        QAction *command = form->FieldActions[i];
        const double elapsed = TimeToPaint(*form->GridStatsDBChartView, [command] { command->trigger(); },
                                           "stats: never painted after a field command");
        slowest = qMax(slowest, elapsed);
        switches << QStringLiteral("%1_ms=%2").arg(command->objectName()).arg(elapsed, 0, 'f', 1);
    }
    form.reset();
    PrintFigures(switches);
    PrintFigures({QStringLiteral("releases=%1").arg(releases.RowCount()),
                  QStringLiteral("peak_mb=%1").arg(PeakMemoryMB(), 0, 'f', 1)});
    PrintFigures({QStringLiteral("open_ms=%1").arg(openMs, 0, 'f', 1),
                  QStringLiteral("switch_max_ms=%1").arg(slowest, 0, 'f', 1)});
    return 0;
}

int RunStats(const QStringList &Args)
{
    const QString file = CollectionFileArgument(Args, "stats");
    const TPrivateUserFolders folders;
    return MeasureStats(file);
}

const TBenchRegistrar Registrar("stats", "stats FILE    the statistics window: opening and the 21 field commands",
                                RunStats);

} // namespace
