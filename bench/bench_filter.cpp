// korvane-bench filter FILE: the program's real start-up, offscreen, on the collection FILE,
// with the album table focused and every release read. Each figure runs from the command to
// the next paint of the album table:
//   keystroke_ms  the keyword search by artist after each of the first four letters of the
//                 artist of the release with the lowest ID is typed (the slowest)
//   narrowing_ms  the same by title, with the title of that release: each letter keeps other
//                 rows (in a generated collection every artist begins with "The", so that
//                 keystroke_ms keeps every row)
//   az_ms         the letters A to Z of the quick-filter panel clicked in turn (the slowest)
//   status_ms     each status entry of the status menu in turn (the slowest)
//   builder_ms    the builder's tree "(Genre = g1 or Genre = g2) and Year between 1970 and
//                 1999 and Artist like '%e%'" applied, g1 and g2 the two genres most used
//   raw_like_ms   SELECT ID FROM Releases WHERE Artist LIKE ? with the last keyword's pattern
//                 on a connection of its own, stepped to the end (median of 5): what reading
//                 the rows alone costs, beside the figures
//   selected_<view>_ms  keystroke_ms by title with many rows selected, in the album table,
//                 the tracks, the thumbnails, the cards and the album table grouped by genre:
//                 before each letter, the rows the search by artist for a part of that release's
//                 artist keeps (the part whose rows come nearest 20,000, at most half of the view)
//                 are selected with Select all, and Show all leaves them scattered through the view

#include "bench/uBench.h"
#include "bench/uBenchSearch.h"
#include "bench/uBenchWindow.h"
#include "core/db/TSQLiteConnection.h"
#include "core/db/TSQLiteStatement.h"
#include "core/dmMain.h"
#include "core/uTypes.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/grid/TGridView.h"

#include <algorithm>
#include <stdexcept>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

namespace {

// Runs Command and waits for the next paint of View's rows; the time in ms.
double TimeToPaint(TGridView &View, const std::function<void()> &Command)
{
    return TimeToPaintRows(View, Command, "filter: the album table was never painted");
}

// The search after each of the first four letters of Keyword (the slowest); Prepare runs
// before each, untimed.
double MeasureKeystrokes(TKRVMainForm &Form, TGridView &View, const QString &FieldName, const QString &Keyword,
                         const std::function<void()> &Prepare = [] {})
{
    double slowest = 0;
    for (int length = 1; length <= qMin(4, int(Keyword.size())); ++length) {
        Prepare();
        SearchBy(Form, FieldName, Keyword.left(length));
        slowest = qMax(slowest, TimeToPaint(View, [&] { Command(Form, "actSearch").trigger(); }));
    }
    return slowest;
}

double MeasureLetters(TKRVMainForm &Form, TGridView &View)
{
    Command(Form, "actQuickFilter").setChecked(true);
    double slowest = 0;
    for (QToolButton *letter : Form.btnLetters)
        slowest = qMax(slowest, TimeToPaint(View, [&] { letter->click(); }));
    return slowest;
}

double MeasureStatuses(TKRVMainForm &Form, TGridView &View)
{
    double slowest = 0;
    const QList<QAction *> entries = Form.Commands->rpmStatusFilter->actions();
    for (QAction *entry : entries) {
        if (entry->isSeparator() || entry == &Command(Form, "actFilterStatusAll"))
            continue;
        slowest = qMax(slowest, TimeToPaint(View, [&] { entry->trigger(); }));
    }
    return slowest;
}

TFilterNode Condition(const TGridView &View, const char *Field, TFilterOperator Operator, const QVariant &Value,
                      const QVariant &Value2 = {})
{
    TFilterCriterion criterion;
    criterion.ItemName = View.Name() + QLatin1String(Field);
    criterion.FieldName = QLatin1String(Field);
    criterion.Operator = Operator;
    criterion.Value = Value;
    criterion.Value2 = Value2;
    criterion.DisplayText = Value.toString();
    criterion.DisplayText2 = Value2.toString();
    return TFilterNode::Leaf(criterion);
}

double MeasureBuilder(TGridView &View)
{
    TSQLiteConnection &connection = DataModuleMain->ADConnection;
    TSQLiteStatement genres(connection, QStringLiteral("SELECT GenreId FROM Releases WHERE GenreId IS NOT NULL "
                                                       "GROUP BY GenreId ORDER BY COUNT(*) DESC, GenreId LIMIT 2"));
    QVariantList most;
    while (genres.Step())
        most << genres.Value(0);
    if (most.size() < 2)
        throw std::runtime_error("filter: the collection has fewer than two genres");
    using enum TFilterOperator;
    const TFilterNode tree = TFilterNode::Group(
        TFilterGroupKind::And,
        {TFilterNode::Group(TFilterGroupKind::Or,
                            {Condition(View, "GenreId", Equal, most[0]), Condition(View, "GenreId", Equal, most[1])}),
         Condition(View, "ReleaseYear", Between, 1970, 1999), Condition(View, "Artist", Like, QStringLiteral("%e%"))});
    return TimeToPaint(View, [&] { View.ApplyFilter(tree); });
}

double MeasureRawLike(const QString &FileName, const QString &Pattern)
{
    TSQLiteConnection connection;
    connection.Open(FileName, TOpenMode::ReadOnly);
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        TSQLiteStatement select(connection, QStringLiteral("SELECT ID FROM Releases WHERE Artist LIKE ?"));
        select.Bind(0, Pattern);
        while (select.Step()) {
        }
        runs.push_back(Milliseconds(timer));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

struct TSelectedView
{
    const char *Name;
    TMainView View;
    bool Grouped;
};

// keystroke_ms by title in View after Select all under the search by artist for a part of
// Artist and Show all; Selected gets how many rows were selected when the letter was typed.
double MeasureUnderSelection(TKRVMainForm &Form, const TSelectedView &Shown, const QString &Artist,
                             const QString &Title, qsizetype &Selected)
{
    TGridView &view = ShowEveryRow(Form, Shown.View);
    if (Shown.Grouped)
        static_cast<TGridTableView &>(view).GroupBy(view.FindItemByFieldName(QStringLiteral("GenreId"))->Name);
    TimeToPaint(view, [] {});
    const QString earlier = KeywordKeeping(view, Artist, qMin(20000, view.RowCount() / 2));
    const double slowest = MeasureKeystrokes(Form, view, QStringLiteral("ReleaseName"), Title,
                                             [&] { Selected = SelectScattered(Form, view, earlier); });
    Command(Form, "actShowAll").trigger();
    if (Shown.Grouped)
        static_cast<TGridTableView &>(view).Ungroup(view.FindItemByFieldName(QStringLiteral("GenreId"))->Name);
    return slowest;
}

int MeasureFilters(const QString &FileName)
{
    const TBenchProgram program(FileName, "filter");
    TKRVMainForm &form = program.MainForm();
    Command(form, "actAlbumTableView").trigger();
    TGridView &albums = *form.GridMain->View(mvAlbumTable);
    TDataSet &releases = DataModuleMain->qReleasesMain;
    if (!WaitFor([&] { return releases.AllFetched() && albums.RowCount() == releases.RowCount(); }))
        throw std::runtime_error("filter: the releases were never read");
    // The table lays out and paints the last rows read before the first command is timed.
    TimeToPaint(albums, [] {});

    const QString artist = DataModuleMain->ADConnection.ExecScalar(QStringLiteral("SELECT Artist FROM Releases ORDER BY ID LIMIT 1"))
                               .toString();
    const double keystroke = MeasureKeystrokes(form, albums, QStringLiteral("Artist"), artist);
    const QString keywordPattern = QLatin1Char('%') + artist.left(4) + QLatin1Char('%');
    Command(form, "actShowAll").trigger();
    const QString title =
        DataModuleMain->ADConnection.ExecScalar(QStringLiteral("SELECT ReleaseName FROM Releases ORDER BY ID LIMIT 1"))
            .toString();
    const double narrowing = MeasureKeystrokes(form, albums, QStringLiteral("ReleaseName"), title);
    Command(form, "actShowAll").trigger();
    const double letters = MeasureLetters(form, albums);
    Command(form, "actShowAll").trigger();
    const double statuses = MeasureStatuses(form, albums);
    Command(form, "actShowAll").trigger();
    const double builder = MeasureBuilder(albums);
    const int builderRows = albums.RowCount();
    const double rawLike = MeasureRawLike(FileName, keywordPattern);
    static const TSelectedView selectedViews[] = {{"albums", mvAlbumTable, false}, {"tracks", mvTracks, false},
                                                  {"thumbs", mvThumbs, false}, {"cards", mvCards, false},
                                                  {"grouped", mvAlbumTable, true}};
    QStringList selectedFigures, selectedCounts;
    for (const TSelectedView &shown : selectedViews) {
        qsizetype selected = 0;
        const double ms = MeasureUnderSelection(form, shown, artist, title, selected);
        selectedFigures << QStringLiteral("selected_%1_ms=%2").arg(QLatin1String(shown.Name)).arg(ms, 0, 'f', 1);
        selectedCounts << QStringLiteral("selected_%1=%2").arg(QLatin1String(shown.Name)).arg(selected);
    }

    PrintFigures(QStringList{QStringLiteral("releases=%1").arg(releases.RowCount()),
                             QStringLiteral("artist=%1").arg(artist), QStringLiteral("builder_rows=%1").arg(builderRows)} +
                 selectedCounts);
    PrintFigures(QStringList{QStringLiteral("keystroke_ms=%1").arg(keystroke, 0, 'f', 1),
                             QStringLiteral("narrowing_ms=%1").arg(narrowing, 0, 'f', 1),
                             QStringLiteral("az_ms=%1").arg(letters, 0, 'f', 1),
                             QStringLiteral("status_ms=%1").arg(statuses, 0, 'f', 1),
                             QStringLiteral("builder_ms=%1").arg(builder, 0, 'f', 1),
                             QStringLiteral("raw_like_ms=%1").arg(rawLike, 0, 'f', 1)} +
                 selectedFigures);
    return 0;
}

int RunFilter(const QStringList &Args)
{
    const QString file = CollectionFileArgument(Args, "filter");
    const TPrivateUserFolders folders;
    return MeasureFilters(file);
}

const TBenchRegistrar Registrar("filter", "filter FILE    keyword, A-Z, status and builder filters on the album table",
                                RunFilter);

} // namespace
