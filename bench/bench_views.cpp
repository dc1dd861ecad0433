// korvane-bench views FILE: the grid of the main window on a collection, offscreen: the time
// from the start of the process to the first thumbnails painted with their covers, the time
// from each view command to the first paint of the new view, and the slowest page of
// scrolling the thumbnail view from top to bottom (covers painted). The grid is built as the
// main window builds it (language, images, styles, database module, grid), without the
// ribbon around it.

#include "bench/uBench.h"
#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uZRStrings.h"
#include "core/uZRStyles.h"
#include "ui/widgets/grid/TGridCardView.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridDisplayModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QThread>

#include <unistd.h>

namespace {

// Seconds since this process started, from the kernel's start time of the process.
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

// Marks paints of a viewport.
class TPaintWatch : public QObject
{
public:
    explicit TPaintWatch(QWidget *Viewport) { Viewport->installEventFilter(this); }
    bool Painted = false;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Painted = true;
        return false;
    }
};

// Runs the event loop until Done holds (asked once after each round); false after TimeoutMs.
template <typename TDone>
bool WaitFor(TDone Done, int TimeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (Done())
            return true;
        if (timer.elapsed() > TimeoutMs)
            return false;
        QThread::usleep(200);
    }
}

// Waits for a paint of the thumbnail view that showed every cover it painted.
bool WaitForCompletePaint(TGridCardView &View, TPaintWatch &Watch)
{
    return WaitFor([&] {
        if (!Watch.Painted)
            return false;
        Watch.Painted = false;
        return View.LastPaintComplete();
    });
}

double Milliseconds(const QElapsedTimer &Timer)
{
    return double(Timer.nsecsElapsed()) / 1e6;
}

int MeasureViews(const QString &FileName)
{
    TDataModuleMain module;
    module.OpenDatabase(FileName);
    if (!module.Connected())
        throw std::runtime_error("views: the file is not a collection");
    module.TranslateFieldLabels();

    TGridMain grid(module);
    grid.resize(1034, 600);
    TGridCardView &thumbs = *grid.GridMainDBThumbView;
    TPaintWatch thumbsWatch(thumbs.ItemView()->viewport());
    grid.show();
    if (!WaitForCompletePaint(thumbs, thumbsWatch))
        throw std::runtime_error("views: the thumbnails were never painted with their covers");
    const double firstPaint = SecondsSinceProcessStart();

    // Every release counted before the views are timed.
    WaitFor([&] { return module.qReleasesMain.AllFetched(); });

    QStringList switches;
    double switchMax = 0;
    for (int number : {1, 2, 3, 4, 0}) {
        TGridView *view = grid.View(number);
        TPaintWatch watch(view->ItemView()->viewport());
        QElapsedTimer timer;
        timer.start();
        grid.SwitchView(view);
        if (number == 0 || number == 2)
            grid.ApplyThumbSize(1);
        if (!WaitFor([&] { return watch.Painted; }))
            throw std::runtime_error("views: a view was never painted");
        const double elapsed = Milliseconds(timer);
        switchMax = qMax(switchMax, elapsed);
        switches << QStringLiteral("switch_%1_ms=%2").arg(view->Name()).arg(elapsed, 0, 'f', 1);
    }
    PrintFigures(switches);

    QScrollBar *bar = thumbs.ItemView()->verticalScrollBar();
    bar->setValue(0);
    WaitForCompletePaint(thumbs, thumbsWatch);
    double stepMax = 0, stepTotal = 0;
    int pages = 0;
    while (bar->value() < bar->maximum()) {
        QElapsedTimer timer;
        timer.start();
        thumbsWatch.Painted = false;
        bar->setValue(bar->value() + bar->pageStep());
        if (!WaitForCompletePaint(thumbs, thumbsWatch))
            throw std::runtime_error("views: a page was never painted with its covers");
        const double elapsed = Milliseconds(timer);
        stepMax = qMax(stepMax, elapsed);
        stepTotal += elapsed;
        ++pages;
    }
    PrintFigures({QStringLiteral("releases=%1").arg(module.qReleasesMain.RowCount()),
                  QStringLiteral("pages=%1").arg(pages),
                  QStringLiteral("scroll_step_avg_ms=%1").arg(pages ? stepTotal / pages : 0, 0, 'f', 1),
                  QStringLiteral("peak_mb=%1").arg(PeakMemoryMB(), 0, 'f', 1)});
    PrintFigures({QStringLiteral("first_paint_s=%1").arg(firstPaint, 0, 'f', 3),
                  QStringLiteral("switch_max_ms=%1").arg(switchMax, 0, 'f', 1),
                  QStringLiteral("scroll_step_max_ms=%1").arg(stepMax, 0, 'f', 1)});
    return 0;
}

int RunViews(const QStringList &Args)
{
    if (Args.size() != 1)
        throw std::runtime_error("views: give the collection file");
    LoadLanguage(QStringLiteral("English"));
    CreateDataModuleImages();
    CreateZRStyles();
    const int result = MeasureViews(Args.first());
    FreeZRStyles();
    FreeDataModuleImages();
    return result;
}

const TBenchRegistrar Registrar("views", "views FILE    first paint, view switches and scrolling of the grid",
                                RunViews);

} // namespace
