// korvane-bench bulk FILE: commands over many releases, each through the program's real
// start-up, offscreen, on its own copy of a collection prepared from FILE (see uBulkCopy.h),
// album table focused:
//   remove_s         the 5,000 releases of lowest ID selected in the unsorted table, Remove
//                    selected, Yes, until the table has painted the rest
//   remove_sorted_s  the same with the table sorted by Artist, so that the rows are scattered
//   remove_grouped_s the same with the table grouped by Artist
//   raw_delete_s     the same 5,000 deleted by DELETE ... WHERE ID IN (...) on a connection of
//                    its own (foreign keys on, one transaction, commit included): the limit
//   idle_cpu_pct     every release selected; once painted and settled, the process's CPU time
//                    (all threads) over 3 s, in % of one core
//   loans_remove_s   the loan manager with every loan selected, Remove selected, until painted
// Goals at 20,000 releases: remove_s, remove_sorted_s and remove_grouped_s <= 2 x raw_delete_s,
// idle_cpu_pct <= 2, loans_remove_s <= 1. The editing and printing figures come from
// bench_bulkedit.cpp; the last line gives them all, in the order of Figures below.
// --part remove, multiedit, regen or print runs one part alone.

#include "bench/uBench.h"
#include "bench/uBenchWindow.h"
#include "bench/uBulkCopy.h"
#include "bench/uBulkParts.h"
#include "core/db/TSQLiteConnection.h"
#include "core/db/TSQLiteStatement.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "ui/lists/frmLoanManager.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QTimer>

#include <sys/resource.h>

namespace {

constexpr int RemovedReleases = 5000;
constexpr int IdleSeconds = 3;
constexpr int SettleMs = 1000;

// The program on File with the album table focused and every release read; confirmations
// are answered Yes.
class TAlbumTableRun
{
public:
    explicit TAlbumTableRun(const QString &File) : FProgram(File, "bulk")
    {
        SetMessageDlgHandler([](QWidget *, const QString &Text, const QString &, TMsgDlgType Type, TMsgDlgButtons) {
            if (Type == mtConfirmation)
                return int(mrYes);
            std::fprintf(stderr, "korvane-bench: message: %s\n", qPrintable(Text));
            return int(mrOk);
        });
        Command("actAlbumTableView").trigger();
        FView = static_cast<TGridTableView *>(Form().GridMain->View(mvAlbumTable));
        TDataSet &releases = DataModuleMain->qReleasesMain;
        if (!WaitFor([&] { return releases.AllFetched() && FView->RowCount() == releases.RowCount(); }))
            throw std::runtime_error("bulk: the releases were never read");
    }

    TKRVMainForm &Form() const { return FProgram.MainForm(); }
    TGridTableView &View() const { return *FView; }
    QAction &Command(const char *Name) const { return *Form().Commands->Action(QLatin1String(Name)); }

    // Triggers the command once its update handler has enabled it; seconds to the next paint.
    double SecondsToPaint(QAction &Action, QWidget &Viewport) const
    {
        if (!WaitFor([&] { return Action.isEnabled(); }))
            throw std::runtime_error("bulk: the command was never enabled");
        return TimeToPaint(Viewport, [&] { Action.trigger(); }, "bulk: never painted after the command") / 1000;
    }

private:
    TBenchProgram FProgram;
    TGridTableView *FView = nullptr;
};

// Selects the rows of the table whose keys are Ids, one range per run of rows (per row when
// grouped: the group rows lie between).
void SelectIds(TGridTableView &View, const std::vector<qint64> &Ids)
{
    const std::unordered_set<qint64> wanted(Ids.begin(), Ids.end());
    TGridViewProxy &rows = View.Rows();
    TDataSet &dataSet = *View.DataSet();
    const auto shown = [&](int Row, int Column) {
        return View.Grouped() ? View.Grouping().IndexOfFlatRow(Row, Column) : rows.index(Row, Column);
    };
    QItemSelection selection;
    int first = -1;
    const auto close = [&](int End) {
        if (first >= 0)
            selection.select(shown(first, 0), shown(End - 1, rows.columnCount() - 1));
        first = -1;
    };
    for (int row = 0; row < rows.rowCount(); ++row) {
        const std::optional<qint64> key = dataSet.RowKey(rows.mapToSource(rows.index(row, 0)).row());
        if (key && wanted.count(*key)) {
            if (View.Grouped())
                close(row);
            if (first < 0)
                first = row;
        } else {
            close(row);
        }
    }
    close(rows.rowCount());
    View.ItemView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

enum class TRemoveOrder { Unsorted, SortedByArtist, GroupedByArtist };

double MeasureRemove(const QString &File, TRemoveOrder Order)
{
    TAlbumTableRun run(File);
    TGridTableView &view = run.View();
    const QString artist = view.FindItemByFieldName(QStringLiteral("Artist"))->Name;
    if (Order == TRemoveOrder::SortedByArtist)
        view.SortBy(artist, false);
    if (Order == TRemoveOrder::GroupedByArtist)
        view.GroupBy(artist);
    SelectIds(view, LowestReleaseIds(DataModuleMain->ADConnection, RemovedReleases));
    const double seconds = run.SecondsToPaint(run.Command("actRemoveSelected"), *view.ItemView()->viewport());
    if (DataModuleMain->ADConnection.ExecScalar(QStringLiteral("SELECT COUNT(*) FROM Releases")).toInt() != view.RowCount())
        throw std::runtime_error("bulk: the table does not show the releases left");
    return seconds;
}

double MeasureRawDelete(const QString &File)
{
    TSQLiteConnection connection;
    connection.Open(File, TOpenMode::Existing);
    QStringList ids;
    for (const qint64 id : LowestReleaseIds(connection, RemovedReleases))
        ids << QString::number(id);
    QElapsedTimer timer;
    timer.start();
    connection.StartTransaction();
    connection.ExecSQL(QStringLiteral("DELETE FROM Releases WHERE ID IN (%1)").arg(ids.join(u',')));
    connection.Commit();
    return Milliseconds(timer) / 1000;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &Time) { return double(Time.tv_sec) + double(Time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop as the program does, waiting for events, for Ms.
void RunEventLoop(int Ms)
{
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double MeasureIdleCpu(const QString &File)
{
    TAlbumTableRun run(File);
    QWidget &viewport = *run.View().ItemView()->viewport();
    TimeToPaint(viewport, [&] { run.Command("actSelectAll").trigger(); }, "bulk: never painted after Select all");
    RunEventLoop(SettleMs);
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = ProcessCpuSeconds();
    RunEventLoop(IdleSeconds * 1000);
    return 100 * (ProcessCpuSeconds() - cpuBefore) / (Milliseconds(wall) / 1000);
}

double MeasureLoansRemove(const QString &File)
{
    TAlbumTableRun run(File);
    auto form = std::make_unique<TLoanManagerForm>(&run.Form());
    QWidget &viewport = *form->GridDBTableView->ItemView()->viewport();
    TimeToPaint(viewport, [&] { form->show(); }, "bulk: the loan manager was never painted");
    TDataSet &loans = DataModuleMain->qLoans;
    if (!WaitFor([&] { return loans.AllFetched() && form->GridDBTableView->RowCount() == loans.RowCount(); }))
        throw std::runtime_error("bulk: the loans were never read");
    form->GridDBTableView->SelectAll();
    const double seconds = run.SecondsToPaint(*form->actRemoveSelected, viewport);
    if (form->GridDBTableView->RowCount() != 0)
        throw std::runtime_error("bulk: loans are left after removing them all");
    return seconds;
}

QStringList RemoveFigures(TBulkCopy &Collection)
{
    const double idle = MeasureIdleCpu(Collection.Fresh());
    const double remove = MeasureRemove(Collection.Fresh(), TRemoveOrder::Unsorted);
    const double removeSorted = MeasureRemove(Collection.Fresh(), TRemoveOrder::SortedByArtist);
    const double removeGrouped = MeasureRemove(Collection.Fresh(), TRemoveOrder::GroupedByArtist);
    const double rawDelete = MeasureRawDelete(Collection.Fresh());
    const double loansRemove = MeasureLoansRemove(Collection.Fresh());
    return {QStringLiteral("remove_s=%1").arg(remove, 0, 'f', 3),
            QStringLiteral("remove_sorted_s=%1").arg(removeSorted, 0, 'f', 3),
            QStringLiteral("remove_grouped_s=%1").arg(removeGrouped, 0, 'f', 3),
            QStringLiteral("raw_delete_s=%1").arg(rawDelete, 0, 'f', 3),
            QStringLiteral("idle_cpu_pct=%1").arg(idle, 0, 'f', 1),
            QStringLiteral("loans_remove_s=%1").arg(loansRemove, 0, 'f', 3)};
}

// The figures of the last line, in their order.
const QStringList Figures{"remove_s",         "remove_sorted_s", "remove_grouped_s", "raw_delete_s",      "idle_cpu_pct",
                          "multiedit_s",      "raw_commit_ms",   "regen_s",           "raw_regen_s",
                          "print_cards_s",    "raw_print_cards_s", "preview_cards_s", "preview_cards_mb",
                          "loans_remove_s"};

QStringList InFigureOrder(const QStringList &Pairs)
{
    QStringList ordered;
    for (const QString &name : Figures)
        for (const QString &pair : Pairs)
            if (pair.section(u'=', 0, 0) == name)
                ordered << pair;
    return ordered;
}

int RunBulk(const QStringList &Args)
{
    const QString file = CollectionFileArgument(Args, "bulk", {QStringLiteral("part")});
    const QString part = BenchOption(Args, QStringLiteral("part"));
    const TPrivateUserFolders folders;
    TBulkCopy collection(file, "bulk");
    QStringList figures;
    const auto measure = [&](const char *Name, const std::function<QStringList()> &Part) {
        if (!part.isEmpty() && part != QLatin1String(Name))
            return;
        const QStringList partFigures = Part();
        PrintFigures(partFigures);
        figures << partFigures;
    };
    measure("remove", [&] { return RemoveFigures(collection); });
    measure("multiedit", [&] { return MultiEditFigures(collection.Fresh()); });
    measure("regen", [&] { return RegenFigures(file); });
    measure("print", [&] { return CardPrintFigures(collection.Fresh()); });
    PrintFigures(InFigureOrder(figures));
    return 0;
}

const TBenchRegistrar Registrar("bulk",
                                "bulk FILE [--part remove|multiedit|regen|print]  removing, multi-edit, regenerating and printing over many releases",
                                RunBulk);

} // namespace
