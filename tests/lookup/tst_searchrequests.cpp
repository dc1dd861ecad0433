// Request URLs of the add-music searches: fill order and encoding of the templates, which
// entries a mask asks, signatures, the CD placeholders, details requests and picture URLs
// taken from answers.

#include "core/uObjs.h"
#include "core/uTypes.h"
#include "lookup/search/uSearchRequests.h"
#include "lookup/uCD.h"
#include "lookup/uInfoGrabber.h"
#include "lookup/uSigner.h"
#include "support/TestEnvironment.h"

#include <QUrl>

namespace {

// Builds searches by hand, runs a TRequestBuilder over them and compares the resulting URLs with
// literal text. Tests get their builder from Builder(), which numbers the time stamps T1, T2 and
// so on, and init() sets that count back to zero. One drive object serves the whole class and
// counts its reads, so a test that checks the count has to zero it first. The service keys sit in
// the global OEMInfo, and expected values such as "dk" rest on initTestCase() having filled it.
class TCountingCDDrives : public TCDDrives
{
public:
    int Reads = 0;
    std::optional<TDiscTOC> ReadTOC(const QString &Device) override
    {
        // Counted before the device is looked at, so a failed read counts too; the "no disc" row
        // relies on that.
        ++Reads;
        if (Device != QLatin1String("/dev/sr0"))
            return std::nullopt;
        // The answer is the same on each call, so a test can read the disc itself and work out the
        // expected text from it.
        return TDiscTOC{1, 2, {150, 4650}, 9470};
    }
    QStringList ListDrives() override { return {"/dev/sr0"}; }
    void Eject(const QString &) override {}
};

std::unique_ptr<TInfoGrabberServiceAction> Entry(const QString &Name, const QString &URL)
{
    auto entry = std::make_unique<TInfoGrabberServiceAction>();
    entry->Name = Name;
    entry->URL = URL;
    return entry;
}

// A search whose entry i asks http://service<i>/?q=<Template>.
std::unique_ptr<TInfoGrabberSearch> SearchOf(quint8 Kind, int Entries, const QString &Template)
{
    auto search = std::make_unique<TInfoGrabberSearch>();
    search->Kind = Kind;
    for (int i = 0; i < Entries; ++i)
        search->Add(Entry(QStringLiteral("S%1").arg(i), QStringLiteral("http://service%1/?q=%2").arg(i).arg(Template)));
    return search;
}

} // namespace

class TestSearchRequests : public QObject
{
    Q_OBJECT

    TCountingCDDrives FDrives;
    int FStamps = 0;

    TRequestBuilder Builder()
    {
        TRequestBuilder builder;
        // Each call takes a new number, so a URL shows how often the builder asked for the time.
        // The lambda holds this, so the builder must not outlive the test object.
        builder.Timestamp = [this] { return QStringLiteral("T%1").arg(++FStamps); };
        return builder;
    }

private slots:
    // Qt Test runs this once before the first test. The four values differ, so a key put in the
    // wrong place shows in the comparison.
    void initTestCase()
    {
        OEMInfo.DISCOGS_API_KEY = "dk";
        OEMInfo.DISCOGS_API_SECRET_KEY = "ds";
        OEMInfo.AMAZON_API_KEY = "ak";
        OEMInfo.AMAZON_API_KEY_PRIVATE = "ap";
    }
    // Runs before each data row as well, which is why the row "keys and time stamp" can expect T1
    // wherever it stands in the table.
    void init() { FStamps = 0; }

    void fillTemplate_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("expected");

        // The space ends as %2B, just like a typed plus, and É becomes its two UTF-8 bytes C3 89.
        QTest::newRow("artist encoded") << "" << "Les Échos" << "" << "%ARTIST%" << "Les%2B%C3%89chos";
        // Blanks are not trimmed when filling: two spaces give two %2B.
        QTest::newRow("blank artist as typed") << "" << "  " << "x" << "%ARTIST%/%RELEASE_TITLE%" << "%2B%2B/x";
        QTest::newRow("typed plus") << "" << "a+b*@._-$!'()~&" << "" << "%ARTIST%" << "a%2Bb*@._-$!'()%7E%26";
        // The barcode goes in unencoded, its space included, and placeholder names match in any
        // letter case.
        QTest::newRow("barcode as typed") << "0 7" << "" << "" << "%barcode%" << "0 7";
        // In "~65~126~" the second tilde closes the code 65, so "126~" has no opening tilde left
        // and stays as text. 0 and 256 lie outside the accepted codes and stay untouched.
        QTest::newRow("codes") << "" << "" << "" << "~65~~66~|~65~126~|~0~|~256~|~38~" << "AB|A126~|~0~|~256~|&";
        // Codes are decoded before placeholders are looked up: ~37~ is "%", which makes %BARCODE%,
        // which then becomes 42.
        QTest::newRow("code makes a placeholder") << "42" << "" << "" << "~37~BARCODE~37~" << "42";
        // The reverse order would turn this typed text into "A". Inputs arrive after decoding, and
        // their tildes are encoded as %7E.
        QTest::newRow("codes not applied to inputs") << "" << "~65~" << "" << "%ARTIST%" << "%7E65%7E";
        QTest::newRow("keys and time stamp") << "" << "" << "" << "%Discogs_Api_Key%:%DISCOGS_API_SECRET_KEY%:%AMAZON_API_KEY%:%AMAZON_API_KEY_PRIVATE%:%utc_timestamp%" << "dk:ds:ak:ap:T1";
        // FillPlaceholders alone defines no DISCID, and an undefined name keeps its percent signs.
        QTest::newRow("unknown left") << "" << "" << "" << "%DISCID%" << "%DISCID%";
    }
    void fillTemplate()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(QString, templ);
        QFETCH(QString, expected);
        TRequestBuilder builder = Builder();
        builder.Barcode = barcode;
        builder.Artist = artist;
        builder.ReleaseTitle = title;
        // Has to come after the inputs are set and before FillTemplate, which fills from what is
        // prepared here.
        builder.FillPlaceholders();
        QCOMPARE(builder.FillTemplate(templ), expected);
    }

    void artistReleaseKind_data()
    {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("kind");
        // Blanks around a name do not matter for the choice, and a field of only spaces or tabs
        // counts as not given.
        QTest::newRow("both") << " a " << "b" << int(skReleaseAndArtist);
        QTest::newRow("blank artist") << "  " << "x" << int(skRelease);
        QTest::newRow("artist only") << "a" << "\t" << int(skArtist);
        QTest::newRow("none") << " " << "" << -1;
    }
    void artistReleaseKind()
    {
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(int, kind);
        // No value and the table's -1 are both turned into 255, so one comparison covers the rows
        // with and without a kind.
        QCOMPARE(ChooseArtistReleaseKind(artist, title).value_or(quint8(255)), quint8(kind < 0 ? 255 : kind));
    }

    void maskChoosesEntries_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<quint32>("mask");
        QTest::addColumn<QList<int>>("asked");
        // 5 is binary 101, so bits 0 and 2 choose the entries 0 and 2.
        QTest::newRow("5 of 3") << 3 << quint32(5) << QList<int>{0, 2};
        QTest::newRow("none") << 3 << quint32(0) << QList<int>{};
        QTest::newRow("bits beyond the entries") << 2 << quint32(0xFFFFFFFF) << QList<int>{0, 1};
        // The mask has 32 bits, so the entry with index 32 has no bit of its own; bit 31 chooses
        // index 31 and nothing more.
        QTest::newRow("33rd never") << 33 << quint32(0x80000000) << QList<int>{31};
        QTest::newRow("no section") << -1 << quint32(1) << QList<int>{};
    }
    void maskChoosesEntries()
    {
        QFETCH(int, entries);
        QFETCH(quint32, mask);
        QFETCH(QList<int>, asked);
        // -1 entries stands for a null search. The builder must answer that with an empty list,
        // since the loop below uses search without a check.
        const auto search = entries < 0 ? nullptr : SearchOf(skBarcode, entries, "%BARCODE%");
        TRequestBuilder builder = Builder();
        builder.Barcode = "123";
        QList<int> got;
        for (const TSearchRequest &request : builder.SearchRequests(search.get(), mask, FDrives)) {
            QCOMPARE(request.Entry, search->Items(request.EntryIndex));
            QCOMPARE(request.URL, QStringLiteral("http://service%1/?q=123").arg(request.EntryIndex));
            got.append(request.EntryIndex);
        }
        QCOMPARE(got, asked);
    }

    // The signed text is filled before SIGNATURE, DISCID and TOC exist; URL and signature
    // share one time stamp, the next request takes a new one.
    void signedRequests()
    {
        TInfoGrabberSearch search;
        search.Kind = skBarcode;
        // The two entries differ only in the letter case of the method name.
        for (int i = 0; i < 2; ++i) {
            auto entry = Entry("Shop", "http://shop/?b=%BARCODE%&t=%UTC_TIMESTAMP%&s=%SIGNATURE%");
            // ~10~ is a line feed, so the signed text begins with "GET" on a line of its own.
            entry->Sign = "GET~10~%BARCODE%|%ARTIST%|%AMAZON_API_KEY%|%UTC_TIMESTAMP%|%DISCID%|%SIGNATURE%";
            entry->SignPrivateKey = "%AMAZON_API_KEY_PRIVATE%";
            entry->SignMethod = i == 0 ? "SHA256" : "sha256";
            search.Add(std::move(entry));
        }
        TRequestBuilder builder = Builder();
        builder.Barcode = "42";
        builder.Artist = "a b";
        const auto requests = builder.SearchRequests(&search, 3, FDrives);
        QCOMPARE(requests.size(), std::size_t(2));
        // Computed with the same SignRequest, so the test checks the text, key and method handed
        // to it, not the hash. ARTIST is signed in its encoded form, and the two names not yet
        // defined are signed as they stand.
        const QString signature = SignRequest("GET\n42|a%2Bb|ak|T1|%DISCID%|%SIGNATURE%", "ap", "SHA256");
        // The signature comes back already percent-encoded, with "=" as %3D. Encoding it again
        // while filling the URL would give %253D and fail the next comparison.
        QVERIFY(signature.endsWith("%3D"));
        QCOMPARE(requests[0].URL, "http://shop/?b=42&t=T1&s=" + signature);
        // "sha256" is not taken for "SHA256": the signature is empty, yet the request is still
        // made and uses up the stamp T2.
        QCOMPARE(requests[1].URL, QString("http://shop/?b=42&t=T2&s="));
    }

    // One disc read per search, however many entries ask.
    void cdSearchReadsTheDiscOnce_data()
    {
        QTest::addColumn<QString>("drive");
        QTest::addColumn<int>("reads");
        QTest::addColumn<bool>("disc");
        QTest::newRow("disc") << "/dev/sr0" << 1 << true;
        // A failed read is not tried again for the other two entries. DISCID and TOC are then
        // empty rather than undefined, which leaves just the "|".
        QTest::newRow("no disc") << "/dev/sr1" << 1 << false;
        QTest::newRow("no drive") << "" << 0 << false;
    }
    void cdSearchReadsTheDiscOnce()
    {
        QFETCH(QString, drive);
        QFETCH(int, reads);
        QFETCH(bool, disc);
        const TDiscTOC toc = *FDrives.ReadTOC("/dev/sr0");
        const QString filled = disc ? DiscIDOfTOC(toc) + '|' + TOCText(toc) : QString("|");
        // Guards the expectation itself: were both texts empty, the row with a disc would look the
        // same as the rows without.
        QVERIFY(filled.size() > 20 || !disc);
        const auto search = SearchOf(skCD, 3, "%DISCID%|%TOC%");
        TRequestBuilder builder = Builder();
        builder.Drive = drive;
        // The read made above for the expected text has been counted too and must not be mixed
        // with the builder's own.
        FDrives.Reads = 0;
        // Mask 7 is binary 111 and asks all three entries.
        const auto requests = builder.SearchRequests(search.get(), 7, FDrives);
        QCOMPARE(FDrives.Reads, reads);
        QCOMPARE(requests.size(), std::size_t(3));
        for (const TSearchRequest &request : requests)
            QCOMPARE(request.URL.section("?q=", 1), filled);
    }

    // One stray "%" must not make QUrl re-encode the others.
    void urlsSentAsFilled_data()
    {
        QTest::addColumn<QString>("filled");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("clean") << "http://h/?a=Les%2B%C3%89chos" << "http://h/?a=Les%2B%C3%89chos";
        QTest::newRow("stray") << "http://h/?a=x%2By&d=%DISCID%&p=100%" << "http://h/?a=x%2By&d=%25DISCID%25&p=100%25";
        QTest::newRow("short") << "http://h/?a=%2" << "http://h/?a=%252";
    }
    void urlsSentAsFilled()
    {
        QFETCH(QString, filled);
        QFETCH(QString, escaped);
        QCOMPARE(EscapeStrayPercents(filled), escaped);
        QCOMPARE(QUrl(escaped).toString(QUrl::FullyEncoded), escaped);
    }

    // Ids and names from answers are encoded, and a placeholder named in one is not filled.
    void detailsRequest()
    {
        TAlbumRelease release;
        // Here a space becomes %20, unlike the %2B of typed search words. The key name inside the
        // id has its percent signs encoded, while the template's own placeholder is filled with
        // "dk".
        release.ReleaseId = "1 2&x=%DISCOGS_API_KEY%";
        release.ArtistId = "a/b?~65~";
        release.Artist = "Les Échos";
        TInfoGrabberServiceAction action;
        action.URL = "https://api.example/r/%RELEASE_ID%?a=%ARTIST_ID%&n=%ARTIST%&k=%DISCOGS_API_KEY%";
        TRequestBuilder builder = Builder();
        // The artist of the release must win over the one typed for the search.
        builder.Artist = "typed";
        QCOMPARE(builder.DetailsRequestURL(action, release),
                 QString("https://api.example/r/1%202%26x%3D%25DISCOGS_API_KEY%25?a=a%2Fb%3F%7E65%7E&n=Les%20%C3%89chos&k=dk"));
    }

    void keysOnlyForTheTemplatesHost_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("expected");
        const QString api = "https://api.discogs.com/releases/%RELEASE_ID%?key=%DISCOGS_API_KEY%";
        // Hosts are compared without regard to letter case, but the URL keeps its own spelling.
        QTest::newRow("same host") << "https://API.discogs.com/i?k=%DISCOGS_API_KEY%" << api
                                   << "https://API.discogs.com/i?k=dk";
        // A sibling host under the same domain is a different host, and the placeholder is emptied
        // rather than left in.
        QTest::newRow("other host") << "https://i.discogs.com/i?k=%DISCOGS_API_KEY%" << api << "https://i.discogs.com/i?k=";
        // Names are compared as text, so two names of the same machine do not match.
        QTest::newRow("localhost for 127.0.0.1") << "http://localhost:8/p?k=%AMAZON_API_KEY_PRIVATE%"
                                                 << "http://127.0.0.1:8/s" << "http://localhost:8/p?k=";
        // A placeholder inside the host gets no key, even though the host without it equals the
        // template's.
        QTest::newRow("key in the host") << "https://api.discogs.com%DISCOGS_API_KEY%/x" << api
                                         << "https://api.discogs.com/x";
    }
    void keysOnlyForTheTemplatesHost()
    {
        QFETCH(QString, url);
        QFETCH(QString, templ);
        QFETCH(QString, expected);
        TRequestBuilder builder = Builder();
        QCOMPARE(builder.AnswerURL(url, templ), expected);
    }
};

KRV_TEST_MAIN(TestSearchRequests)
#include "tst_searchrequests.moc"
