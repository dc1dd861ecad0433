// The add-music searches end to end without a window, over the shipped definitions and style
// sheets: the services' hosts are sent to a fake server on 127.0.0.1, which answers with
// recorded-style answers; requests, cards, thumbnails, details, large pictures and the
// details tree are checked, and answers for cards or tabs that are gone are dropped.

#include "core/uFileUtils.h"
#include "core/uObjs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "lookup/download/uTestHostMap.h"
#include "lookup/queue/uDownloadQueue.h"
#include "lookup/search/uAddMusicSearch.h"
#include "lookup/search/uReleaseDetailsTree.h"
#include "lookup/uCD.h"
#include "lookup/uInfoGrabber.h"
#include "support/TDebugLogCapture.h"
#include "support/TFakeWebServer.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QMessageAuthenticationCode>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace krvtest;

namespace {

// The recorded answers must carry this id: it is compared with the card's ReleaseId, and the
// details and cover art routes are built from it.
const QString MBRelease = "b84ee12a-09ef-421b-82de-0441a926375b";
const QString ArchivePath = "/download/mbid-" + MBRelease + "/mbid-" + MBRelease;
// Unlike the MusicBrainz covers, these are served without a redirect. The recorded Discogs answers
// have to name exactly these paths, or the pictures would find no route.
const QString DiscogsThumb = "/aBcD1234/rs:fit/g:sm/q:40/h:150/w:150/czM6Ly9kaXNjb2dz/LWRhdGFiYXNlLWlt.jpeg";
const QString DiscogsCover = "/eFgH5678/rs:fit/g:sm/q:90/h:600/w:600/czM6Ly9kaXNjb2dz/LWRhdGFiYXNlLWlt.jpeg";
// First track, last track, twelve offsets, lead-out. The number of offsets has to agree with the
// track numbers, since DiscIDOfTOC gives an empty id when they disagree.
const TDiscTOC CarnetsTOC{1, 12, {150, 17477, 33860, 50522, 68410, 86050, 103277, 121105, 138792, 157190, 176000, 194502}, 215730};

// Serves a recorded answer gzip-encoded, so the download's decoding is tested along with the style
// sheets. DelayMs holds the answer back for tests that need something to happen while it is on its
// way.
TFakeRoute Json(const QString &File, int DelayMs = 0)
{
    return TFakeRoute{.Body = TestDataBytes("lookup/" + File), .DelayMs = DelayMs, .Encoding = TFakeEncoding::Gzip};
}

// Stands in for the drives in RunSearch, so a disc-id search needs no hardware; the same disc is
// found whatever device name is asked for.
class TOneDiscDrives : public TCDDrives
{
public:
    std::optional<TDiscTOC> ReadTOC(const QString &) override { return CarnetsTOC; }
    QStringList ListDrives() override { return {"/dev/sr0"}; }
    void Eject(const QString &) override {}
};

// Puts a whole track list into texts that one QCOMPARE can check, for example "1-2 Quai n° 9 / Les
// Échos & Anna Vey (242)". The list keeps the order of Release.Tracks, so a wrong order fails too.
QStringList TrackLines(const TAlbumRelease &Release)
{
    QStringList lines;
    for (const auto &track : Release.Tracks)
        lines.append(QStringLiteral("%1-%2 %3 / %4 (%5)")
                         .arg(track->DiscNo)
                         .arg(track->TrackNo)
                         .arg(track->TrackTitle, track->Artist)
                         .arg(track->DurationSec));
    return lines;
}

// Names of the direct children only; deeper levels of the tree are left out.
QStringList TreeNames(const TDetailsNode &Node)
{
    QStringList names;
    for (const TDetailsNode &child : Node.Children)
        names.append(child.Name);
    return names;
}

// A definitions file of its own in Folder: entries on the fake server whose answers are
// already SearchResults (copied through by the style sheet).
QString LocalDefinitions(const QTemporaryDir &Folder, const QString &Entries)
{
    // The style sheet lies beside the definitions because the entries name it by its bare file
    // name. Both files vanish with Folder, so the caller keeps it alive for the whole search.
    WriteFileBytes(Folder.filePath("copy.xsl"),
                   "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                   "<xsl:template match='/'><xsl:copy-of select='*'/></xsl:template></xsl:stylesheet>");
    // Entries land under BarcodeSearch, so tests that use this must search with skBarcode. Their
    // order here decides which mask bit picks them.
    WriteFileBytes(Folder.filePath("infograbber.xml"),
                   ("<InfoGrabber><BarcodeSearch>" + Entries + "</BarcodeSearch></InfoGrabber>").toUtf8());
    return Folder.filePath("infograbber.xml");
}

} // namespace

// init() builds a new server, queue and search for every test and data row, so request and
// all-done counts start from zero. FGrabber is loaded once and shared; a test with definitions of
// its own puts a new TAddMusicSearch into FSearch.
class TestAddMusicSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TFakeWebServer> FServer;
    TInfoGrabber FGrabber;
    std::unique_ptr<TDownloadQueue> FQueue;
    std::unique_ptr<TAddMusicSearch> FSearch;
    TOneDiscDrives FDrives;
    // Number of times the queue has reported all-done since init(); it isn't reset between the
    // steps of one test.
    int FAllDone = 0;
    QStringList FErrors;
    // Served at 250x250 while cards are expected to show 75x75, so the checks on Thumbnail.size()
    // prove that the picture was scaled.
    const QByteArray FThumbJpeg = EncodedImage({250, 250}, Qt::darkCyan, "JPG");
    // Twice as wide as high and different from the thumbnail. Tests compare the stored large
    // picture with these bytes, so it has to be kept exactly as it was sent.
    const QByteArray FLargeJpeg = EncodedImage({600, 300}, Qt::darkCyan, "JPG");

    // Waits until the queue has nothing left and the messages it posted are handled.
    void WaitForQueue(int AllDone)
    {
        // AllDone is the total since init(), not the number of runs still to come: a test waits
        // for 1 after its search and for 2 after the focus that follows.
        QTRY_COMPARE_WITH_TIMEOUT(FAllDone, AllDone, 20000);
        // All-done can be counted while messages for the search object are still posted.
        // Delivering them here lets the caller look at cards and pictures straight away.
        QCoreApplication::sendPostedEvents(FSearch.get());
    }

    // Compares the path alone and exactly: "/ws/2/release/" doesn't pick up the details request
    // with an id behind it. The query stays readable in each request's Target.
    QList<TFakeRequest> RequestsTo(const QString &Path) const
    {
        QList<TFakeRequest> found;
        for (const TFakeRequest &request : FServer->Requests())
            if (request.Path == Path)
                found.append(request);
        return found;
    }

    // Starts a search in a new tab and returns before any answer is in, so callers go on to
    // WaitForQueue. The fields of FSearch->Requests must be set beforehand. Mask has one bit per
    // entry of that search kind: 1 is the first, 2 the second, 3 both, 5 the first and third.
    TResultTab &SearchedTab(quint8 Kind, quint32 Mask)
    {
        TResultTab &tab = FSearch->Tabs.NewTab("tab");
        FSearch->RunSearch(tab.Id, Kind, Mask, FDrives);
        return tab;
    }

private slots:
    void initTestCase()
    {
        // A proxy set in the environment of whoever runs the tests must not take the requests away
        // from 127.0.0.1.
        qunsetenv("http_proxy");
        InetAccess = 1; // no proxy: the fake server is local
        // Made-up values that are easy to find in a request or in the log. Key and secret share
        // the start "discogs-", so one search for that text covers both.
        OEMInfo.DISCOGS_API_KEY = "discogs-key";
        OEMInfo.DISCOGS_API_SECRET_KEY = "discogs-secret";
        OEMInfo.AMAZON_API_KEY = "amazon-key";
        OEMInfo.AMAZON_API_KEY_PRIVATE = "amazon-private";
        // Expected texts such as "Disc 1" and "Price" are the English ones.
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        FGrabber.LoadFromFile(); // the shipped definitions
    }

    void init()
    {
        // The server comes first because the host map and the routes below need its address.
        FServer = std::make_unique<TFakeWebServer>();
        const QUrl origin(FServer->Url(QString()));
        // Both coverartarchive.org and archive.org are needed: the first gets the picture request,
        // the second the one that follows the redirect. Without the second entry that request
        // would go out to the real host.
        SetTestHostMap({{"musicbrainz.org", origin}, {"coverartarchive.org", origin}, {"archive.org", origin},
                        {"api.discogs.com", origin}, {"i.discogs.com", origin}});
        // Cover Art Archive answers with a redirect to the archive, as it does.
        for (const QString size : {"250", "500"}) {
            // For size 250, "/release/<id>/front-250" leads to ArchivePath +
            // "-8812231_thumb250.jpg". The Location names the real https host, so the host map has
            // to apply to the redirected request as well.
            FServer->AddRoute("/release/" + MBRelease + "/front-" + size,
                              TFakeRoute{.Status = 307}.Header("Location", QString("https://archive.org" + ArchivePath +
                                                                                    "-8812231_thumb" + size + ".jpg")
                                                                           .toUtf8()));
        }
        // The size asked for tells the two uses apart: 250 gets the thumbnail bytes for the card,
        // 500 the large picture for a focused card.
        FServer->AddRoute(ArchivePath + "-8812231_thumb250.jpg", TFakeRoute{.Body = FThumbJpeg});
        FServer->AddRoute(ArchivePath + "-8812231_thumb500.jpg", TFakeRoute{.Body = FLargeJpeg});
        FServer->AddRoute(DiscogsThumb, TFakeRoute{.Body = FThumbJpeg});
        FServer->AddRoute(DiscogsCover, TFakeRoute{.Body = FLargeJpeg});

        FQueue = std::make_unique<TDownloadQueue>();
        // WaitForQueue compares with an absolute count, so a count left from the test before would
        // end a wait too early or never.
        FAllDone = 0;
        FQueue->SetOnAllDone(this, [this](TDownloadQueue *) { ++FAllDone; });
        FSearch = std::make_unique<TAddMusicSearch>(FGrabber, *FQueue);
        FErrors.clear();
        // Belongs to this search object. A test that replaces FSearch and wants to see its
        // messages has to set OnError again.
        FSearch->OnError = [this](const QString &Message) { FErrors.append(Message); };
    }

    void cleanup()
    {
        // Taken down in the reverse of the order in init(): the search was built on the queue, and
        // the queue may still be talking to the server.
        FSearch.reset();
        FQueue.reset();
        FServer.reset();
        SetTestHostMap({});
        // Done here and not at the end of signedEntry, because a failing QCOMPARE returns early
        // and would leave the German locale to the tests that follow.
        QLocale::setDefault(QLocale::c());
    }

    // Barcode and disc-id searches give the same card, with its thumbnail through the redirect.
    void musicBrainzSearches_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("answer");
        QTest::newRow("barcode") << int(skBarcode) << "/ws/2/release/" << "query=barcode:5099751234529&fmt=json"
                                 << "mb_barcode_search.json";
        // The path is worked out from the same TOC that TOneDiscDrives hands to the search, so
        // this row passes only if the disc was read and its id put into the URL.
        QTest::newRow("disc id") << int(skCD) << "/ws/2/discid/" + DiscIDOfTOC(CarnetsTOC)
                                 << "inc=artist-credits+labels&fmt=json" << "mb_discid.json";
    }
    void musicBrainzSearches()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, answer);
        FServer->AddRoute(path, Json(answer));
        // Barcode and drive are set in both rows; the kind decides which of them the search uses.
        FSearch->Requests.Barcode = "5099751234529";
        FSearch->Requests.Drive = "/dev/sr0";
        TResultTab &tab = SearchedTab(quint8(kind), 1);
        WaitForQueue(1);

        QCOMPARE(RequestsTo(path).size(), 1);
        // Compared still encoded, so the order of the parameters and the plus sign in
        // "artist-credits+labels" have to match too.
        QCOMPARE(QUrl::fromEncoded(RequestsTo(path)[0].Target).query(QUrl::FullyEncoded), query);
        QCOMPARE(tab.Cards.size(), std::size_t(1));
        const TResultCard &card = *tab.Cards[0];
        const TAlbumRelease &release = *card.Release;
        QCOMPARE(card.DataProvider, QString("MusicBrainz"));
        // One comparison for all text fields; both lists have to keep the same order.
        QCOMPARE(QStringList({release.ReleaseId, release.Artist, release.ReleaseTitle, release.ReleaseType,
                              release.Label, release.EAN, release.ASIN, release.ReleaseDate}),
                 QStringList({MBRelease, "Les Échos", "Carnets de route", "CD", "Sony Music France", "5099751234529",
                              "B0001XAR6M", "2004-03-15"}));
        // The search answer alone has to give the number of discs, since no card has been focused
        // and no details were asked for.
        QCOMPARE(release.NumberOfDiscs, 2);
        QVERIFY(release.BuyNowLink.contains("/ASIN/B0001XAR6M/"));
        QCOMPARE(card.Thumbnail.size(), QSize(75, 75));
        // Found at the redirect's target, so the redirect was followed, and just once for the
        // card.
        QCOMPARE(RequestsTo(ArchivePath + "-8812231_thumb250.jpg").size(), 1);
    }

    void artistTargetAndEmptyResult()
    {
        FServer->AddRoute("/ws/2/release/", Json("mb_empty_search.json"));
        FSearch->Requests.Artist = "Les Échos";
        TResultTab &tab = SearchedTab(skArtist, 1);
        WaitForQueue(1);
        QCOMPARE(RequestsTo("/ws/2/release/").size(), 1);
        // Pins the encoding on the wire: the space arrives as "%2B" and É as its two UTF-8 bytes,
        // "%C3%89". The closing "&" makes sure that nothing else follows the name.
        QVERIFY(RequestsTo("/ws/2/release/")[0].Target.contains("query=artist:Les%2B%C3%89chos&"));
        QVERIFY(tab.Cards.empty());
        // An answer without releases is a normal result: no cards and no message.
        QVERIFY(FErrors.isEmpty());
    }

    // Focus: one details request, tracks of both media merged, the large picture once; the
    // stored thumbnail is the large picture brought to LargeWidth x LargeHeight.
    void musicBrainzFocus()
    {
        FServer->AddRoute("/ws/2/release/", Json("mb_barcode_search.json"));
        // The details path is the search path with the id added, so the two routes differ only in
        // their ends.
        FServer->AddRoute("/ws/2/release/" + MBRelease, Json("mb_release_two_media.json"));
        FSearch->Requests.Barcode = "5099751234529";
        TResultTab &tab = SearchedTab(skBarcode, 1);
        WaitForQueue(1);
        const TAlbumRelease *shown = nullptr;
        // Keeps the address and not a copy, so that the test can tell whether the details went
        // into the card's own release or into another object.
        FSearch->OnDetails = [&shown](const TAlbumRelease &Release) { shown = &Release; };
        const qint64 card = tab.Cards.at(0)->Id;
        FSearch->FocusCard(tab.Id, card);
        // One all-done covers both the details and the large picture that the focus asks for, so
        // the total goes from 1 to 2.
        WaitForQueue(2);

        const TAlbumRelease &release = *tab.FindCard(card)->Release;
        QCOMPARE(shown, &release);
        QCOMPARE(RequestsTo("/ws/2/release/" + MBRelease).size(), 1);
        // The second medium starts again at track 1, so the disc number has to travel with each
        // track or "2-1" would clash with "1-1".
        QCOMPARE(TrackLines(release), QStringList({"1-1 Le départ / Les Échos (185)",
                                                   "1-2 Quai n° 9 / Les Échos & Anna Vey (242)",
                                                   "2-1 Le retour (live) / Les Échos (0)"}));
        QCOMPARE(release.Notes, QStringList{"édition limitée"});
        QCOMPARE(RequestsTo(ArchivePath + "-8812231_thumb500.jpg").size(), 1);
        QCOMPARE(GetLargePicture(release)->Data, FLargeJpeg);
        QCOMPARE(GetThumbPicture(release)->Image().size(), QSize(LargeWidth, LargeHeight));
        // The second top-level node holds the discs; the first holds the release's own fields, as
        // signedEntry relies on.
        QCOMPARE(TreeNames(ReleaseDetailsTree(release)[1]), QStringList({"Disc 1", "Disc 2"}));

        const int asked = FServer->Requests().size();
        FSearch->FocusCard(tab.Id, card);
        // Checked before events run again. The server's count alone would prove little here, as a
        // request just queued wouldn't have reached it yet.
        QCOMPARE(FQueue->Count() + FQueue->RunningDownloads(), 0);
        QCOMPARE(FServer->Requests().size(), asked);
    }

    // Discogs: the keys go to the API host only; the two-disc release numbers its tracks per
    // disc and loses the "(2)" of its artist; a 404 gives no cards and no message.
    void discogs()
    {
        FServer->AddRoute("/database/search", Json("discogs_barcode_search.json"));
        FServer->AddRoute("/releases/1834467", Json("discogs_release_two_discs.json"));
        FSearch->Requests.Barcode = "5099751234529";
        // Mask 2 picks the second barcode entry of the shipped definitions, Discogs; changing the
        // order of the entries there would break this test.
        TResultTab &tab = SearchedTab(skBarcode, 2);
        WaitForQueue(1);
        QCOMPARE(tab.Cards.size(), std::size_t(1));
        const qint64 card = tab.Cards[0]->Id;
        QCOMPARE(tab.Cards[0]->Thumbnail.size(), QSize(75, 75));
        FSearch->FocusCard(tab.Id, card);
        WaitForQueue(2);

        const QUrlQuery search(QUrl::fromEncoded(RequestsTo("/database/search").at(0).Target));
        QCOMPARE(search.queryItemValue("barcode"), QString("5099751234529"));
        QCOMPARE(search.queryItemValue("key"), QString("discogs-key"));
        QCOMPARE(search.queryItemValue("secret"), QString("discogs-secret"));
        const QUrlQuery details(QUrl::fromEncoded(RequestsTo("/releases/1834467").at(0).Target));
        QCOMPARE(details.queryItemValue("key"), QString("discogs-key"));
        // The pictures come from i.discogs.com and not from the API host, so neither key nor
        // secret may show up in their URLs.
        for (const QString &picture : {DiscogsThumb, DiscogsCover})
            QVERIFY(!RequestsTo(picture).at(0).Target.contains("discogs-"));

        const TAlbumRelease &release = *tab.FindCard(card)->Release;
        QCOMPARE(release.Artist, QString("Les Échos"));
        QCOMPARE(release.NumberOfDiscs, 2);
        // The second disc counts from 1 again, and a track's own artist (Anna Vey) wins over that
        // of the release.
        QCOMPARE(TrackLines(release), QStringList({"1-1 Le Départ / Les Échos (185)", "1-2 Quai N° 9 / Anna Vey (242)",
                                                   "2-1 Le Retour / Les Échos (0)", "2-2 Les Adieux / Les Échos (310)"}));
        QCOMPARE(GetLargePicture(release)->Data, FLargeJpeg);

        TResultTab &missing = SearchedTab(skBarcode, 2);
        // Takes the place of the recorded answer on the same path. It is set before WaitForQueue
        // lets events run, so the search just started gets the 404.
        FServer->AddRoute("/database/search", TFakeRoute{.Status = 404});
        WaitForQueue(3);
        QVERIFY(missing.Cards.empty());
        QVERIFY(FErrors.isEmpty());
    }

    // A signed entry is accepted by a service that recomputes the signature; "sha256" gives
    // an empty one. The price reads 12.5 whatever the user's decimal separator.
    void signedEntry()
    {
        // German writes 12,50 where the answer has a point, so reading the price by the user's
        // locale would show up here.
        QLocale::setDefault(QLocale(QLocale::German));
        QTemporaryDir folder;
        const QString definitions = folder.filePath("infograbber.xml");
        // The shipped style sheet is tested, but the definitions are the test's own, and the sheet
        // has to lie beside them.
        QFile::copy(GetAppPath() + "InfoGrabber/amazon_search.xsl", folder.filePath("amazon_search.xsl"));
        // "&amp;" because the text goes into XML attributes. The same query is used for the URL
        // and for the text to sign, as a signature holds only if both are equal, timestamp
        // included.
        const QString query = "AWSAccessKeyId=%AMAZON_API_KEY%&amp;ItemId=%BARCODE%&amp;Timestamp=%UTC_TIMESTAMP%";
        QString entries;
        // Two entries that differ only in the case of signmethod. "~10~" stands for a line feed in
        // the text to sign, as the handler's expected text shows. QString::arg fills %1 to %3 and
        // leaves names like %SIGNATURE% for the grabber, as no digit follows their percent sign.
        for (const QString method : {"SHA256", "sha256"})
            entries += QString("<search ServiceName=\"Shop\" url=\"%1/onca/xml?%2&amp;Signature=%SIGNATURE%\" "
                               "Sign=\"GET~10~127.0.0.1~10~/onca/xml~10~%2\" signmethod=\"%3\" "
                               "signprivatekey=\"%AMAZON_API_KEY_PRIVATE%\" Transform=\"amazon_search.xsl\"/>")
                           .arg(FServer->Url(QString()), query, method);
        WriteFileBytes(definitions, QString("<InfoGrabber><Services/><BarcodeSearch>%1</BarcodeSearch></InfoGrabber>")
                                        .arg(entries)
                                        .toUtf8());
        TInfoGrabber grabber;
        grabber.LoadFromFile(definitions);
        FSearch = std::make_unique<TAddMusicSearch>(grabber, *FQueue);

        QStringList verdicts;
        FServer->AddHandler("/onca/xml", [&verdicts](const TFakeRequest &Request) {
            const QByteArray target = Request.Target;
            const QByteArray query = target.mid(target.indexOf('?') + 1);
            // The signature covers the query exactly as sent, still percent-encoded, up to
            // "&Signature=". That separator is 11 characters long, hence the 11 below.
            const QByteArray signedPart = query.left(query.indexOf("&Signature="));
            // Base64 may hold "+", "/" and "=", which travel percent-encoded, so the value is
            // decoded before it is compared.
            const QByteArray sent = QByteArray::fromPercentEncoding(query.mid(query.indexOf("&Signature=") + 11));
            const QByteArray expected =
                QMessageAuthenticationCode::hash("GET\n127.0.0.1\n/onca/xml\n" + signedPart, "amazon-private",
                                                 QCryptographicHash::Sha256)
                    .toBase64();
            // "Timestamp=20" shows that %UTC_TIMESTAMP% was replaced by a date; a signature over
            // the bare name would otherwise pass as well.
            const bool accepted = !sent.isEmpty() && sent == expected && signedPart.contains("Timestamp=20");
            // "unsigned" is kept apart from "refused", so the last check can tell an empty
            // signature from a wrong one.
            verdicts.append(accepted ? "accepted" : sent.isEmpty() ? "unsigned" : "refused");
            return accepted ? TFakeRoute{.Body = TestDataBytes("lookup/amazon_signed_lookup.xml")}
                            : TFakeRoute{.Status = 403};
        });
        FSearch->Requests.Barcode = "0720642442524";
        TResultTab &tab = SearchedTab(skBarcode, 3);
        WaitForQueue(1);
        QCOMPARE(verdicts, QStringList({"accepted", "unsigned"}));
        // Both cards come from the accepted answer; the 403 for the second entry adds none.
        QCOMPARE(tab.Cards.size(), std::size_t(2));
        const TAlbumRelease &release = *tab.Cards[0]->Release;
        QCOMPARE(release.Price, 12.5);
        QCOMPARE(release.Currency, QString("USD"));
        QVERIFY(TreeNames(ReleaseDetailsTree(release)[0]).contains("Price"));
        // Reads the row by its position, so a field added above the price in the details tree
        // moves it. The number 12.5 is stored without regard to the locale, and only this text
        // follows it.
        QCOMPARE(ReleaseDetailsTree(release)[0].Children[6].Value, QString("12,50 USD"));
    }

    // An answer whose card or tab went while it was on its way is dropped; the other card and
    // tab keep what they had.
    void answersForGoneCardsDropped_data()
    {
        QTest::addColumn<bool>("closeTab");
        QTest::newRow("card removed") << false;
        QTest::newRow("tab closed") << true;
    }
    void answersForGoneCardsDropped()
    {
        QFETCH(bool, closeTab);
        FServer->AddRoute("/ws/2/release/", Json("mb_barcode_search.json"));
        FSearch->Requests.Barcode = "5099751234529";
        // Two tabs with the same search, so the same release has a card in each. An answer matched
        // by release id instead of by tab and card would end up in the kept one.
        TResultTab &kept = SearchedTab(skBarcode, 1);
        TResultTab &gone = SearchedTab(skBarcode, 1);
        // Copied now, because closing the tab ends the life of what gone refers to.
        const qint64 goneId = gone.Id;
        WaitForQueue(1);
        QCOMPARE(kept.Cards.size() + gone.Cards.size(), std::size_t(2));
        // The delay of 300 ms keeps the details on their way until long after the card or tab has
        // gone.
        FServer->AddRoute("/ws/2/release/" + MBRelease, Json("mb_release_two_media.json", 300));
        const qint64 goneCard = gone.Cards[0]->Id;
        FSearch->FocusCard(goneId, goneCard);
        if (closeTab)
            FSearch->Tabs.CloseTab(goneId);
        else
            FSearch->Tabs.RemoveCard(goneId, goneCard);
        WaitForQueue(2);
        // The request still goes out and the queue still reports all-done; it is the answer that
        // finds no taker.
        QCOMPARE(RequestsTo("/ws/2/release/" + MBRelease).size(), 1);
        const TAlbumRelease &other = *kept.Cards.at(0)->Release;
        QVERIFY(other.Tracks.empty());
        QVERIFY(GetLargePicture(other) == nullptr);
        // Removing the last card leaves its tab open: two tabs in that row, one after closing.
        QCOMPARE(FSearch->Tabs.Count(), closeTab ? 1 : 2);
        // A search answer for a closed tab makes no cards anywhere.
        FServer->AddRoute("/ws/2/release/", Json("mb_barcode_search.json", 300));
        TResultTab &late = SearchedTab(skBarcode, 1);
        const qint64 lateId = late.Id;
        // Closed right after the search was started, so its delayed answer comes for an id that no
        // tab has any more.
        FSearch->Tabs.CloseTab(lateId);
        WaitForQueue(3);
        QCOMPARE(kept.Cards.size(), std::size_t(1));
        QVERIFY(!FSearch->Tabs.FindTab(lateId));
    }

    // Picture URLs from an answer: the keys only for the template's own host, never to
    // "localhost" for a template on 127.0.0.1 nor into the log; file: is never fetched.
    void pictureURLsFromAnswers()
    {
        QTemporaryDir folder;
        const QString definitions = LocalDefinitions(
            folder, QString("<search ServiceName='Local' url='%1/search?k=%DISCOGS_API_KEY%' Transform='copy.xsl'/>")
                        .arg(FServer->Url(QString())));
        // The same server under another host name. Both addresses reach it, so the difference seen
        // below comes from comparing host names and not from where the request ends up.
        const QString localhost = QString("http://localhost:%1").arg(FServer->Port());
        const QString answer =
            QString("<SearchResults>"
                    "<Release RELEASE_TITLE='own host'><Images><Image type='thumb'>%1/own?k=%DISCOGS_API_KEY%</Image></Images></Release>"
                    "<Release RELEASE_TITLE='other host'><Images><Image type='thumb'>%2/other?k=%DISCOGS_API_KEY%</Image></Images></Release>"
                    "<Release RELEASE_TITLE='file'><Images><Image type='thumb'>file:///etc/hostname</Image></Images></Release>"
                    "</SearchResults>")
                .arg(FServer->Url(QString()), localhost);
        FServer->AddRoute("/search", TFakeRoute{.Body = answer.toUtf8()});
        FServer->AddRoute("/own", TFakeRoute{.Body = FThumbJpeg});
        FServer->AddRoute("/other", TFakeRoute{.Body = FThumbJpeg});
        TInfoGrabber grabber;
        grabber.LoadFromFile(definitions);
        FSearch = std::make_unique<TAddMusicSearch>(grabber, *FQueue);
        // Starts before the search, so the lines written while URLs are built and fetched are all
        // caught.
        TDebugLogCapture log;
        TResultTab &tab = SearchedTab(skBarcode, 1);
        WaitForQueue(1);

        QCOMPARE(tab.Cards.size(), std::size_t(3));
        QCOMPARE(RequestsTo("/own").at(0).Target, QByteArray("/own?k=discogs-key"));
        // For another host the name is replaced by nothing, and the picture is still fetched.
        QCOMPARE(RequestsTo("/other").at(0).Target, QByteArray("/other?k="));
        QVERIFY(!tab.Cards[0]->Thumbnail.isNull());
        QVERIFY(!tab.Cards[1]->Thumbnail.isNull());
        // The card is made even though its picture is refused.
        QVERIFY(tab.Cards[2]->Thumbnail.isNull());
        // One search and two pictures, so nothing was asked for the file: address.
        QCOMPARE(FServer->Requests().size(), 3);
        QVERIFY(log.Lines().join('\n').contains("refused"));
        // The key did travel, in the search and in "/own?k=discogs-key", so its absence here means
        // that it was kept out of the log lines.
        QVERIFY(!log.Lines().join('\n').contains("discogs-key"));
    }

    // A style sheet that fails is reported once; the cards of the other answers stay.
    void failingStyleSheetReported()
    {
        QTemporaryDir folder;
        // Breaks off inside the start tag, so it can't even be read as XML.
        WriteFileBytes(folder.filePath("broken.xsl"), "<xsl:stylesheet version='1.0'");
        const QString definitions =
            LocalDefinitions(folder, QString("<search ServiceName='Good' url='%1/good' Transform='copy.xsl'/>"
                                             "<search ServiceName='Bad' url='%1/bad' Transform='broken.xsl'/>")
                                         .arg(FServer->Url(QString())));
        FServer->AddRoute("/good", TFakeRoute{.Body = "<SearchResults><Release RELEASE_TITLE='kept'/></SearchResults>"});
        // The answer itself is well formed, which leaves the style sheet as the one cause of
        // failure.
        FServer->AddRoute("/bad", TFakeRoute{.Body = "<SearchResults/>"});
        TInfoGrabber grabber;
        grabber.LoadFromFile(definitions);
        FSearch = std::make_unique<TAddMusicSearch>(grabber, *FQueue);
        // The handler set in init() went with the search object just replaced.
        FSearch->OnError = [this](const QString &Message) { FErrors.append(Message); };
        TResultTab &tab = SearchedTab(skBarcode, 3);
        WaitForQueue(1);
        QCOMPARE(tab.Cards.size(), std::size_t(1));
        QCOMPARE(tab.Cards[0]->Release->ReleaseTitle, QString("kept"));
        // Exactly one: the good entry adds no message, and the bad one isn't reported twice.
        QCOMPARE(FErrors.size(), 1);
    }

    // Mask 5 over three entries: the first, then the third, one after the other; all-done once.
    // After Stop the third is never asked.
    void entriesAskedInTurn_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("whole search") << false;
        QTest::newRow("stopped") << true;
    }
    void entriesAskedInTurn()
    {
        QFETCH(bool, stop);
        QTemporaryDir folder;
        QString entries;
        for (int i = 1; i <= 3; ++i)
            entries += QString("<search ServiceName='S%1' url='%2/%1' Transform='copy.xsl'/>").arg(i).arg(FServer->Url(QString()));
        TInfoGrabber grabber;
        grabber.LoadFromFile(LocalDefinitions(folder, entries));
        FSearch = std::make_unique<TAddMusicSearch>(grabber, *FQueue);
        // Set only once SearchedTab has returned. The handlers run later, when events are handled,
        // so "/3" finds it filled.
        TResultTab *tab = nullptr;
        // Stays at -1 if the third entry is never asked, which differs from 0, asked before the
        // first card was there.
        int cardsWhenThirdAsked = -1;
        // Stops the queue from inside the first request, so one download is running and the third
        // entry is still to come.
        FServer->AddHandler("/1", [this, stop](const TFakeRequest &) {
            if (stop)
                FQueue->StopQueue();
            // The 200 ms give a queue that didn't wait its turn time to ask for the third entry
            // too early, when the tab had no card.
            return TFakeRoute{.Body = "<SearchResults><Release RELEASE_TITLE='one'/></SearchResults>", .DelayMs = 200};
        });
        FServer->AddHandler("/3", [&](const TFakeRequest &) {
            cardsWhenThirdAsked = int(tab->Cards.size());
            return TFakeRoute{.Body = "<SearchResults><Release RELEASE_TITLE='three'/></SearchResults>"};
        });
        // 5 is binary 101: the first and third entries, with the second left out.
        tab = &SearchedTab(skBarcode, 5);
        if (stop) {
            QTRY_COMPARE(FQueue->RunningDownloads() + FQueue->Count(), 0);
            // Longer than the 200 ms delay, so a first answer that was still handled after the
            // stop would have made its card by now.
            QTest::qWait(300);
            QCOMPARE(FServer->RequestCount("/3"), 0);
            QVERIFY(tab->Cards.empty());
            return;
        }
        WaitForQueue(1);
        // A little more time, so that a second all-done, say one for each entry, would be counted
        // before the next check.
        QTest::qWait(100);
        QCOMPARE(FAllDone, 1);
        QCOMPARE(cardsWhenThirdAsked, 1); // the first answer was in before the third was asked
        QCOMPARE(FServer->RequestCount("/2"), 0);
        QCOMPARE(tab->Cards.size(), std::size_t(2));
        // The provider's name comes from the ServiceName of the entry that answered, here "S3".
        QCOMPARE(tab->Cards[1]->DataProvider, QString("S3"));
    }

    // Cards handed over after their details came in are stored with their tracks and covers.
    void handedOverReleasesStored()
    {
        FServer->AddRoute("/ws/2/release/", Json("mb_barcode_search.json"));
        FServer->AddRoute("/ws/2/release/" + MBRelease, Json("mb_release_two_media.json"));
        FServer->AddRoute("/database/search", Json("discogs_barcode_search.json"));
        FServer->AddRoute("/releases/1834467", Json("discogs_release_two_discs.json"));
        FSearch->Requests.Barcode = "5099751234529";
        TResultTab &tab = SearchedTab(skBarcode, 3);
        WaitForQueue(1);
        QCOMPARE(tab.Cards.size(), std::size_t(2));
        // Both cards are focused before the queue gets to run, so their details and pictures end
        // in a single all-done.
        for (const auto &card : tab.Cards)
            FSearch->FocusCard(tab.Id, card->Id);
        WaitForQueue(2);
        std::vector<std::unique_ptr<TAlbumRelease>> selected;
        // HandOver gives the release to the caller and takes the card out of the tab, which is
        // what ends this loop. Always taking the front card keeps the order of the tab.
        while (!tab.Cards.empty())
            selected.push_back(FSearch->Tabs.HandOver(tab.Id, tab.Cards.front()->Id));

        TNewCollection collection;
        for (const auto &release : selected) {
            const auto result = collection.Module.AddAlbumRelease(*release);
            QVERIFY2(result.Stored, qPrintable(result.ErrorText));
        }
        QCOMPARE(collection.Count("Releases"), 2);
        // Both releases carry the same picture bytes, yet each has a row of its own.
        QCOMPARE(collection.Count("LargePictures"), 2);
        QCOMPARE(collection.Count("ThumbPictures"), 2);
        // The inner SELECT sorts by ID so that group_concat joins in the order of storing: three
        // MusicBrainz tracks, then four from Discogs.
        QCOMPARE(collection.Scalar("SELECT group_concat(DiscNo || '-' || TrackNo, ' ') FROM "
                                   "(SELECT * FROM Tracks ORDER BY ID)").toString(),
                 QString("1-1 1-2 2-1 1-1 1-2 2-1 2-2"));
        QCOMPARE(collection.Scalar("SELECT group_concat(Artist, '|') FROM (SELECT * FROM Releases ORDER BY ID)").toString(),
                 QString("Les Échos|Les Échos"));
    }
};

KRV_TEST_MAIN(TestAddMusicSearch)
#include "tst_addmusicsearch.moc"
