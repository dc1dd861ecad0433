// korvane-bench views FILE: the program's real start-up, offscreen, on the collection FILE:
// the modules, the splash, the image and database modules and the main window, which opens
// FILE as the collection named by the settings. Settings and data go to a temporary folder,
// so the user's own are untouched. Figures:
//   first_paint_s       from the bench's main() to the first thumbnail painted with its cover
//   switch_max_ms       from a view command (the window's view actions) to the first paint
//                       of the new view, the slowest of the five
//   scroll_step_max_ms  the slowest page of scrolling the thumbnail view from top to bottom,
//                       each page counted until it is painted with all its covers

#include "bench/uBench.h"
#include "bench/uBenchWindow.h"
#include "core/dmMain.h"
#include "core/uTypes.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/grid/TGridCardView.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridMain.h"

#include <stdexcept>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScrollBar>

#include <unistd.h>

namespace {

// Seconds since the kernel started this process (before main(): loading the libraries too).
double SecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command name (which may hold blanks) start after the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double started = fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    return uptime.readAll().split(' ').value(0).toDouble() - started;
}

struct TStartFigures
{
    double FirstCoverS = 0;     // from main()
    double FirstCoverProcessS = 0;   // from the start of the process
    double FullPageS = 0;       // every card of the first page with its cover, from main()
};

// Watches the thumbnails from the window's creation on: the first paint that showed a decoded
// cover, then the first that showed every cover of its cards. Covers are decoded only for
// the cards painted, so a cached picture at paint time is a cover that was drawn.
TStartFigures WaitForFirstCovers(TGridCardView &Thumbs)
{
    TStartFigures figures;
    bool painted = false;
    const QMetaObject::Connection connection = QObject::connect(&Thumbs, &TGridCardView::Painted, [&] {
        painted = true;
        if (figures.FirstCoverS == 0 && Thumbs.Display().Pictures().CachedCount() > 0) {
            figures.FirstCoverS = double(MainEntryTimer().nsecsElapsed()) / 1e9;
            figures.FirstCoverProcessS = SecondsSinceProcessStart();
        }
        if (figures.FirstCoverS > 0 && Thumbs.LastPaintComplete() && figures.FullPageS == 0)
            figures.FullPageS = double(MainEntryTimer().nsecsElapsed()) / 1e9;
    });
    const bool done = WaitFor([&] { return figures.FullPageS > 0; });
    QObject::disconnect(connection);
    if (!done)
        throw std::runtime_error(painted ? "views: the thumbnails were never painted with their covers"
                                         : "views: the thumbnails were never painted");
    return figures;
}

// Waits for a paint of the thumbnail view that showed every cover it painted.
bool WaitForCompletePaint(TGridCardView &Thumbs, TPaintWatch &Watch)
{
    return WaitFor([&] {
        if (!Watch.Painted)
            return false;
        Watch.Painted = false;
        return Thumbs.LastPaintComplete();
    });
}

// Each view in turn through the window's view commands, ending on the thumbnails again;
// the slowest switch in ms.
double MeasureSwitches(TKRVMainForm &Form)
{
    QStringList switches;
    double slowest = 0;
    for (int view : {mvCards, mvShelve, mvAlbumTable, mvTracks, mvThumbs}) {
        TGridView &shown = *Form.GridMain->View(view);
        TPaintWatch watch(shown.ItemView()->viewport());
        QAction &command = *Form.Commands->Action(QLatin1String(ViewActionNames[size_t(view)]));
        QElapsedTimer timer;
        timer.start();
        command.trigger();
        if (!WaitFor([&] { return watch.Painted; }))
            throw std::runtime_error("views: a view was never painted");
        const double elapsed = Milliseconds(timer);
        slowest = qMax(slowest, elapsed);
        switches << QStringLiteral("switch_%1_ms=%2").arg(shown.Name()).arg(elapsed, 0, 'f', 1);
    }
    PrintFigures(switches);
    return slowest;
}

struct TScrollFigures
{
    int Pages = 0;
    double MaxMs = 0;
    double TotalMs = 0;
};

// Pages down the thumbnail view from its top to its bottom, as the scroll bar's page steps.
TScrollFigures MeasureScrolling(TGridCardView &Thumbs)
{
    TPaintWatch watch(Thumbs.ItemView()->viewport());
    QScrollBar *bar = Thumbs.ItemView()->verticalScrollBar();
    bar->setValue(0);
    WaitForCompletePaint(Thumbs, watch);
    TScrollFigures figures;
    while (bar->value() < bar->maximum()) {
        QElapsedTimer timer;
        timer.start();
        watch.Painted = false;
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        if (!WaitForCompletePaint(Thumbs, watch))
            throw std::runtime_error("views: a page was never painted with its covers");
        const double elapsed = Milliseconds(timer);
        figures.MaxMs = qMax(figures.MaxMs, elapsed);
        figures.TotalMs += elapsed;
        ++figures.Pages;
    }
    return figures;
}

int MeasureViews(const QString &FileName)
{
    const TBenchProgram program(FileName, "views");
    TKRVMainForm &form = program.MainForm();
    if (form.FocusedView() != mvThumbs)
        throw std::runtime_error("views: the window did not start on the thumbnails");
    TGridCardView &thumbs = *form.GridMain->GridMainDBThumbView;
    const TStartFigures start = WaitForFirstCovers(thumbs);

    // Every release read before the views are timed: the background reading is start-up work.
    TDataSet &releases = DataModuleMain->qReleasesMain;
    WaitFor([&] { return releases.AllFetched(); });
    PrintFigures({QStringLiteral("first_paint_process_s=%1").arg(start.FirstCoverProcessS, 0, 'f', 3),
                  QStringLiteral("first_page_s=%1").arg(start.FullPageS, 0, 'f', 3),
                  QStringLiteral("all_read_s=%1").arg(Seconds(MainEntryTimer()))});

    const double switchMax = MeasureSwitches(form);
    const TScrollFigures scroll = MeasureScrolling(thumbs);
    PrintFigures({QStringLiteral("releases=%1").arg(releases.RowCount()), QStringLiteral("pages=%1").arg(scroll.Pages),
                  QStringLiteral("scroll_step_avg_ms=%1").arg(scroll.Pages ? scroll.TotalMs / scroll.Pages : 0, 0, 'f', 1),
                  QStringLiteral("peak_mb=%1").arg(PeakMemoryMB(), 0, 'f', 1)});
    PrintFigures({QStringLiteral("first_paint_s=%1").arg(start.FirstCoverS, 0, 'f', 3),
                  QStringLiteral("switch_max_ms=%1").arg(switchMax, 0, 'f', 1),
                  QStringLiteral("scroll_step_max_ms=%1").arg(scroll.MaxMs, 0, 'f', 1)});
    return 0;
}

int RunViews(const QStringList &Args)
{
    const QString file = CollectionFileArgument(Args, "views");
    const TPrivateUserFolders folders;
    return MeasureViews(file);
}

const TBenchRegistrar Registrar("views", "views FILE    the real start-up on FILE: first cover painted, view switches, "
                                         "scrolling the thumbnails",
                                RunViews);

} // namespace
