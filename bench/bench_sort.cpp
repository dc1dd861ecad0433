// korvane-bench sort FILE [--views a,b,...]: the program's real start-up, offscreen, on the
// collection FILE. In each view, with every row read and no sorting, the rows are sorted by
// artist and timed to the next paint: in the tables by a click on the Artist header, in the
// thumbnails and cards by the Sort command (its dialog given the one level Artist, ascending).
//   <view>_ms           with nothing selected
//   <view>_selected_ms  with the rows the search by artist for a part of the artist of the
//                       release with the lowest ID keeps (the part whose rows come nearest
//                       10,000, at most half of the view) selected by Select all and left
//                       scattered through the view by Show all; selected_<view> tells how many
//                       rows were selected, kept_<view> how many still are after the sort
// The views: albums, tracks, thumbs, cards, grouped (the album table grouped by genre, where
// the click sorts within the groups), and group (the album table grouped by genre, as the
// header menu's "Group by this column" does).
//   raw_tracks_ms, raw_albums_ms  what sorting the tracks (the releases) costs at least: the
//                       artist of every row read once and taken apart as the views compare it
//                       (TGridSortValue), then the rows put in order with std::stable_sort over
//                       these values (median of 5)

#include "bench/uBench.h"
#include "bench/uBenchSearch.h"
#include "bench/uBenchWindow.h"
#include "core/dmMain.h"
#include "support/TWhenModal.h"
#include "ui/editing/frmSorting.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridSortValue.h"
#include "ui/widgets/grid/TGridSorting.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/grid/TGridView.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>
#include <QTreeWidget>

namespace {

const QString SortField = QStringLiteral("Artist");

// Runs Command and waits for the next paint of View's rows; the time in ms.
double TimeToPaint(TGridView &View, const std::function<void()> &Command)
{
    return TimeToPaintRows(View, Command, "sort: the view was never painted");
}

void ClickHeader(TGridView &Table, const QString &FieldName)
{
    QHeaderView &header = *static_cast<QTreeView *>(Table.ItemView())->header();
    const int column = Table.Display().ColumnOf(FieldName);
    if (column < 0 || header.isSectionHidden(column))
        throw std::runtime_error("sort: the table shows no column " + FieldName.toStdString());
    const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, header.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header.viewport(), &click);
    }
}

// The Sort command, its dialog given the one level FieldName ascending and closed with OK.
void SortCommand(TKRVMainForm &Form, TGridView &View, const QString &FieldName)
{
    const QString itemName = View.FindItemByFieldName(FieldName)->Name;
    bool answered = false;
    WhenModal([&](QDialog &Dialog) {
        auto &dialog = static_cast<TSortForm &>(Dialog);
        const auto &columns = dialog.Columns();
        const auto entry = std::find_if(columns.begin(), columns.end(), [&](const TSortForm::TColumnEntry &Column) {
            return Column.ItemName == itemName;
        });
        if (entry == columns.end()) {
            dialog.reject();
            return;
        }
        dialog.TLSort->clear();
        dialog.actAddLevelExecute();
        dialog.SetRowColumn(0, entry->Caption, int(entry - columns.begin()));
        dialog.btnOKClick();
        answered = true;
    });
    Command(Form, "actSort").trigger();
    if (!answered)
        throw std::runtime_error("sort: the Sort dialog did not take the level");
}

// Sorting off, the grouping kept.
void ClearSorting(TGridView &View)
{
    for (TGridItem &item : View.Items())
        item.SortIndex = -1;
    View.ItemsChanged();
}

struct TSortedView
{
    const char *Name;
    TMainView View;
};

// The view of a case shown with every row read and no sorting (grouped by genre for "grouped"),
// the command it times, and how the rows are brought back unsorted.
struct TSortCase
{
    TGridView &View;
    std::function<void()> Sort;
    std::function<void()> Reset;
};

TSortCase PrepareCase(TKRVMainForm &Form, const QString &Name, TMainView Shown)
{
    TGridView &view = ShowEveryRow(Form, Shown);
    auto *table = qobject_cast<TGridTableView *>(&view);
    const TGridItem *genreItem = view.FindItemByFieldName(QStringLiteral("GenreId"));
    const QString genre = genreItem ? genreItem->Name : QString();
    if (Name == QLatin1String("group"))
        return {view, [table, genre] { table->GroupBy(genre); }, [&view] { ClearSortingAndGrouping(view); }};
    const auto reset = [&view] { ClearSorting(view); };
    if (!table)
        return {view, [&Form, &view] { SortCommand(Form, view, SortField); }, reset};
    if (Name == QLatin1String("grouped"))
        table->GroupBy(genre);
    return {view, [&view] { ClickHeader(view, SortField); }, reset};
}

// The case's command timed from the unsorted rows, the view left unsorted and ungrouped;
// Kept gets how many records the command left selected.
double MeasureCase(const TSortCase &Case, qsizetype &Kept)
{
    Case.Reset();
    TimeToPaint(Case.View, [] {});
    const double ms = TimeToPaint(Case.View, Case.Sort);
    Kept = Case.View.SelectedRecords().size();
    ClearSortingAndGrouping(Case.View);
    Case.View.ClearSelection();
    return ms;
}

double MeasureRawSort(const TGridView &View, const QString &FieldName)
{
    const TGridDisplayModel &display = View.Display();
    const int column = display.ColumnOf(FieldName);
    const int rows = display.rowCount();
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        std::vector<TGridSortValue> values;
        values.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row)
            values.emplace_back(display.index(row, column).data(TGridDisplayModel::SortRole));
        std::vector<int> order(static_cast<size_t>(rows));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&values](int A, int B) {
            return TGridSortValue::Compare(values[size_t(A)], values[size_t(B)]) < 0;
        });
        runs.push_back(Milliseconds(timer));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

int MeasureSorting(const QString &FileName, const QStringList &Views)
{
    const TBenchProgram program(FileName, "sort");
    TKRVMainForm &form = program.MainForm();
    const QString artist =
        DataModuleMain->ADConnection.ExecScalar(QStringLiteral("SELECT Artist FROM Releases ORDER BY ID LIMIT 1"))
            .toString();
    static const TSortedView allViews[] = {{"albums", mvAlbumTable}, {"tracks", mvTracks},
                                           {"thumbs", mvThumbs},     {"cards", mvCards},
                                           {"grouped", mvAlbumTable}, {"group", mvAlbumTable}};
    std::vector<TSortedView> views;
    for (const TSortedView &shown : allViews) {
        if (Views.isEmpty() || Views.contains(QLatin1String(shown.Name)))
            views.push_back(shown);
    }
    // Nothing selected first, in every view: a run that waits long on a selection has told
    // those figures already.
    QStringList plain, selected, counts;
    for (const TSortedView &shown : views) {
        const TSortCase run = PrepareCase(form, QLatin1String(shown.Name), shown.View);
        run.View.ClearSelection();
        qsizetype kept = 0;
        plain << QStringLiteral("%1_ms=%2").arg(QLatin1String(shown.Name)).arg(MeasureCase(run, kept), 0, 'f', 1);
    }
    PrintFigures(plain);
    for (const TSortedView &shown : views) {
        const QString name = QLatin1String(shown.Name);
        const TSortCase run = PrepareCase(form, name, shown.View);
        const qsizetype rows =
            SelectScattered(form, run.View, KeywordKeeping(run.View, artist, qMin(10000, run.View.RowCount() / 2)));
        qsizetype kept = 0;
        selected << QStringLiteral("%1_selected_ms=%2").arg(name).arg(MeasureCase(run, kept), 0, 'f', 1);
        counts << QStringLiteral("selected_%1=%2").arg(name).arg(rows) << QStringLiteral("kept_%1=%2").arg(name).arg(kept);
    }
    const double rawTracks = MeasureRawSort(ShowEveryRow(form, mvTracks), SortField);
    const double rawAlbums = MeasureRawSort(ShowEveryRow(form, mvAlbumTable), SortField);
    PrintFigures(QStringList{QStringLiteral("releases=%1").arg(DataModuleMain->qReleasesMain.RowCount()),
                             QStringLiteral("tracks=%1").arg(DataModuleMain->qTracksAll.RowCount())} +
                 counts);
    QStringList figures;
    for (qsizetype i = 0; i < plain.size(); ++i)
        figures << plain.at(i) << selected.at(i);
    PrintFigures(figures + QStringList{QStringLiteral("raw_tracks_ms=%1").arg(rawTracks, 0, 'f', 1),
                                       QStringLiteral("raw_albums_ms=%1").arg(rawAlbums, 0, 'f', 1)});
    return 0;
}

int RunSort(const QStringList &Args)
{
    const QString file = CollectionFileArgument(Args, "sort", {QStringLiteral("views")});
    const QStringList views = BenchOption(Args, QStringLiteral("views")).split(u',', Qt::SkipEmptyParts);
    const TPrivateUserFolders folders;
    return MeasureSorting(file, views);
}

const TBenchRegistrar Registrar("sort", "sort FILE [--views albums,tracks,thumbs,cards,grouped,group]    sorting and "
                                        "grouping in every view, with and without many rows selected",
                                RunSort);

} // namespace
