// The result tabs and cards without a window: ids, ownership of the releases, answers for
// cards that are gone, the entry of a card; the details tree's content; barcode lines.

#include "core/uZRStrings.h"
#include "lookup/search/uBarcodeLines.h"
#include "lookup/search/uReleaseDetailsTree.h"
#include "lookup/search/uResultTabs.h"
#include "lookup/uInfoGrabber.h"
#include "support/TestEnvironment.h"

#include <QRandomGenerator>

#include <set>

namespace {

// A release holds a copy of its tag, so the tag is shared exactly while the release lives.
std::unique_ptr<TAlbumRelease> Release(const QString &Tag = QString(), const QString &Provider = "MusicBrainz")
{
    // The caller owns the release until it moves it into a card.
    auto release = std::make_unique<TAlbumRelease>();
    release->DataProvider = Provider;
    release->Notes = QStringList{Tag};
    return release;
}

// The tag is made at run time so that it has a reference-counted buffer of its own. The data of a
// QStringLiteral is static and never counts as detached, so Alive() would be true for it forever.
QString NewTag()
{
    return QString::number(QRandomGenerator::global()->generate());
}

// True while some other QString shares the buffer of Tag. A test must therefore keep no second
// copy of a tag, or a freed release would still look alive.
bool Alive(const QString &Tag)
{
    return !Tag.isDetached();
}

// Entries are added in the order of Services, so Items(0) belongs to the first name.
std::unique_ptr<TInfoGrabberSearch> SearchWith(quint8 Kind, const QStringList &Services)
{
    auto search = std::make_unique<TInfoGrabberSearch>();
    search->Kind = Kind;
    for (const QString &service : Services) {
        auto entry = std::make_unique<TInfoGrabberServiceAction>();
        entry->Name = service;
        search->Add(std::move(entry));
    }
    return search;
}

// Tracks are stored in call order, without sorting, so tests can hand them over mixed up.
void AddTrack(TAlbumRelease &Release, int Disc, int No, const QString &Title, int Seconds)
{
    auto track = std::make_unique<TAlbumTrack>();
    track->DiscNo = Disc;
    track->TrackNo = No;
    track->TrackTitle = Title;
    track->DurationSec = Seconds;
    Release.Tracks.push_back(std::move(track));
}

// "name=value" lines of a node tree, children indented by two blanks.
QStringList Lines(const std::vector<TDetailsNode> &Nodes, const QString &Indent = QString())
{
    QStringList lines;
    for (const TDetailsNode &node : Nodes) {
        // A node without a value ends in a bare "=", as in "General=".
        lines.append(Indent + node.Name + '=' + node.Value);
        lines.append(Lines(node.Children, Indent + "  "));
    }
    return lines;
}

} // namespace

class TestResultTabs : public QObject
{
    Q_OBJECT

private slots:
    // The expected lines contain English names such as "Track listing", so the language is loaded
    // before the first test.
    void initTestCase() { QVERIFY(LoadLanguage(QStringLiteral("English"))); }
    // Runs after each test and each data row, also after a failed one, so the German locale of
    // detailsTree() does not reach the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void idsAreNeverReused()
    {
        TResultTabs tabs;
        // Tab and card ids go into one set, so a card must not share its number with a tab either.
        // Three rounds with three ids each make nine different numbers.
        std::set<qint64> ids;
        for (int round = 0; round < 3; ++round) {
            TResultTab &tab = tabs.NewTab("t");
            QVERIFY(ids.insert(tab.Id).second);
            QVERIFY(ids.insert(tabs.AddCard(tab, Release()).Id).second);
            // Starting a search empties the tab; the card added next must not get the number of
            // the one just dropped.
            tabs.StartSearch(tab.Id, nullptr);
            QVERIFY(ids.insert(tabs.AddCard(tab, Release()).Id).second);
            tabs.CloseTab(tab.Id);
        }
        QCOMPARE(tabs.Count(), 0);
    }

    // An answer addressed to a card that was removed, or to a tab that was closed or searched
    // again, finds nothing; the other cards are untouched. Every removal frees the release.
    void answersForGoneCardsFindNothing()
    {
        TResultTabs tabs;
        TResultTab &first = tabs.NewTab("1");
        // The reference to the first tab is used after this call, so adding a tab must not move
        // the existing ones in memory.
        TResultTab &second = tabs.NewTab("2");
        // The ids are copied because the references dangle once their tabs are closed.
        const qint64 firstId = first.Id, secondId = second.Id;
        const QString removedTag = NewTag(), keptTag = NewTag(), researchedTag = NewTag(), lastTag = NewTag();
        const qint64 removed = tabs.AddCard(first, Release(removedTag)).Id;
        const qint64 kept = tabs.AddCard(first, Release(keptTag)).Id;
        const qint64 researched = tabs.AddCard(second, Release(researchedTag)).Id;

        tabs.RemoveCard(firstId, removed);
        QVERIFY(!Alive(removedTag));
        QVERIFY(!tabs.FindCard(firstId, removed));
        QVERIFY(!tabs.FindCard(secondId, kept)); // a card is found in its own tab only
        // The temporary list shares keptTag only until this statement ends, so it does not disturb
        // the later Alive() check.
        QCOMPARE(tabs.FindCard(firstId, kept)->Release->Notes, QStringList{keptTag});

        tabs.StartSearch(secondId, nullptr);
        QVERIFY(!Alive(researchedTag));
        QVERIFY(!tabs.FindCard(secondId, researched));
        // The tab itself survives a new search under its old id; only its cards are gone.
        tabs.AddCard(*tabs.FindTab(secondId), Release(lastTag));

        tabs.CloseTab(firstId);
        QVERIFY(!Alive(keptTag));
        QVERIFY(!tabs.FindTab(firstId));
        QVERIFY(!tabs.FindCard(firstId, kept));
        tabs.RemoveCard(firstId, kept); // nothing left to remove
        QVERIFY(Alive(lastTag));
        tabs.CloseTab(secondId);
        QVERIFY(!Alive(lastTag));
    }

    void handOver()
    {
        TResultTabs tabs;
        TResultTab &tab = tabs.NewTab("1");
        const QString tag = NewTag();
        const qint64 card = tabs.AddCard(tab, Release(tag)).Id;
        // Ownership moves to the caller and the card leaves the tab, so asking for the same card
        // again gives null.
        std::unique_ptr<TAlbumRelease> release = tabs.HandOver(tab.Id, card);
        QVERIFY(release);
        QVERIFY(tab.Cards.empty());
        QVERIFY(!tabs.HandOver(tab.Id, card));
        tabs.CloseTab(tab.Id);
        QVERIFY(Alive(tag)); // closing the tab left the handed-over release alone
    }

    // A card's entry comes from the search that filled its tab, not from the one run last.
    void entryOfCardFromItsTabsSearch()
    {
        // The searches are declared before the tabs and so outlive them, because StartSearch() is
        // given bare pointers.
        const auto barcode = SearchWith(0, {"MusicBrainz", "Discogs"});
        const auto artist = SearchWith(1, {"Discogs"});
        TResultTabs tabs;
        TResultTab &older = tabs.NewTab("barcode");
        tabs.StartSearch(older.Id, barcode.get());
        const qint64 card = tabs.AddCard(older, Release(QString(), "MusicBrainz")).Id;
        TResultTab &newer = tabs.NewTab("artist");
        tabs.StartSearch(newer.Id, artist.get());
        const qint64 other = tabs.AddCard(newer, Release(QString(), "MusicBrainz")).Id;
        // The entry is picked by the release's DataProvider, here "MusicBrainz", among the entries
        // of the older tab's search.
        QCOMPARE(tabs.EntryOfCard(older.Id, card), barcode->Items(0));
        // The artist search has an entry for Discogs only, so a MusicBrainz card has none there.
        QVERIFY(!tabs.EntryOfCard(newer.Id, other));
        QVERIFY(!tabs.EntryOfCard(newer.Id, card));
    }

    void detailsTree_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QStringList>("lines");
        const QStringList head{"General=", "  Cover=0", "  Artist=Band", "  Release name=Title", "  Media type=CD",
                               "  Release date=1991", "  Label=DGC"};
        // Disc 2 has no tracks but still gets a node, so the position in the list matches the disc
        // number. 185 seconds show as 3:05 and 1 second as 0:01, while a length of 0 shows no
        // time.
        const QStringList tail{"  Buy now=http://buy", "Track listing=", "  Disc 1=", "    1=One (3:05)",
                               "    2=Two", "  Disc 2=", "  Disc 3=", "    1=Three (0:01)"};
        // A price of 0 leaves out the whole Price line.
        QTest::newRow("no price") << 0.0 << head + tail;
        QTest::newRow("price, user's separator") << 12.5 << head + QStringList{"  Price=12,50 USD"} + tail;
        // Rounded to two decimals with the German comma, but without the dots a German locale
        // would put between the thousands.
        QTest::newRow("price, no thousands separators") << 1234567.891 << head + QStringList{"  Price=1234567,89 USD"} + tail;
    }
    void detailsTree()
    {
        QFETCH(double, price);
        QFETCH(QStringList, lines);
        QLocale::setDefault(QLocale(QLocale::German));
        TAlbumRelease release;
        release.Artist = "Band";
        release.ReleaseTitle = "Title";
        release.ReleaseType = "CD";
        release.ReleaseDate = "1991";
        release.Label = "DGC";
        release.Price = price;
        release.Currency = "USD";
        release.BuyNowLink = "http://buy";
        // Disc 3 comes first here, yet the tree must list the discs in ascending order.
        AddTrack(release, 3, 1, "Three", 1);
        AddTrack(release, 1, 1, "One", 185);
        // Disc 0 appears nowhere in the expected lines: such a track is left out of the tree.
        AddTrack(release, 0, 9, "Unknown disc", 10);
        AddTrack(release, 1, 2, "Two", 0);
        const std::vector<TDetailsNode> tree = ReleaseDetailsTree(release);
        QCOMPARE(Lines(tree), lines);
        // Lines() prints only names and values, so the kinds of the first and last General nodes,
        // the cover and the link, are checked here.
        QCOMPARE(tree[0].Children[0].Kind, TDetailsValueKind::Cover);
        QCOMPARE(tree[0].Children.back().Kind, TDetailsValueKind::Link);
    }

    // Disc numbers come from answers: the tree stops at disc 999.
    void hugeDiscNumber()
    {
        TAlbumRelease release;
        // This is the largest 32-bit int; one node for each disc up to it would exhaust memory.
        AddTrack(release, 2147483647, 1, "Far", 0);
        AddTrack(release, 2, 1, "Near", 0);
        // Element 1 is the track listing, after General. It is copied because the returned vector
        // is gone after this statement.
        const TDetailsNode listing = ReleaseDetailsTree(release)[1];
        QCOMPARE(listing.Children.size(), std::size_t(999));
        // Index 1 is disc 2, which holds "Near".
        QCOMPARE(listing.Children[1].Children.size(), std::size_t(1));
        // "Far" is dropped, not moved into the last disc that is shown.
        QVERIFY(listing.Children.back().Children.empty());
    }

    void barcodeLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("cleaned");
        // Lines are trimmed before they are compared, and of equal lines the last one keeps its
        // place: 222 comes after 333 because its second occurrence does.
        QTest::newRow("blanks and repeats") << QStringList{" 111 ", " 222 ", "", "111", "333", "222"}
                                            << QStringList{"111", "333", "222"};
        // "\tab" is "ab" after trimming and so replaces the first line, while "AB" counts as a
        // different code.
        QTest::newRow("letter case counts") << QStringList{"ab", "AB", "\tab"} << QStringList{"AB", "ab"};
        QTest::newRow("only blanks") << QStringList{" ", "\t"} << QStringList{};
    }
    void barcodeLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, cleaned);
        QCOMPARE(CleanBarcodeLines(lines), cleaned);
    }
};

KRV_TEST_MAIN(TestResultTabs)
#include "tst_resulttabs.moc"
