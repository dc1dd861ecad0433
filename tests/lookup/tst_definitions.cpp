#include "lookup/uInfoGrabber.h"
#include "core/uFileUtils.h"
#include "core/uTypes.h"
#include "lookup/search/uSearchResults.h"
#include "lookup/uJSONToXML.h"
#include "support/TDebugLogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

QString ShippedDefinitions()
{
    return GetAppPath() + "InfoGrabber/infograbber.xml";
}

// A recorded-style answer as the add-music window handles it: turned into XML when the
// service answers in JSON, then through the shipped style sheet of the service's barcode
// search or of its details request.
QString ThroughShippedSheet(const QString &Service, bool Details, const QString &Answer)
{
    TInfoGrabber grabber;
    grabber.LoadFromFile(ShippedDefinitions());
    const TInfoGrabberServiceAction *action = Details
        ? grabber.Services.FindServiceByName(Service)->FindActionByKind(akGetRelease)
        : grabber.FindSearchByKind(skBarcode)->FindEntryByServiceName(Service);
    if (!action)
        return {};
    const QByteArray bytes = krvtest::TestDataBytes("lookup/" + Answer);
    const QString text = action->JSON ? JSONBytesToXML(bytes) : QString::fromUtf8(bytes);
    QString output;
    grabber.TransformAnswer(*action, text, output);
    return output;
}

// What the collection stores of a found release: "date / year / artist / label / country".
QString StoredFields(const TAlbumRelease &Release)
{
    return QStringList{Release.ReleaseDate, QString::number(Release.ReleaseYear), Release.Artist, Release.Label,
                       Release.Country}
        .join(" / ");
}

// "disc-number title (seconds)" per track.
QStringList TrackLines(const TAlbumRelease &Release)
{
    QStringList lines;
    for (const auto &track : Release.Tracks)
        lines.append(QString("%1-%2 %3 (%4)").arg(track->DiscNo).arg(track->TrackNo).arg(track->TrackTitle).arg(track->DurationSec));
    return lines;
}

} // namespace

class TestDefinitions : public QObject
{
    Q_OBJECT
    krvtest::TDebugLogCapture FLog; // every test runs in debug mode

private slots:
    void cleanup()
    {
        QDir(UserInfoGrabberFolder()).removeRecursively();
        FLog.Clear();
    }

    void readsServicesAndActions()
    {
        TInfoGrabber grabber;
        grabber.LoadFromFile(krvtest::TestDataPath("lookup/definitions_cases.xml"));
        const TInfoGrabberServices &services = grabber.Services;
        QCOMPARE(services.Count(), 4);

        const TInfoGrabberService *first = services.Items(0);
        QCOMPARE(first->Name, "First");
        QCOMPARE(first->DisplayName, "First");
        QList<int> kinds;
        for (int i = 0; i < first->Count(); ++i)
            kinds << first->Items(i)->Kind;
        QCOMPARE(kinds, QList<int>({akSearch, akGetRelease, akGetRelease, akGetLyrics, akGetTrack, akSearch}));
        const TInfoGrabberServiceAction *action = first->Items(0);
        QCOMPARE(action->Name, "s0");
        QCOMPARE(action->URL, "http://a/%BARCODE%");
        QCOMPARE(action->Transform, "a.xsl");
        QVERIFY(action->Gzip && action->JSON);
        QCOMPARE(action->Method, "POST");
        QCOMPARE(action->Sign, "S");
        QCOMPARE(action->SignMethod, "SHA256");
        QCOMPARE(action->SignPrivateKey, "K");
        const TInfoGrabberServiceAction *details = first->FindActionByKind(akGetRelease);
        QCOMPARE(details, first->Items(1));
        QCOMPARE(details->Name, "details1");
        QVERIFY2(!details->JSON, "only \"true\" in any letter case is true");
        QVERIFY2(!details->NeedToDownloadExtraInfo, "not read for actions");
        QCOMPARE(first->FindActionByKind(akGetLyrics)->Name, "lyrics");

        QCOMPARE(services.Items(1)->Name, QString::fromUtf8("Caf\xc3\xa9"));
        QCOMPARE(services.Items(1)->DisplayName, QString::fromUtf8("Caf\xc3\xa9"));
        QCOMPARE(services.Items(2)->Name, "");
        QCOMPARE(services.Items(2)->DisplayName, "Only display");
        QCOMPARE(services.Items(3)->DisplayName, "Duplicate");
        QCOMPARE(services.FindServiceByName("First"), first);
        QCOMPARE(services.FindServiceByName("first"), nullptr);
        QCOMPARE(services.FindServiceByName("Nobody"), nullptr);
    }

    void readsSearchSections()
    {
        TInfoGrabber grabber;
        grabber.LoadFromFile(krvtest::TestDataPath("lookup/definitions_cases.xml"));
        QCOMPARE(grabber.Count(), 3);
        QCOMPARE(grabber.Items(0)->Kind, skBarcode);
        QCOMPARE(grabber.Items(1)->Kind, skRelease);
        QCOMPARE(grabber.Items(2)->Kind, skCD);
        QCOMPARE(grabber.FindSearchByKind(skArtist), nullptr);
        QCOMPARE(grabber.FindSearchByKind(skReleaseAndArtist), nullptr);
        QCOMPARE(grabber.FindSearchByKind(skCD)->Count(), 0);

        const TInfoGrabberSearch *barcode = grabber.FindSearchByKind(skBarcode);
        QCOMPARE(barcode->Count(), 2);
        const TInfoGrabberServiceAction *entry = barcode->Items(0);
        QCOMPARE(entry->Name, "First");
        QCOMPARE(entry->URL, "u1");
        QCOMPARE(entry->Kind, akSearch);
        QVERIFY(entry->NeedToDownloadExtraInfo);
        QVERIFY2(!entry->Gzip, "\"1\" is false");
        QVERIFY(!barcode->Items(1)->NeedToDownloadExtraInfo);
        QVERIFY(barcode->Items(1)->JSON);
        QCOMPARE(barcode->FindEntryByServiceName(QString::fromUtf8("Caf\xc3\xa9")), barcode->Items(1));
        QCOMPARE(barcode->FindEntryByServiceName("first"), nullptr);
    }

    void documentElementAsServicesSection()
    {
        const QString fileName = QDir::tempPath() + "/services-root.xml";
        krvtest::WriteFileBytes(fileName, "<services><service name=\"A\"><GETRELEASE name=\"A\"/></service>"
                                "<cdsearch><search ServiceName=\"A\"/></cdsearch></services>");
        TInfoGrabber grabber;
        grabber.LoadFromFile(fileName);
        QCOMPARE(grabber.Services.Count(), 1);
        QCOMPARE(grabber.Services.Items(0)->FindActionByKind(akGetRelease)->Name, "A");
        QCOMPARE(grabber.Count(), 1);
        QCOMPARE(grabber.FindSearchByKind(skCD)->Items(0)->Name, "A");
    }

    void unreadableFileThrows_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not well-formed") << QByteArray("<Root><Services></Root>");
        QTest::newRow("not XML") << QByteArray("{\"Services\":[]}");
    }
    void unreadableFileThrows()
    {
        QFETCH(QByteArray, content);
        const QString fileName = QDir::tempPath() + "/broken.xml";
        QFile::remove(fileName);
        if (!content.isEmpty())
            krvtest::WriteFileBytes(fileName, content);
        TInfoGrabber grabber;
        QVERIFY_THROWS_EXCEPTION(EInfoGrabberError, grabber.LoadFromFile(fileName));
        QCOMPARE(grabber.Count(), 0);
        QCOMPARE(grabber.Services.Count(), 0);
        QCOMPARE(grabber.DefinitionsFolder(), QString());
    }

    // An updated copy under the user's data folder wins over the shipped one, with its own
    // style sheets.
    void userCopyPreferred()
    {
        QCOMPARE(InfoGrabberFileName(), ShippedDefinitions());
        const QString userFolder = UserInfoGrabberFolder();
        QVERIFY(userFolder.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        krvtest::WriteFileBytes(userFolder + "infograbber.xml",
                                "<r><BarcodeSearch><search ServiceName=\"Mine\" Transform=\"musicbrainz_search.xsl\"/>"
                                "</BarcodeSearch></r>");
        krvtest::WriteFileBytes(userFolder + "musicbrainz_search.xsl",
                                "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                "<xsl:template match=\"/\"><SearchResults updated=\"yes\"/></xsl:template></xsl:stylesheet>");
        QCOMPARE(InfoGrabberFileName(), userFolder + "infograbber.xml");

        TInfoGrabber grabber;
        grabber.LoadFromFile();
        QCOMPARE(grabber.DefinitionsFolder(), userFolder);
        const TInfoGrabberServiceAction *entry = grabber.FindSearchByKind(skBarcode)->Items(0);
        QCOMPARE(entry->Name, "Mine");
        QString output;
        QVERIFY(grabber.TransformAnswer(*entry, "<Data/>", output));
        QVERIFY2(output.contains("<SearchResults updated=\"yes\"/>"), qPrintable(output));
    }

    void transformNames_data()
    {
        QTest::addColumn<QString>("transform");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain name") << "sheet.xsl" << true;
        QTest::newRow("parent folder") << "../secret.xsl" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("sub-folder") << "sub/sheet.xsl" << false;
        QTest::newRow("backslash") << "sub\\sheet.xsl" << false;
        QTest::newRow("dot dot alone") << ".." << false;
        QTest::newRow("dot dot inside") << "a..b.xsl" << false;
        QTest::newRow("empty") << "" << false;
    }
    void transformNames()
    {
        QFETCH(QString, transform);
        QFETCH(bool, accepted);
        const QString folder = QDir::tempPath() + "/defs/";
        krvtest::WriteFileBytes(folder + "infograbber.xml", "<r/>");
        krvtest::WriteFileBytes(folder + "sheet.xsl",
                                "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                "<xsl:template match=\"/\"><SearchResults/></xsl:template></xsl:stylesheet>");
        TInfoGrabber grabber;
        grabber.LoadFromFile(folder + "infograbber.xml");
        QCOMPARE(grabber.StyleSheetFileName(transform), accepted ? folder + transform : QString());

        TInfoGrabberServiceAction entry;
        entry.Transform = transform;
        QString output = "untouched";
        FLog.Clear();
        QCOMPARE(grabber.TransformAnswer(entry, "<Data/>", output), accepted);
        if (accepted) {
            QVERIFY(output.contains("<SearchResults/>"));
        } else {
            QCOMPARE(output, "untouched");
            const QStringList lines = FLog.Lines();
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].contains("refused") && lines[0].contains("\"" + transform + "\""),
                     qPrintable(lines[0]));
        }
    }

    void missingStyleSheetThrows()
    {
        TInfoGrabber grabber;
        grabber.LoadFromFile(ShippedDefinitions());
        TInfoGrabberServiceAction entry;
        entry.Transform = "no-such-sheet.xsl";
        QString output;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, grabber.TransformAnswer(entry, "<Data/>", output));
    }

    void shippedDefinitions()
    {
        TInfoGrabber grabber;
        grabber.LoadFromFile(ShippedDefinitions());
        QCOMPARE(grabber.Services.Count(), 3);
        QCOMPARE(grabber.Count(), 5);
        for (const quint8 kind : {skBarcode, skArtist, skRelease, skReleaseAndArtist, skCD}) {
            const TInfoGrabberSearch *search = grabber.FindSearchByKind(kind);
            QVERIFY(search && search->Count() > 0);
            for (int i = 0; i < search->Count(); ++i) {
                const TInfoGrabberServiceAction *entry = search->Items(i);
                // Same service at the same position in every section: one mask serves them.
                QCOMPARE(entry->Name, grabber.Services.Items(i)->Name);
                QVERIFY(QFile::exists(grabber.StyleSheetFileName(entry->Transform)));
                QVERIFY(entry->URL.startsWith("https://"));
                if (!entry->SignMethod.isEmpty()) {
                    QCOMPARE(entry->SignMethod, "SHA256");
                    QVERIFY(entry->URL.contains("%SIGNATURE%"));
                    QVERIFY(entry->Sign.contains("%UTC_TIMESTAMP%") && entry->URL.contains("%UTC_TIMESTAMP%"));
                }
            }
        }
    }

    // The shipped style sheets turn recorded-style answers into the result format.
    void shippedStyleSheets_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("details");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("MusicBrainz search") << "MusicBrainz" << false << "musicbrainz_search.json" << "musicbrainz_search.expected.xml";
        QTest::newRow("MusicBrainz details") << "MusicBrainz" << true << "musicbrainz_release.json" << "musicbrainz_release.expected.xml";
        QTest::newRow("Discogs search") << "Discogs" << false << "discogs_search.json" << "discogs_search.expected.xml";
        QTest::newRow("Discogs details") << "Discogs" << true << "discogs_release.json" << "discogs_release.expected.xml";
        QTest::newRow("Discogs movements") << "Discogs" << true << "discogs_release_movements.json"
                                           << "discogs_release_movements.expected.xml";
        QTest::newRow("Amazon look-up") << "Amazon" << false << "amazon_lookup.xml" << "amazon_lookup.expected.xml";
    }
    void shippedStyleSheets()
    {
        QFETCH(QString, service);
        QFETCH(bool, details);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        TInfoGrabber grabber;
        grabber.LoadFromFile(ShippedDefinitions());
        QCOMPARE(ThroughShippedSheet(service, details, answer),
                 QString::fromUtf8(krvtest::TestDataBytes("lookup/" + expected)));
    }

    // Answers in the forms both services commonly give keep their data all the way into the
    // release: partial dates keep the year, long tracks their length, discs their number,
    // artists their joins, labels and countries their values.
    void answerFormsReachTheRelease_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("details");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("releases");
        QTest::addColumn<QStringList>("tracks"); // of the first release

        QTest::newRow("Discogs details: month without day, CD discs, hours, comma join, country name")
            << "Discogs" << true << "discogs_release_month_cd_discs.json"
            << QStringList{"1999 / 1999 / Dahlbäck, Sigur Rós / Kompakt / SE"}
            << QStringList{"1-1 Long Night (3723)", "1-2 Short (245)", "2-1 Longer Night (36000)"};
        QTest::newRow("Discogs details: year alone, vinyl sides, Feat. join, UK")
            << "Discogs" << true << "discogs_release_year_vinyl.json"
            << QStringList{"1987 / 1987 / Anna Vey Feat. Les Échos / Side Records / GB"}
            << QStringList{"1-1 One (180)", "1-2 Two (210)", "1-3 Three (0)", "2-1 Suite: Part 1 (120)",
                           "2-2 Suite: Part 2 (130)", "2-3 Last (3661)"};
        QTest::newRow("Discogs details: no release date, word joins, region")
            << "Discogs" << true << "discogs_release_region.json"
            << QStringList{"2004 / 2004 / Nirvana & Guest vs. Other / DGC / "}
            << QStringList{"1-1 First (120)", "1-2 Second (121)", "2-1 Third (3723)"};
        QTest::newRow("Discogs search: label as one text or a list, country names")
            << "Discogs" << false << "discogs_search_forms.json"
            << QStringList{"1999 / 1999 / Dahlbäck, Sigur Rós / Kompakt / SE",
                           "1987 / 1987 / Anna Vey Feat. Les Échos / Side Records / GB",
                           " / 0 / Nirvana & Guest vs. Other /  / "}
            << QStringList{};
        QTest::newRow("MusicBrainz details: month")
            << "MusicBrainz" << true << "musicbrainz_release_month.json"
            << QStringList{"1999 / 1999 / Dahlbäck, Sigur Rós / Kompakt / SE"}
            << QStringList{"1-1 Long Night (3723)", "2-1 Longer Night (36000)"};
        QTest::newRow("MusicBrainz search: month, year, a day the month lacks")
            << "MusicBrainz" << false << "musicbrainz_search_partial_dates.json"
            << QStringList{"1999 / 1999 / Dahlbäck, Sigur Rós / Kompakt / SE",
                           "1987 / 1987 / Anna Vey feat. Les Échos / Side Records / GB", "1999 / 1999 / Nirvana /  / "}
            << QStringList{};
    }
    void answerFormsReachTheRelease()
    {
        QFETCH(QString, service);
        QFETCH(bool, details);
        QFETCH(QString, answer);
        QFETCH(QStringList, releases);
        QFETCH(QStringList, tracks);
        const QString output = ThroughShippedSheet(service, details, answer);
        QVERIFY(!output.isEmpty());
        std::vector<std::unique_ptr<TAlbumRelease>> read;
        if (details) {
            read.push_back(std::make_unique<TAlbumRelease>());
            QVERIFY(ParseReleaseDetails(output, *read.back()));
        } else {
            read = ParseSearchResults(output, service);
        }
        QStringList stored;
        for (const auto &release : read)
            stored.append(StoredFields(*release));
        QCOMPARE(stored, releases);
        QCOMPARE(TrackLines(*read.at(0)), tracks);
    }
};

KRV_TEST_MAIN(TestDefinitions)
#include "tst_definitions.moc"
