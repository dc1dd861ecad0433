// The online lookup engine end to end, without a window: a search entry of the shipped
// definitions asked through the download queue of a fake service, its answer converted and
// transformed to SearchResults, and the thumbnails of the results fetched and decoded.

#include "core/uFileUtils.h"
#include "core/uMessages.h"
#include "core/uTypes.h"
#include "lookup/download/uAnswerText.h"
#include "lookup/queue/uDownloadQueue.h"
#include "lookup/uInfoGrabber.h"
#include "lookup/uJSONToXML.h"
#include "support/TFakeWebServer.h"
#include "support/TMessageRecorder.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <QXmlStreamReader>

using namespace krvtest;

namespace {

using TPlaceholders = QList<QPair<QString, QString>>;

struct TFoundRelease
{
    QString Id;
    QString Thumb;
};

// The releases of a SearchResults text with the URL of their thumbnail (empty: none).
QList<TFoundRelease> ReleasesOf(const QString &SearchResults)
{
    QList<TFoundRelease> releases;
    QXmlStreamReader reader(SearchResults);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("Release"))
            releases.append({reader.attributes().value("RELEASE_ID").toString(), QString()});
        else if (reader.name() == QLatin1String("Image") && reader.attributes().value("type") == QLatin1String("thumb"))
            releases.last().Thumb = reader.readElementText();
    }
    if (reader.hasError())
        qWarning("SearchResults do not parse: %s", qPrintable(reader.errorString()));
    return releases;
}

// The template as the add-music window fills it, with test values for the placeholders.
QString FillByHand(QString Template, const TPlaceholders &Values)
{
    for (const auto &[name, value] : Values)
        Template.replace('%' + name + '%', value, Qt::CaseInsensitive);
    return Template;
}

// The same URL with the fake server in place of the service's host.
QString OnFakeServer(const QString &URL, const TFakeWebServer &Server)
{
    QUrl url(URL, QUrl::StrictMode);
    url.setScheme("http");
    url.setHost("127.0.0.1");
    url.setPort(Server.Port());
    return url.toString(QUrl::FullyEncoded);
}

constexpr qint64 ResultView = 7;

} // namespace

class TestLookupEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qunsetenv("http_proxy");
        InetAccess = 1; // no proxy: the fake server is local
    }

    void searchThenThumbnails_data()
    {
        QTest::addColumn<int>("searchKind");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("serviceHost");
        QTest::addColumn<TPlaceholders>("placeholders");
        QTest::addColumn<QString>("path");
        QTest::addColumn<TPlaceholders>("query");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("releaseIds");

        QTest::newRow("Discogs barcode")
            << int(skBarcode) << "Discogs" << "api.discogs.com"
            << TPlaceholders{{"BARCODE", "720642442524"}, {"DISCOGS_API_KEY", "test-key"},
                             {"DISCOGS_API_SECRET_KEY", "test-secret"}}
            << "/database/search"
            << TPlaceholders{{"type", "release"}, {"barcode", "720642442524"}, {"key", "test-key"},
                             {"secret", "test-secret"}}
            << "discogs_search.json" << "discogs_search.expected.xml" << QStringList{"367084", "9"};
        QTest::newRow("MusicBrainz release title")
            << int(skRelease) << "MusicBrainz" << "musicbrainz.org"
            << TPlaceholders{{"RELEASE_TITLE", "Nevermind"}}
            << "/ws/2/release/"
            << TPlaceholders{{"query", "release:Nevermind"}, {"fmt", "json"}}
            << "musicbrainz_search.json" << "musicbrainz_search.expected.xml"
            << QStringList{"5b11f4ce-a62d-471e-81fc-a69a8278c7da", "0b6b4ba0-0000-0000-0000-000000000004"};
    }
    void searchThenThumbnails()
    {
        QFETCH(int, searchKind);
        QFETCH(QString, service);
        QFETCH(QString, serviceHost);
        QFETCH(TPlaceholders, placeholders);
        QFETCH(QString, path);
        QFETCH(TPlaceholders, query);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QFETCH(QStringList, releaseIds);

        // The definitions the program reads: the private data folder holds no user copy, so
        // these are the ones shipped beside the executable.
        TInfoGrabber grabber;
        grabber.LoadFromFile();
        QCOMPARE(grabber.DefinitionsFolder(), GetAppPath() + "InfoGrabber/");
        const TInfoGrabberSearch *search = grabber.FindSearchByKind(quint8(searchKind));
        QVERIFY(search);
        const TInfoGrabberServiceAction *entry = search->FindEntryByServiceName(service);
        QVERIFY(entry);
        QVERIFY(entry->JSON && entry->Gzip);

        const QString filled = FillByHand(entry->URL, placeholders);
        QVERIFY2(!filled.contains(QRegularExpression("%[A-Z_]+%")), qPrintable(filled));
        QCOMPARE(QUrl(filled).host(), serviceHost);

        TFakeWebServer server;
        const QByteArray answerBytes = TestDataBytes("lookup/" + answer);
        server.AddRoute(path, TFakeRoute{.Body = answerBytes, .Encoding = TFakeEncoding::Gzip});
        TDownloadQueue queue;
        queue.SetMaxRunning(1);
        int allDone = 0;
        queue.SetOnAllDone(this, [&allDone](TDownloadQueue *) { ++allDone; });
        TMessageRecorder window; // the add-music window

        // The search: the entry itself is the item, as the add-music window passes it.
        const qint64 entryItem = qint64(reinterpret_cast<quintptr>(entry));
        queue.AddDownload(dkText, OnFakeServer(filled, server), entry->Gzip, entry->JSON, WM_APP_SEARCH_RESULTS,
                          &window, entryItem, ResultView);
        queue.StartQueue();
        QTRY_COMPARE(allDone, 1);
        QCoreApplication::sendPostedEvents(&window); // what the download posted before it ended
        const QList<TReceivedMessage> answers = window.Of(WM_APP_SEARCH_RESULTS);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers[0].Item, QString::number(entryItem));
        QCOMPARE(answers[0].View, QString::number(ResultView));
        // Unzipped and turned into XML on the way.
        QCOMPARE(answers[0].Lines, SplitTextLines(JSONBytesToXML(answerBytes)));

        QString searchResults;
        QVERIFY(grabber.TransformAnswer(*entry, JoinTextLines(answers[0].Lines), searchResults));
        QCOMPARE(searchResults, QString::fromUtf8(TestDataBytes("lookup/" + expected)));
        const QList<TFoundRelease> releases = ReleasesOf(searchResults);
        QStringList foundIds;
        for (const TFoundRelease &release : releases)
            foundIds.append(release.Id);
        QCOMPARE(foundIds, releaseIds);

        // One thumbnail per card that names one, the record index as the item; each picture
        // has its own size, so a mix-up of items shows.
        QMap<QString, QByteArray> servedByItem;
        QStringList thumbPaths;
        for (qsizetype index = 0; index < releases.size(); ++index) {
            if (releases[index].Thumb.isEmpty())
                continue;
            const QString url = OnFakeServer(releases[index].Thumb, server);
            const QByteArray jpeg = EncodedImage(QSize(20 + 10 * int(index), 12), Qt::darkCyan, "JPG");
            server.AddRoute(QUrl(url).path(), TFakeRoute{.Body = jpeg});
            servedByItem.insert(QString::number(index), jpeg);
            thumbPaths.append(QUrl(url).path());
            queue.AddDownload(dkPicture, url, entry->Gzip, false, WM_APP_THUMBNAIL, &window, index, ResultView);
        }
        QVERIFY(!servedByItem.isEmpty());
        queue.StartQueue();
        QTRY_COMPARE(allDone, 2);
        QCoreApplication::sendPostedEvents(&window);
        const QList<TReceivedMessage> pictures = window.Of(WM_APP_THUMBNAIL);
        QCOMPARE(pictures.size(), servedByItem.size());
        for (const TReceivedMessage &picture : pictures) {
            QVERIFY2(servedByItem.contains(picture.Item), qPrintable(picture.Item));
            QCOMPARE(picture.Data, servedByItem.value(picture.Item));
            QCOMPARE(picture.Image.size(), QSize(20 + 10 * picture.Item.toInt(), 12));
            QCOMPARE(picture.View, QString::number(ResultView));
        }

        // What was asked: the filled search request, compressed answers welcome, then the
        // thumbnails in the order they were queued.
        const QList<TFakeRequest> requests = server.Requests();
        QCOMPARE(requests.size(), 1 + thumbPaths.size());
        QCOMPARE(requests[0].Method, QByteArray("GET"));
        QCOMPARE(requests[0].Path, path);
        const QUrlQuery asked(QUrl::fromEncoded(requests[0].Target).query());
        QCOMPARE(asked.queryItems(QUrl::FullyDecoded), query);
        QVERIFY(requests[0].Header("Accept-Encoding").contains("gzip"));
        QVERIFY(!requests[0].Header("User-Agent").isEmpty());
        for (qsizetype i = 0; i < thumbPaths.size(); ++i) {
            QCOMPARE(requests[1 + i].Method, QByteArray("GET"));
            QCOMPARE(requests[1 + i].Path, thumbPaths[i]);
        }
    }
};

KRV_TEST_MAIN(TestLookupEngine)
#include "tst_lookupengine.moc"
