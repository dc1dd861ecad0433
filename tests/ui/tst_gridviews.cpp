/*
 * Builds a small real collection and checks the main window's grid against it: five views, four
 * over the releases and one over the tracks. One collection is filled at the start and shared,
 * while each test that needs a grid makes its own TGridMain, usually waits in ReadAllRows for the
 * background reads, and then acts on a view. Data runs from the data set through a view's display
 * model, its sorted and filtered rows and, when grouped, the grouping model to the widget; tests
 * look in at each of these stages. Expected results are computed from the release number, so the
 * filling rules and the tests have to change together.
 */
#include "core/db/TDataSet.h"
#include "core/dmImages.h"
#include "core/uImageUtils.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "core/uZRStyles.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/grid/TGridCardView.h"
#include "ui/widgets/grid/TGridCustomizationDialog.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridDisplayText.h"
#include "ui/widgets/grid/TGridGroupByBox.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"

#include <functional>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QListWidget>
#include <QMimeData>
#include <QTreeView>
#include <QPainter>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Divisible by 3, so each of the three statuses gets exactly 4 releases.
// refilteringShowsExactlyTheKeptRows needs that to swap one set of rows for another of the same
// size.
constexpr int ReleaseCount = 12;
constexpr int TracksPerRelease = 3;

// Release i (1-based): status 1 + i % 3, artist "Artist <i % 4>" or "Band <i % 4>", year
// 1980 + i, a price on every other release; tracks on discs 1 and 2.
void FillCollection(TDataModuleMain &Module, const QString &Path)
{
    // A plain colour lets a test recognise a decoded cover by one pixel;
    // postedPictureReachesTheThumbnails looks for this cyan.
    QImage cover(40, 40, QImage::Format_RGB32);
    cover.fill(Qt::darkCyan);
    const QByteArray thumbnail = EncodeJPEG(cover);
    Module.StartTransaction();
    for (int i = 1; i <= ReleaseCount; ++i) {
        // An invalid QVariant stores NULL, so release 1 costs 2.5 and release 2 has no price. The
        // rating is i % 11, which gives the ratings 8, 9 and 10 to one release each;
        // ratingColumnShowsItsFiveStars counts on that.
        Module.ExecSQL(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName, ReleaseYear, StatusId, GenreId, "
                                      "MediaTypeId, \"No\", Rating, Price) VALUES (:a, :n, :y, :s, :g, 1, :no, :r, :p)"),
                       {{QStringLiteral("a"), QStringLiteral("%1 %2").arg(i % 2 ? "Artist" : "Band").arg(i % 4)},
                        {QStringLiteral("n"), QStringLiteral("Release %1").arg(i)},
                        {QStringLiteral("y"), 1980 + i},
                        {QStringLiteral("s"), 1 + i % 3},
                        {QStringLiteral("g"), 1 + i % 5},
                        {QStringLiteral("no"), i},
                        {QStringLiteral("r"), i % 11},
                        {QStringLiteral("p"), i % 2 ? QVariant(2.5 * i) : QVariant()}});
        // In this new collection the highest ID belongs to the release just inserted; its
        // thumbnail and tracks are tied to it.
        const int id = Module.ExecScalarInt(QStringLiteral("SELECT MAX(ID) FROM Releases"));
        Module.ExecSQL(QStringLiteral("INSERT INTO ThumbPictures (ReleaseId, Picture) VALUES (:id, :p)"),
                       {{QStringLiteral("id"), id}, {QStringLiteral("p"), thumbnail}});
        // Tracks 1 and 2 go on disc 1 and track 3 on disc 2. The length is a fraction of a day:
        // 200 seconds out of 86400, shown later as 00:03:20.
        for (int t = 1; t <= TracksPerRelease; ++t)
            Module.ExecSQL(QStringLiteral("INSERT INTO Tracks (ReleaseId, Artist, TrackNo, TrackTitle, TrackLength, "
                                          "DiscNo) VALUES (:id, 'Someone', :t, 'Song', :l, :d)"),
                           {{QStringLiteral("id"), id}, {QStringLiteral("t"), t},
                            {QStringLiteral("l"), 200.0 / 86400}, {QStringLiteral("d"), t == 3 ? 2 : 1}});
    }
    // The inserts are committed before the database is opened again, so that the data sets read
    // them all.
    Module.CommitIfActive();
    Module.OpenDatabase(Path);
    Module.TranslateFieldLabels();
}

// Counts the release numbers 1 to 12 that satisfy the predicate, as the expected size of a
// filtered view.
int CountWhere(const std::function<bool(int)> &Predicate)
{
    int count = 0;
    for (int i = 1; i <= ReleaseCount; ++i)
        count += Predicate(i) ? 1 : 0;
    return count;
}

// Lets the background reads finish.
void ReadAllRows(TDataModuleMain &Module)
{
    // Spins the event loop until both data sets are complete. On a timeout the macro marks the
    // test as failed but returns only from this helper.
    QTRY_VERIFY(Module.qReleasesMain.AllFetched() && Module.qTracksAll.AllFetched());
}

// How far to the right a rating's stars are filled with gold (their outline not counted): 0 when
// nowhere.
int GoldReach(const QImage &Image)
{
    // Holds one more than the rightmost gold column found so far. Each row starts its search
    // there, as pixels further left cannot raise the result: gold last seen at x = 41 gives 42.
    int reach = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = reach; x < Image.width(); ++x) {
            const QColor color = Image.pixelColor(x, y);
            // The ranges leave some room around the gold for blended edges and exclude the outline
            // and the background.
            if (color.red() > 235 && color.green() > 165 && color.green() < 205 && color.blue() < 40)
                reach = x + 1;
        }
    return reach;
}

// The item names in their current order, so that two layouts can be compared for order alone.
QStringList ItemNames(const TGridView &View)
{
    QStringList names;
    for (const TGridItem &item : View.Items())
        names << item.Name;
    return names;
}

// Shows the grid on screen with its album table in front.
void ShowAlbumTable(TGridMain &Grid)
{
    Grid.resize(800, 400);
    Grid.SwitchView(Grid.GridMainDBTableView);
    Grid.show();
    // Grabs and mouse positions need a window that is really laid out and painted, hence the wait.
    QVERIFY(QTest::qWaitForWindowExposed(&Grid));
}

// Whether the arrow painted in Arrow's pixels (those Painted marks) points up: its top row is
// its narrowest.
bool PointsUp(const QImage &Arrow, const std::function<bool(int X, int Y)> &Painted)
{
    // Keeps the width of each row that has painted pixels and then compares the first with the
    // last: 1, 3, 5 points up and 5, 3, 1 points down.
    std::vector<int> widths;
    for (int y = 0; y < Arrow.height(); ++y) {
        int width = 0;
        for (int x = 0; x < Arrow.width(); ++x)
            width += Painted(x, y) ? 1 : 0;
        if (width > 0)
            widths.push_back(width);
    }
    // Fewer than two rows, or equal ends, give no direction. The run is stopped, because either
    // return value would look like a valid answer.
    if (widths.size() < 2 || widths.front() == widths.back())
        qFatal("no arrow painted");
    return widths.front() < widths.back();
}

} // namespace

class TestGridViews : public QObject
{
    Q_OBJECT
private:
    // Shared by all tests of the class, so whatever a test writes to it is still there for the
    // tests that run later.
    std::unique_ptr<krvtest::TNewCollection> FCollection;
    TDataModuleMain &Module() { return FCollection->Module; }

private slots:
    void initTestCase()
    {
        // English comes first because the tests compare captions and formatted texts in that
        // language.
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        CreateDataModuleImages();
        CreateZRStyles();
        FCollection = std::make_unique<krvtest::TNewCollection>();
        FillCollection(Module(), FCollection->Path());
    }

    void cleanupTestCase()
    {
        // The collection goes before the styles and images, the reverse of the order in which they
        // were made.
        FCollection.reset();
        FreeZRStyles();
        FreeDataModuleImages();
    }

    void switchingShowsEachViewWithItsDataSet()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        QSignalSpy focused(&grid, &TGridMain::FocusedViewChanged);
        // Indexed by view number, like the names below: the four release views share one data set
        // and number 4 has the tracks.
        const TDataSet *expected[] = {&Module().qReleasesMain, &Module().qReleasesMain, &Module().qReleasesMain,
                                      &Module().qReleasesMain, &Module().qTracksAll};
        const char *names[] = {"GridMainDBThumbView", "GridMainDBCardView", "GridMainDBCardViewShelve",
                               "GridMainDBTableView", "GridMainDBTableViewTracks"};
        // A new grid has the thumbnails, number 0, in focus. Starting at 4 makes each of the five
        // steps a real change, which is why exactly five signals are expected.
        for (int number : {4, 3, 2, 1, 0}) {
            TGridView *view = grid.View(number);
            grid.SwitchView(view);
            QCOMPARE(grid.FocusedView(), view);
            QCOMPARE(view->Name(), QLatin1String(names[number]));
            QCOMPARE(grid.ViewNumber(view), number);
            QCOMPARE(GetViewDataSet(view), expected[number]);
            // 12 releases with 3 tracks each make 36 items in the tracks view and 12 in the
            // others.
            QCOMPARE(grid.ItemCount(), number == 4 ? ReleaseCount * TracksPerRelease : ReleaseCount);
        }
        QCOMPARE(focused.count(), 5);
        QCOMPARE(grid.ItemCountText(), QStringLiteral("12 items"));
        // No view means the default one, the thumbnails, while GetViewDataSet gives no data set
        // for it.
        grid.SwitchView(nullptr);
        QCOMPARE(grid.FocusedView(), grid.GridMainDBThumbView);
        QCOMPARE(GetViewDataSet(nullptr), nullptr);
    }

    void focusAndDataSetFollowEachOther()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        TGridView &thumbs = *grid.GridMainDBThumbView;
        QSignalSpy changed(&grid, &TGridMain::FocusedRecordChanged);

        QVERIFY(thumbs.FocusRecord(3));
        QCOMPARE(Module().qReleasesMain.RecNo(), 3);
        QVERIFY(!changed.isEmpty());
        // The signal carries the view, the record it left and the record it went to; the last one
        // sent must end on 3.
        const QList<QVariant> last = changed.constLast();
        QCOMPARE(last.at(0).value<TGridView *>(), &thumbs);
        QCOMPARE(last.at(2).toInt(), 3);
        // The detail of the release list follows its current row.
        QCOMPARE(Module().qTracksDetail.RowCount(), TracksPerRelease);
        // Compares the keys as well, since each release has 3 tracks and the row count alone would
        // not tell whose they are.
        QCOMPARE(Module().qTracksDetail.FieldByName(QStringLiteral("ReleaseId"))->AsInteger(),
                 Module().qReleasesMain.FieldByName(QStringLiteral("ID"))->AsInteger());

        // Another view moving the data set moves the thumbnails' focus, which reports it.
        changed.clear();
        grid.SwitchView(grid.GridMainDBTableView);
        QVERIFY(grid.GridMainDBTableView->FocusRecord(7));
        QCOMPARE(Module().qReleasesMain.RecNo(), 7);
        QCOMPARE(thumbs.FocusedRecord(), 7);
        // Searches all signals because the table may report its own move too. The one wanted is
        // the thumbnails' step from 3 to 7, made without anyone touching that view.
        const bool thumbsReported = std::any_of(changed.begin(), changed.end(), [&](const QList<QVariant> &Args) {
            return Args.at(0).value<TGridView *>() == &thumbs && Args.at(1).toInt() == 3 && Args.at(2).toInt() == 7;
        });
        QVERIFY(thumbsReported);
    }

    void navigationStopsAtTheEnds()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        grid.SwitchView(grid.GridMainDBTableView);
        TGridView &view = *grid.FocusedView();
        // Records count from 0, so this is number 10 and one step leads to the last, 11.
        QVERIFY(view.FocusRecord(ReleaseCount - 2));
        QVERIFY(grid.CanGoNext());
        QVERIFY(grid.GoNext());
        QCOMPARE(Module().qReleasesMain.RecNo(), ReleaseCount - 1);
        QVERIFY(!grid.CanGoNext());
        // A step past the end is refused and leaves the record where it is; it does not wrap
        // around to the first.
        QVERIFY(!grid.GoNext());
        QCOMPARE(Module().qReleasesMain.RecNo(), ReleaseCount - 1);

        QVERIFY(view.FocusRecord(0));
        QVERIFY(!grid.CanGoPrior());
        QVERIFY(!grid.GoPrior());
        QVERIFY(grid.GoNext());
        QVERIFY(grid.CanGoPrior());
        QVERIFY(grid.GoPrior());
        QCOMPARE(Module().qReleasesMain.RecNo(), 0);
    }

    void statusFilterKeepsOneStatusCriterion()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        TFilterCriterionId status = 0;
        // The identity is passed by reference: 0 says there is no status criterion yet, and the
        // call fills in the new one. Status 2 means i % 3 == 1, releases 1, 4, 7 and 10.
        grid.SetStatusFilter(status, 2, QStringLiteral("Not in collection"));
        QVERIFY(status != 0);
        TGridView &thumbs = *grid.GridMainDBThumbView;
        QCOMPARE(grid.ItemCount(), CountWhere([](int i) { return 1 + i % 3 == 2; }));
        QVERIFY(thumbs.Filter().Active());

        // The second call has to replace the criterion. Were it added beside the first, no release
        // could have both statuses and the list would be empty.
        grid.SetStatusFilter(status, 3, QStringLiteral("Wanted item"));
        QCOMPARE(thumbs.Filter().Items().size(), size_t(1));
        QCOMPARE(grid.ItemCount(), CountWhere([](int i) { return 1 + i % 3 == 3; }));
        QCOMPARE(grid.ItemCountText(), QStringLiteral("%1 items").arg(grid.ItemCount()));

        // Filters belong to their view: the album table still shows every release.
        grid.SwitchView(grid.GridMainDBTableView);
        QCOMPARE(grid.ItemCount(), ReleaseCount);

        // The tracks view has no status item: nothing is added there.
        grid.SwitchView(grid.GridMainDBTableViewTracks);
        QCOMPARE(grid.FindGridItemByFieldName(QStringLiteral("StatusId")), nullptr);
        // The criterion still sits in the thumbnails' filter. The call takes it out there, finds
        // no status item to filter by in the tracks view, and so leaves the identity at 0.
        grid.SetStatusFilter(status, 1, QStringLiteral("In collection"));
        QCOMPARE(status, TFilterCriterionId(0));
        QVERIFY(thumbs.Filter().IsEmpty());
    }

    // A filter change shows exactly the rows it keeps, in the view's order: when the new rows
    // are as many as before but others, and when they are the same rows (the views are then
    // told nothing, and the focus stays).
    void refilteringShowsExactlyTheKeptRows()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        TGridTableView &albums = *grid.GridMainDBTableView;
        grid.SwitchView(&albums);
        // Newest year first, so the expected numbers run from 12 down to 1.
        albums.SetItemSorting(QStringLiteral("GridMainDBTableViewReleaseYear"), 0, true);
        const int number = albums.Display().ColumnOf(QStringLiteral("No"));
        // Reads the rows as the view has them after filtering and sorting. The release's number
        // equals i, which makes the list directly comparable with releasesWhere.
        const auto shownNumbers = [&] {
            QList<int> numbers;
            for (int row = 0; row < albums.Rows().rowCount(); ++row)
                numbers << albums.Rows().index(row, number).data().toInt();
            return numbers;
        };
        const auto releasesWhere = [](const std::function<bool(int)> &Predicate) {
            QList<int> numbers;
            for (int i = ReleaseCount; i >= 1; --i) // newest year first
                if (Predicate(i))
                    numbers << i;
            return numbers;
        };
        // Counts how often the row model tells its views that the layout changed, the measure for
        // "told nothing".
        QSignalSpy relayouts(&albums.Rows(), &QAbstractItemModel::layoutChanged);
        TFilterCriterionId status = 0, keyword = 0;
        const auto everyArtist = [&] {
            // Every artist holds an "a": the same rows stay.
            grid.ReplaceFilterItem(keyword, QStringLiteral("Artist"), TFilterOperator::Like, QStringLiteral("%a%"),
                                   QStringLiteral("a"));
        };
        // One filter change, the releases it must leave, and the number of layout signals it may
        // cause.
        struct TStep
        {
            const char *Name;
            std::function<void()> Apply;
            std::function<bool(int)> Kept;
            int Relayouts;
        };
        // The steps build on one another: each starts from the filter the one before left. The
        // first keyword is added on top of status 3, hence its predicate; after "show all" the
        // same keyword keeps all 12 releases.
        const std::vector<TStep> steps = {
            {"one status", [&] { grid.SetStatusFilter(status, 2, QStringLiteral("2")); },
             [](int i) { return 1 + i % 3 == 2; }, 1},
            {"another status, as many releases", [&] { grid.SetStatusFilter(status, 3, QStringLiteral("3")); },
             [](int i) { return 1 + i % 3 == 3; }, 1},
            {"a keyword every release holds", everyArtist, [](int i) { return 1 + i % 3 == 3; }, 0},
            {"show all", [&] { grid.ClearFocusedFilter({&status, &keyword}); }, [](int) { return true; }, 1},
            {"a keyword every release holds, alone", everyArtist, [](int) { return true; }, 0},
        };
        for (const TStep &step : steps) {
            albums.FocusRecord(Module().qReleasesMain.RowCount() - 1);
            // The record is read back instead of taken as given, because the last release may be
            // hidden by the filter of the step before.
            const int focused = albums.FocusedRecord();
            relayouts.clear();
            step.Apply();
            QVERIFY2(shownNumbers() == releasesWhere(step.Kept), step.Name);
            QVERIFY2(relayouts.count() == step.Relayouts, step.Name);
            // With unchanged rows, a moved focus would show that the model had been rebuilt
            // anyway.
            if (step.Relayouts == 0)
                QVERIFY2(albums.FocusedRecord() == focused, step.Name);
        }
    }

    void criteriaKeepTheirIdentity()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        TGridView &thumbs = *grid.GridMainDBThumbView;
        TFilterCriterionId status = 0;
        grid.SetStatusFilter(status, 2, QStringLiteral("Not in collection"));
        TFilterCriterionId letter =
            grid.AddFilterItem(QStringLiteral("Artist"), TFilterOperator::Like, QStringLiteral("a%"), QStringLiteral("a%"));
        QVERIFY(letter != 0 && letter != status);
        // Both criteria apply together: status 2 leaves 1, 4, 7 and 10, and only odd numbers have
        // an artist starting with "A", so 1 and 7 remain.
        QCOMPARE(grid.ItemCount(), CountWhere([](int i) { return 1 + i % 3 == 2 && i % 2 == 1; }));

        // Removal clears the caller's variable as well; the letter criterion stays and now keeps
        // the six odd releases.
        grid.RemoveFilterItem(status);
        QCOMPARE(status, TFilterCriterionId(0));
        QCOMPARE(thumbs.Filter().Items().size(), size_t(1));
        QVERIFY(thumbs.Filter().Contains(letter));
        QCOMPARE(grid.ItemCount(), CountWhere([](int i) { return i % 2 == 1; }));

        // Cleared by Show all: a kept identity removes nothing that came later.
        const TFilterCriterionId stale = letter;
        grid.ClearFocusedFilter({&letter});
        QCOMPARE(letter, TFilterCriterionId(0));
        const TFilterCriterionId keyword =
            grid.AddFilterItem(QStringLiteral("ReleaseName"), TFilterOperator::Like, QStringLiteral("%1%"), QString());
        // The outdated identity is handed in after a new criterion was added. It must find
        // nothing, so a used identity may not be given out again.
        TFilterCriterionId old = stale;
        grid.RemoveFilterItem(old);
        QCOMPARE(old, TFilterCriterionId(0));
        QVERIFY(thumbs.Filter().Contains(keyword));

        // A criterion stays with the view it was added to and is found there later.
        grid.SwitchView(grid.GridMainDBTableView);
        TFilterCriterionId albums = 0;
        grid.SetStatusFilter(albums, 1, QStringLiteral("In collection"));
        grid.SwitchView(grid.GridMainDBThumbView);
        QCOMPARE(grid.GridMainDBTableView->Filter().Items().size(), size_t(1));
        // The thumbnails are in front, yet the criterion of the album table goes: removal searches
        // by identity and not just in the focused view. The keyword in the thumbnails is
        // untouched.
        grid.RemoveFilterItem(albums);
        QVERIFY(grid.GridMainDBTableView->Filter().IsEmpty());
        QVERIFY(thumbs.Filter().Contains(keyword));
    }

    void likePatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("prefix, other case") << "a%" << "Abba" << true;
        QTest::newRow("prefix missing") << "b%" << "Abba" << false;
        QTest::newRow("contains") << "%BB%" << "abba" << true;
        QTest::newRow("one character") << "a_ba" << "Abba" << true;
        // The expression has to cover the whole text. An unanchored search would find "bb" inside
        // "abba".
        QTest::newRow("whole text only") << "bb" << "abba" << false;
        // A dot is an ordinary character in these patterns, although it would match the first "b"
        // in a regular expression.
        QTest::newRow("dot is no wildcard") << "a.ba" << "abba" << false;
        QTest::newRow("brackets literal") << "%(live)%" << "Song (Live)" << true;
        QTest::newRow("umlaut case") << "ä%" << "Ärzte" << true;
    }
    void likePatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(TFilterCriteria::LikePattern(pattern).match(text).hasMatch(), matches);
    }

    void groupCountText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "0 tracks";
        // There is no separate singular form, so one track is also given as "1 tracks".
        QTest::newRow("one") << 1 << "1 tracks";
        QTest::newRow("three digits") << 999 << "999 tracks";
        // A comma separates groups of three digits, starting at 1,000.
        QTest::newRow("thousands") << 1000 << "1,000 tracks";
        QTest::newRow("millions") << 1234567 << "1,234,567 tracks";
    }
    void groupCountText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(TrackGroupCountText(count), text);
    }

    void tracksGroupedByDiscShowTheirCount()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        TGridTableView &tracks = *grid.GridMainDBTableViewTracks;
        grid.SwitchView(&tracks);
        // A column header dropped on the group-by box groups by it.
        QMimeData header;
        // A dragged column header is represented by the name of its item under the grid's own data
        // format.
        header.setData(QLatin1String(GridColumnMimeType), "GridMainDBTableViewTracksDiscNo");
        QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &header, Qt::LeftButton, Qt::NoModifier);
        // Straight to the box: the application passes drops only from a drag under way.
        static_cast<QObject *>(tracks.GroupByBox())->event(&drop);
        TGroupingProxyModel &groups = tracks.Grouping();
        // Grouping changes the model the tree shows, from the plain rows to the grouping proxy.
        QCOMPARE(tracks.ItemView()->model(), &groups);
        QCOMPARE(groups.rowCount(), 2);
        // Two tracks of each release are on disc 1 and one on disc 2, so the groups hold 24 and
        // 12.
        QCOMPARE(groups.index(0, 0).data().toString(), QStringLiteral("Disc : 1 (%1 tracks)").arg(ReleaseCount * 2));
        QCOMPARE(groups.index(1, 0).data().toString(), QStringLiteral("Disc : 2 (%1 tracks)").arg(ReleaseCount));
        // The count is still 36: the two group rows are not items.
        QCOMPARE(grid.ItemCount(), ReleaseCount * TracksPerRelease);
        // Focus and navigation skip the group rows.
        QVERIFY(tracks.FocusRecord(2));
        QVERIFY(tracks.GoNext());
        QCOMPARE(groups.IsGroupRow(tracks.ItemView()->currentIndex()), false);
        // Without groups the tree goes back to the plain row model, so indexes taken from the
        // proxy no longer belong to it.
        tracks.Ungroup(QStringLiteral("GridMainDBTableViewTracksDiscNo"));
        QCOMPARE(tracks.ItemView()->model(), &tracks.Rows());
    }

    // A pinned row height holds for group rows as well as for data rows.
    void rowHeightHoldsWhenGrouped()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        TGridTableView &albums = *grid.GridMainDBTableView;
        grid.SwitchView(&albums);
        grid.show();
        albums.SetRowHeight(23);
        albums.GroupBy(QStringLiteral("GridMainDBTableViewGenreId"));
        const QAbstractItemView &tree = *albums.ItemView();
        const int column = albums.Display().ColumnOf(QStringLiteral("ReleaseName"));
        // When grouped, a row without a parent is a group.
        const QModelIndex group = tree.model()->index(0, column);
        QCOMPARE(tree.visualRect(group).height(), 23);
        // The data rows are children of the group's cell in column 0, so the parent index must be
        // moved to that column before a child is asked for.
        QCOMPARE(tree.visualRect(tree.model()->index(0, column, group.siblingAtColumn(0))).height(), 23);
        albums.Ungroup(QStringLiteral("GridMainDBTableViewGenreId"));
        // After ungrouping, the row at the top is a data row. The index is made anew because the
        // tree now has another model.
        QCOMPARE(tree.visualRect(tree.model()->index(0, column)).height(), 23);
    }

    void priceText_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QString>("text");
        // Decimals appear only where needed, without padding: 9.5 is "$9.5" and 12.0 is "$12".
        QTest::newRow("decimals") << "$" << QVariant(9.5) << "$9.5";
        QTest::newRow("whole") << "$" << QVariant(12.0) << "$12";
        // A missing price still shows the currency symbol and is not turned into 0.
        QTest::newRow("empty price") << "$" << QVariant() << "$";
        QTest::newRow("other symbol") << QStringLiteral("\u20AC") << QVariant(3.25) << QStringLiteral("\u20AC3.25");
    }
    void priceText()
    {
        QFETCH(QString, symbol);
        QFETCH(QVariant, price);
        QFETCH(QString, text);
        // The symbol is global, and viewsShowRepositoryItems expects "$", so the old value is kept
        // for afterwards.
        const QString saved = CurrencySymbol;
        CurrencySymbol = symbol;
        QCOMPARE(PriceDisplayText(price), text);
        CurrencySymbol = saved;
    }

    void viewsShowRepositoryItems()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        TGridView &albums = *grid.GridMainDBTableView;
        const TGridDisplayModel &display = albums.Display();
        // Reads from the display model by field name, before any sorting or filtering, so row n is
        // release n + 1.
        const auto cell = [&](int Row, const char *Field, int Role = Qt::DisplayRole) {
            return display.index(Row, display.ColumnOf(QLatin1String(Field))).data(Role);
        };
        // Release 2 (row 1): no price, status 1 + 2 % 3 = 3, genre 1 + 2 % 5 = 3.
        QCOMPARE(cell(1, "Price").toString(), QStringLiteral("$"));
        // Release 1 is odd and costs 2.5 * 1.
        QCOMPARE(cell(0, "Price").toString(), QStringLiteral("$2.5"));
        QCOMPARE(cell(1, "StatusId").toString(), QStringLiteral("Wanted item"));
        QCOMPARE(cell(1, "GenreId").toString(), QStringLiteral("Acid Jazz"));
        QCOMPARE(cell(1, "MediaTypeId").toString(), QStringLiteral("CD"));
        // Release 2 has rating 2 (2 % 11), and the rating serves directly as the index of its
        // picture.
        QCOMPARE(cell(1, "Rating", Qt::DecorationRole).value<QImage>(), DataModuleImages->ilRating.at(2));
        const TGridDisplayModel &tracks = grid.GridMainDBTableViewTracks->Display();
        // The stored fraction of a day, 200 / 86400, comes out as 3 minutes 20 seconds.
        QCOMPARE(tracks.index(0, tracks.ColumnOf(QStringLiteral("TrackLength"))).data().toString(),
                 QStringLiteral("00:03:20"));
    }

    void picturesDecodedForShownCardsOnly()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        // A window this small cannot show all 12 cards, so some covers must stay undecoded.
        grid.resize(260, 260);
        grid.show();
        TGridCardView &thumbs = *grid.GridMainDBThumbView;
        // Decoding goes on in the background, so this waits until a paint had all its pictures and
        // at least one is cached.
        QTRY_VERIFY(thumbs.LastPaintComplete() && thumbs.Display().Pictures().CachedCount() > 0);
        QVERIFY(thumbs.Display().Pictures().CachedCount() < ReleaseCount);
        Module().ThumbnailChanged(0);   // every thumbnail rebuilt
        QCOMPARE(thumbs.Display().Pictures().CachedCount(), 0);
    }

    // A picture posted in the details reaches the covers the views decoded before.
    void postedPictureReachesTheThumbnails()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        TGridView &thumbs = *grid.GridMainDBThumbView;
        TGridDisplayModel &display = thumbs.Display();
        const int column = display.ColumnOf(QStringLiteral("ThumbPicture"));
        const QSize bounds(30, 30);
        // The colour in the middle of row 5's cover, away from blended edges. It is invalid while
        // the picture is not decoded yet, which lets the QTRY checks ask again until it arrives.
        const auto centre = [&] {
            const QPixmap picture = display.Picture(5, column, bounds);
            return picture.isNull() ? QColor() : picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
        };
        QTRY_VERIFY(centre().isValid());
        QVERIFY(centre().blue() > 100);   // dark cyan

        // The same row that the lambda above looks at, so the picture posted below belongs to the
        // cover being watched.
        QVERIFY(thumbs.FocusRecord(5));
        TDataSet &pictures = Module().qLargeImages;
        // Ties the picture data set to the focused release before a picture is appended to it.
        pictures.SetParamValue(QStringLiteral("ReleaseId"), Module().qReleasesMain.FieldByName("ID")->Value());
        pictures.Refresh();
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        pictures.Append();
        pictures.FieldByName(QStringLiteral("Picture"))->SetAsBytes(EncodeJPEG(red));
        pictures.Post();
        // JPEG does not keep colours exactly, so the check allows a range around red. The old cyan
        // cannot pass it, as its red part is 0.
        QTRY_VERIFY(centre().isValid() && centre().red() > 200 && centre().blue() < 60);
    }

    // Dark themes give the selection a dark colour and a light text: a selected card's
    // caption row takes both, never the light text on the caption's own light colour.
    void selectedCardCaptionInSelectionColours()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        const QColor selection(43, 43, 43);
        // Hands over the selection's background and its text colour, as a dark theme would.
        grid.SetRibbonColors(selection, QColor(240, 240, 240));
        grid.resize(500, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        TGridCardView &thumbs = *grid.GridMainDBThumbView;
        QVERIFY(thumbs.FocusRecord(0));
        QAbstractItemView *list = thumbs.ItemView();
        // Grabs only the selected card, since the other cards rightly keep their caption colour.
        const QRect cell = list->visualRect(list->currentIndex());
        const QImage shown = list->viewport()->grab(cell).toImage();
        const QColor caption = thumbs.Style().CaptionColor;
        int captionPixels = 0;
        int selectionPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                captionPixels += pixel == caption ? 1 : 0;
                selectionPixels += pixel == selection ? 1 : 0;
            }
        // A single pixel in the normal caption colour would mean that the row was painted only
        // partly in selection colours.
        QCOMPARE(captionPixels, 0);
        // The selection colour must cover more than one text line across the full card, so a thin
        // frame around the card is not enough.
        QVERIFY(selectionPixels > cell.width() * thumbs.LineHeight());
    }

    void layoutRoundTrip()
    {
        // The layouts are written under a test key of their own, apart from those of the
        // application.
        const QString key = QStringLiteral("Software\\KorvaneTest\\Layout\\");
        QStringList names;
        std::vector<TGridItem> stored;
        {
            // The first grid is gone before the second is made, so whatever the second one shows
            // can only come from the stored layouts.
            TGridMain grid(Module());
            TGridTableView &albums = *grid.GridMainDBTableView;
            albums.FindItemByFieldName(QStringLiteral("Artist"))->Visible = false;
            albums.FindItemByFieldName(QStringLiteral("Label"))->Visible = true;
            albums.FindItemByFieldName(QStringLiteral("No"))->Width = 77;
            std::swap(albums.Items()[2], albums.Items()[4]);
            // The items were edited in place, which the view does not notice by itself; this call
            // makes it take up the new order, widths and visibility.
            albums.ItemsChanged();
            albums.SetItemSorting(QStringLiteral("GridMainDBTableViewReleaseYear"), 0, true);
            albums.GroupBy(QStringLiteral("GridMainDBTableViewGenreId"));
            TFilterCriterionId status = 0;
            grid.SwitchView(&albums);
            // A filter is set on purpose: it is not part of a layout, and the restored view is
            // checked to have none.
            grid.SetStatusFilter(status, 2, QStringLiteral("Not in collection"));
            grid.GridMainDBThumbView->FindItemByFieldName(QStringLiteral("Rating"))->Visible = false;
            grid.StoreLayouts(key);
            names = ItemNames(albums);
            stored = albums.Items();
        }
        TGridMain grid(Module());
        grid.RestoreLayouts(key);
        TGridTableView &albums = *grid.GridMainDBTableView;
        QCOMPARE(ItemNames(albums), names);
        // Equal names were checked first, so position i stands for the same item in both lists.
        for (size_t i = 0; i < stored.size(); ++i) {
            const TGridItem &item = albums.Items()[i];
            QCOMPARE(item.Visible, stored[i].Visible);
            QCOMPARE(item.Width, stored[i].Width);
            QCOMPARE(item.SortIndex, stored[i].SortIndex);
            QCOMPARE(item.SortDescending, stored[i].SortDescending);
            QCOMPARE(item.GroupIndex, stored[i].GroupIndex);
        }
        QVERIFY(albums.Grouped());
        QVERIFY(albums.Filter().IsEmpty());
        QVERIFY(!grid.GridMainDBThumbView->FindItemByFieldName(QStringLiteral("Rating"))->Visible);
        // Hidden in the thumbnails only: each view has its own layout, and the card view must
        // still show its rating.
        QVERIFY(grid.GridMainDBCardView->FindItemByFieldName(QStringLiteral("Rating"))->Visible);
    }

    void restoredLayoutHidesItemsItLacks()
    {
        TGridMain grid(Module());
        TGridView &cards = *grid.GridMainDBCardView;
        // The middle entry names an item the view does not have. It is skipped without leaving a
        // gap, so Release moves up to position 1.
        const QByteArray layout = R"({"Items":[{"Name":"GridMainDBCardViewLabel","Visible":true},
                                               {"Name":"GridMainDBCardViewNoSuchItem","Visible":true},
                                               {"Name":"GridMainDBCardViewRelease","Visible":true}]})";
        QVERIFY(cards.SetLayoutData(layout));
        QCOMPARE(cards.Items()[0].FieldName, QStringLiteral("Label"));
        QCOMPARE(cards.Items()[1].FieldName, QStringLiteral("Release"));
        int visible = 0;
        for (const TGridItem &item : cards.Items())
            visible += item.Visible ? 1 : 0;
        // The two known items are visible. All those the layout does not mention are hidden,
        // whatever their state was before.
        QCOMPARE(visible, 2);
        QVERIFY(!cards.SetLayoutData("not a layout"));
        // damaged or foreign texts would hide every item: the view keeps what it has
        QVERIFY(!cards.SetLayoutData(R"({"Items":"GridMainDBCardViewLabel"})"));
        // Well-formed text, but its one name belongs to the album table. With no item recognised,
        // it is refused as a whole.
        QVERIFY(!cards.SetLayoutData(R"({"Items":[{"Name":"GridMainDBTableViewLabel","Visible":true}]})"));
        QCOMPARE(cards.Items()[1].FieldName, QStringLiteral("Release"));
        QVERIFY(cards.Items()[1].Visible);
    }

    // A rating shows only its stars: however many columns share a narrow table, and however
    // narrow the user drags it, its column shows all five, so that 8, 9 and 10 differ.
    void ratingColumnShowsItsFiveStars()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        TGridTableView &albums = *grid.GridMainDBTableView;
        // Shows every column but ID, so that many columns have to share the 900 pixels and the
        // rating is pressed for room.
        for (TGridItem &item : albums.Items())
            item.Visible = item.FieldName != QLatin1String("ID");
        albums.ItemsChanged();
        grid.SwitchView(&albums);
        grid.resize(900, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        auto *tree = qobject_cast<QTreeView *>(albums.ItemView());
        QHeaderView &header = *tree->header();
        const int rating = albums.Display().ColumnOf(QStringLiteral("Rating"));
        // How far the gold reaches for the ratings 8, 9 and 10, in that order. Rows are found by
        // the raw value from EditRole, because the cell itself only shows a picture.
        const auto starsShown = [&] {
            QList<int> gold;
            for (int value : {8, 9, 10})
                for (int row = 0; row < tree->model()->rowCount(); ++row) {
                    const QModelIndex cell = tree->model()->index(row, rating);
                    if (cell.data(Qt::EditRole).toInt() == value)
                        gold << GoldReach(tree->viewport()->grab(tree->visualRect(cell)).toImage());
                }
            return gold;
        };
        const auto showsFiveStars = [&] {
            QVERIFY2(header.sectionSize(rating) >= RatingWidth, qPrintable(QString::number(header.sectionSize(rating))));
            const QList<int> gold = starsShown();
            QCOMPARE(gold.size(), 3);
            // Each higher rating must show more gold. In a column cut short, the reaches would
            // level off and two ratings would look alike.
            QVERIFY2(gold[0] < gold[1] && gold[1] < gold[2],
                     qPrintable(QStringLiteral("%1 %2 %3").arg(gold[0]).arg(gold[1]).arg(gold[2])));
        };
        showsFiveStars();
        // A failed check inside the lambda returns from the lambda only, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        // The whole column must lie within the viewport; a full width that runs out to the right
        // would still hide stars.
        QVERIFY(header.sectionViewportPosition(rating) + header.sectionSize(rating) <= tree->viewport()->width());

        // The user drags the column's right edge far to the left.
        const int edge = header.sectionViewportPosition(rating) + header.sectionSize(rating) - 1;
        const int y = header.height() / 2;
        // Pressing one pixel inside the right edge takes hold of the resize handle and not of the
        // section itself. The moves then pull it 70 pixels to the left.
        QTest::mousePress(header.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
        QTest::mouseMove(header.viewport(), QPoint(edge - 30, y));
        QTest::mouseMove(header.viewport(), QPoint(edge - 70, y));
        QTest::mouseRelease(header.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge - 70, y));
        // The drag reached the column: its item keeps the width the drag left it.
        QCOMPARE(albums.FindItemByFieldName(QStringLiteral("Rating"))->Width, header.sectionSize(rating));
        showsFiveStars();
    }

    void sortingOrdersTheRows()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        TGridTableView &albums = *grid.GridMainDBTableView;
        albums.SetItemSorting(QStringLiteral("GridMainDBTableViewReleaseYear"), 0, true);
        const int year = albums.Display().ColumnOf(QStringLiteral("ReleaseYear"));
        // Descending, the first row is the newest release, 1980 + 12 = 1992; ascending it is 1981.
        QCOMPARE(albums.Rows().index(0, year).data().toInt(), 1980 + ReleaseCount);
        albums.SortBy(QStringLiteral("GridMainDBTableViewReleaseYear"), false);
        QCOMPARE(albums.Rows().index(0, year).data().toInt(), 1981);
        albums.ClearSorting();
        // Without sort keys, the rows follow the data set again, so the first row maps to source
        // row 0.
        QCOMPARE(albums.Rows().mapToSource(albums.Rows().index(0, 0)).row(), 0);
    }

    void headerClicksSortAndCtrlClickRemoves()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        ShowAlbumTable(grid);
        TGridTableView &albums = *grid.GridMainDBTableView;
        auto *tree = qobject_cast<QTreeView *>(albums.ItemView());
        const int year = albums.Display().ColumnOf(QStringLiteral("ReleaseYear"));
        // Clicks apart in time: clicks, not double clicks.
        const int apart = QApplication::doubleClickInterval() + 50;
        const auto clickYear = [&](Qt::KeyboardModifiers Modifiers) {
            // The section's position is asked for at every click, so the click hits the column
            // wherever it is then.
            const QPoint section(tree->header()->sectionViewportPosition(year) + 5, 5);
            QTest::mouseClick(tree->header()->viewport(), Qt::LeftButton, Modifiers, section, apart);
        };
        const int position = tree->header()->sectionViewportPosition(year);
        clickYear(Qt::NoModifier);
        QCOMPARE(albums.Rows().index(0, year).data().toInt(), 1981);
        QVERIFY(!albums.FindItemByFieldName(QStringLiteral("ReleaseYear"))->SortDescending);
        // A click must sort and not move the column, as a drag of the header would.
        QCOMPARE(tree->header()->sectionViewportPosition(year), position);
        clickYear(Qt::NoModifier);
        QCOMPARE(albums.Rows().index(0, year).data().toInt(), 1980 + ReleaseCount);
        QVERIFY(albums.FindItemByFieldName(QStringLiteral("ReleaseYear"))->SortDescending);
        clickYear(Qt::ControlModifier);
        // Ctrl+click takes the column out of the sorting: its index becomes -1 and no key is left.
        QCOMPARE(albums.FindItemByFieldName(QStringLiteral("ReleaseYear"))->SortIndex, -1);
        QVERIFY(albums.Rows().SortKeys().empty());
    }

    // A group's button in the group-by box shows its order by the arrow the column header shows
    // for that order.
    void groupOrderArrowIsTheHeaders()
    {
        TGridMain grid(Module());
        ReadAllRows(Module());
        ShowAlbumTable(grid);
        TGridTableView &albums = *grid.GridMainDBTableView;
        QHeaderView &header = *qobject_cast<QTreeView *>(albums.ItemView())->header();
        const QString year = QStringLiteral("GridMainDBTableViewReleaseYear");
        const int yearColumn = albums.Display().ColumnOf(QStringLiteral("ReleaseYear"));
        albums.GroupBy(QStringLiteral("GridMainDBTableViewArtist"));
        // Finds the button of the single group: the first one in the box that is not hidden and
        // has an icon. It is looked up anew each time because the box replaces its buttons.
        const auto chip = [&] {
            QCoreApplication::processEvents(); // the buttons of the old entries go, the new ones show
            for (QToolButton *button : albums.GroupByBox()->findChildren<QToolButton *>())
                if (!button->isHidden() && !button->icon().isNull())
                    return button;
            qFatal("no group button");
        };
        // Grabs the header section with and without its sort indicator. The pixels that differ are
        // the arrow, whatever the style paints around it.
        const auto headerArrowPointsUp = [&] {
            const QRect section(header.sectionViewportPosition(yearColumn), 0, header.sectionSize(yearColumn),
                                header.height());
            const QImage shown = header.viewport()->grab(section).toImage();
            header.setSortIndicatorShown(false);
            const QImage hidden = header.viewport()->grab(section).toImage();
            // Switched on again, because the next comparison needs the indicator.
            header.setSortIndicatorShown(true);
            return PointsUp(shown, [&](int X, int Y) { return shown.pixel(X, Y) != hidden.pixel(X, Y); });
        };
        const auto chipArrowPointsUp = [&] {
            const QImage arrow = chip()->icon().pixmap(32).toImage();
            // The button's icon has a transparent background, so the opaque pixels are the arrow.
            return PointsUp(arrow, [&](int X, int Y) { return qAlpha(arrow.pixel(X, Y)) > 0; });
        };
        QList<bool> upwards;
        for (const bool descending : {false, true}) {
            albums.SetItemSorting(year, 0, descending);
            // The group starts ascending, and the click at the end of the first pass turns it.
            // Both columns then have the same order in each pass, which makes their arrows
            // comparable.
            QCOMPARE(albums.FindItem(QStringLiteral("GridMainDBTableViewArtist"))->SortDescending, descending);
            QCOMPARE(chipArrowPointsUp(), headerArrowPointsUp());
            upwards << chipArrowPointsUp();
            chip()->click(); // the group's order turns
        }
        // Both directions must have been seen; otherwise two arrows that never change would pass
        // as equal.
        QVERIFY(upwards.front() != upwards.back());
    }

    void customizationShowsHidesAndMoves()
    {
        TGridMain grid(Module());
        TGridView &thumbs = *grid.GridMainDBThumbView;
        TGridCustomizationDialog dialog(thumbs.Items(), [&](const TGridItem &Item) { return thumbs.ItemCaption(Item); });
        QListWidget *list = dialog.List();
        // ID is neither shown nor offered; everything else is listed in item order.
        QCOMPARE(list->count(), int(thumbs.Items().size()) - 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Cover"));
        list->item(0)->setCheckState(Qt::Unchecked);
        // takeItem runs first and removes the row from the list; it is then put in at the top,
        // which pushes Cover to second place.
        list->insertItem(0, list->takeItem(3)); // "Media type" first
        const std::vector<TGridItem> result = dialog.Result();
        // The result is complete: ID is not offered in the list but comes back, at the end, so
        // applying the result loses no item.
        QCOMPARE(result.size(), thumbs.Items().size());
        QCOMPARE(result[0].FieldName, QStringLiteral("MediaTypeId"));
        // Cover is the caption of ThumbPicture. Its cleared check mark follows it to the new
        // position.
        QCOMPARE(result[1].FieldName, QStringLiteral("ThumbPicture"));
        QVERIFY(!result[1].Visible);
        QCOMPARE(result.back().FieldName, QStringLiteral("ID"));
    }

    void viewsMadeBeforeTheCollectionOpens()
    {
        // The grid is made on closed data sets, with no records and no card parts. It must fill
        // itself when they open, without being made again.
        Module().Disconnect();
        TGridMain grid(Module());
        QCOMPARE(grid.ItemCount(), 0);
        QVERIFY(grid.GridMainDBThumbView->Parts().empty());
        // Opening the shared collection again also leaves it usable for the tests that follow.
        Module().OpenDatabase(FCollection->Path());
        Module().TranslateFieldLabels();
        ReadAllRows(Module());
        QCOMPARE(grid.ItemCount(), ReleaseCount);
        QVERIFY(!grid.GridMainDBThumbView->Parts().empty());
        auto *tree = qobject_cast<QTreeView *>(grid.GridMainDBTableView->ItemView());
        const TGridDisplayModel &display = grid.GridMainDBTableView->Display();
        QVERIFY(!tree->isColumnHidden(display.ColumnOf(QStringLiteral("Artist"))));
        // The default columns have to be applied on this late path too: Artist is shown, Label and
        // ID are not.
        QVERIFY(tree->isColumnHidden(display.ColumnOf(QStringLiteral("Label"))));
        QVERIFY(tree->isColumnHidden(display.ColumnOf(QStringLiteral("ID"))));
    }

    // The tracks carry their release's artist and title beside their own: no view shows two
    // items under one caption, and "search by" lists each field once.
    void captionsOfAViewDiffer()
    {
        TGridMain grid(Module());
        for (int number = 0; number < GridViewCount; ++number) {
            const TGridView &view = *grid.View(number);
            QSet<QString> captions;
            for (const TGridItem &item : view.Items()) {
                const QString caption = view.ItemCaption(item);
                // Items without a caption are let through, as several of them may be empty in one
                // view; the message names the view and the doubled caption.
                QVERIFY2(caption.isEmpty() || !captions.contains(caption), qPrintable(view.Name() + ": " + caption));
                captions.insert(caption);
            }
        }
        TGridView &tracks = *grid.GridMainDBTableViewTracks;
        QCOMPARE(tracks.ItemCaption(*tracks.FindItemByFieldName(QStringLiteral("ReleaseArtist"))),
                 QStringLiteral("Release artist"));
        QCOMPARE(tracks.ItemCaption(*tracks.FindItemByFieldName(QStringLiteral("ReleaseName"))),
                 QStringLiteral("Release title"));
    }

    void searchableFieldsOfAView()
    {
        // Compares the labels in order. The tracks offer six entries out of the eight searchable
        // fields, each under a label of its own.
        QCOMPARE(SearchableFieldLabels(Module().qTracksAll),
                 (QStringList{"Artist", "Title", "Genre", "Release title", "Year", "Media type"}));
        // The field names are looked up without regard to case, so the test does not depend on
        // their spelling in the list.
        QVERIFY(SearchableFields().contains(QStringLiteral("tracktitle"), Qt::CaseInsensitive));
        QCOMPARE(SearchableFields().size(), 8);
    }
};

KRV_TEST_MAIN(TestGridViews)
#include "tst_gridviews.moc"
