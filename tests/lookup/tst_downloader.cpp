#include "core/uTypes.h"
#include "lookup/download/uAnswerText.h"
#include "lookup/download/uDownloadProgress.h"
#include "lookup/download/uDownloadTempFiles.h"
#include "lookup/download/uDownloader.h"
#include "lookup/download/uDownloaderThread.h"
#include "support/TDebugLogCapture.h"
#include "support/TFakeWebServer.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QNetworkReply>
#include <QSslKey>
#include <QSslServer>

#include <sys/stat.h>
#include <zlib.h>

using namespace krvtest;

Q_DECLARE_METATYPE(krvtest::TFakeRoute)

namespace {

struct TErrorEvent
{
    quint8 Kind;
    int Code;
    QString Message;
    QThread *Thread = nullptr;
};

// Records the events of one downloader.
struct TEventLog
{
    QList<TDownloadProgress> Progress;
    QList<qint64> FileDone;
    QList<TErrorEvent> Errors;
    QList<QThread *> Threads;

    void Attach(TDownloader &Downloader)
    {
        Downloader.OnProgress = [this](QObject *, const QString &, qint64 TotalSize, qint64 BytesDone,
                                       quint32 Elapsed, qint32 Remaining, quint8 Percent, float Speed, QIODevice *) {
            Progress.append({TotalSize, BytesDone, Elapsed, Remaining, Percent, Speed});
            Threads.append(QThread::currentThread());
        };
        Downloader.OnFileDone = [this](QObject *, const QString &, qint64 ContentLength, QIODevice *) {
            FileDone.append(ContentLength);
            Threads.append(QThread::currentThread());
        };
        Downloader.OnError = [this](QObject *, quint8 Kind, int Code, const QString &Message) {
            Errors.append({Kind, Code, Message, QThread::currentThread()});
            Threads.append(QThread::currentThread());
        };
    }
};

// A certificate for 127.0.0.1 that no authority signed.
const QByteArray SelfSignedCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUZk+Xnr9HfVWXTwKyOaKJDQv3JsIwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNzA2MDUyMFoYDzIxMjYxMTIz
MDYwNTIwWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATg1F418SbcH8ixHxzH03jXBkMvJPNTUw74PlemltFni7yamQLTFZZx
cDzVH0XkvyP/BaHAQcugLEUbdUY/wPi6o2QwYjAdBgNVHQ4EFgQUm965GQ90pCxv
WNE4JKDdfVtAX58wHwYDVR0jBBgwFoAUm965GQ90pCxvWNE4JKDdfVtAX58wDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IAOfCthwmDnisD/0I+AO6266XMli6MNUxl0o8rSOTbYNAiEA1nPrLsvFsKTf1hKn
/8gx8RU9MddssK+Gnd2kGj0Yx7s=
-----END CERTIFICATE-----
)";
const QByteArray SelfSignedKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgkCAM0hryJEix0Q2u
QyJfEk/PTLmS+zQpCwdRNefBAt+hRANCAATg1F418SbcH8ixHxzH03jXBkMvJPNT
Uw74PlemltFni7yamQLTFZZxcDzVH0XkvyP/BaHAQcugLEUbdUY/wPi6
-----END PRIVATE KEY-----
)";

// Data as a raw deflate stream (WindowBits -15) or a zlib stream (15).
QByteArray Deflate(const QByteArray &Data, int WindowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, WindowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(Data.size()))) + 16, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.constData()));
    stream.avail_in = uInt(Data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray Numbers(int Count)
{
    QByteArray data;
    for (int i = 0; data.size() < Count; ++i)
        data += QByteArray::number(i) + ' ';
    return data.left(Count);
}

} // namespace

class TestDownloader : public QObject
{
    Q_OBJECT

    TFakeWebServer *FServer = nullptr;
    QString FFolder;

    QString NewFileName() { return FFolder + QString::number(QRandomGenerator::global()->generate()) + ".bin"; }

private slots:
    void initTestCase()
    {
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        FFolder = DownloadTempFolder();
        QVERIFY(!FFolder.isEmpty());
    }

    void init()
    {
        InetAccess = 1;
        FServer = new TFakeWebServer;
    }

    void cleanup() { delete FServer; }

    void progressArithmetic_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<quint64>("elapsedMs");
        QTest::addColumn<qint64>("bytesDone");
        QTest::addColumn<uint>("elapsed");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("percent");
        QTest::addColumn<float>("speed");
        QTest::newRow("first second: kilobytes so far, nothing remaining")
            << qint64(10240) << qint64(0) << qint64(2048) << quint64(999) << qint64(2048) << 0u << 0 << 20 << 2.0f;
        QTest::newRow("speed per whole second") << qint64(10240) << qint64(0) << qint64(4096) << quint64(2500)
                                                << qint64(4096) << 2u << 3 << 40 << 2.0f;
        QTest::newRow("percent 12.5 rounds to even 12")
            << qint64(8) << qint64(0) << qint64(1) << quint64(0) << qint64(1) << 0u << 0 << 12 << float(1.0 / 1024);
        QTest::newRow("percent 37.5 rounds to even 38")
            << qint64(8) << qint64(0) << qint64(3) << quint64(0) << qint64(3) << 0u << 0 << 38 << float(3.0 / 1024);
        QTest::newRow("remaining 2.5 rounds to even 2, minus elapsed")
            << qint64(1000) << qint64(0) << qint64(400) << quint64(1000) << qint64(400) << 1u << 1 << 40
            << float(400.0 / 1024);
        QTest::newRow("remaining 3.5 rounds to even 4, minus elapsed")
            << qint64(1400) << qint64(0) << qint64(400) << quint64(1000) << qint64(400) << 1u << 3 << 29
            << float(400.0 / 1024);
        QTest::newRow("resumed: bytes done and percent count the whole file")
            << qint64(1000) << qint64(600) << qint64(200) << quint64(0) << qint64(800) << 0u << 0 << 80
            << float(200.0 / 1024);
        QTest::newRow("remaining beyond 32 bits is clamped")
            << (qint64(1) << 40) << qint64(0) << qint64(1) << quint64(100000) << qint64(1) << 100u << 2147483647
            << 0 << float(1.0 / 1024 / 100);
        QTest::newRow("more than announced stays at 100")
            << qint64(100) << qint64(0) << qint64(300) << quint64(0) << qint64(300) << 0u << 0 << 100
            << float(300.0 / 1024);
    }
    void progressArithmetic()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, offset);
        QFETCH(qint64, received);
        QFETCH(quint64, elapsedMs);
        const TDownloadProgress progress = ComputeDownloadProgress(total, offset, received, elapsedMs);
        QCOMPARE(progress.TotalSize, total);
        QTEST(progress.BytesDone, "bytesDone");
        QTEST(uint(progress.ElapsedSeconds), "elapsed");
        QTEST(int(progress.RemainingSeconds), "remaining");
        QTEST(int(progress.Percent), "percent");
        QTEST(progress.SpeedKBs, "speed");
    }

    void responseClasses()
    {
        const QList<QPair<int, int>> table = {{200, 0}, {206, 1}, {301, 2}, {302, 2}, {303, 2}, {304, 4},
                                              {403, 3}, {404, 3}, {204, 4}, {500, 4}, {416, 4}};
        for (const auto &[status, responseClass] : table)
            QCOMPARE(GetResponseClass(status), responseClass);
    }

    void downloadToFileWithProgress()
    {
        const QByteArray body = Numbers(4000);
        TFakeRoute route;
        route.Body = body;
        route.ChunkSize = 1000;
        route.ChunkDelayMs = 20;
        FServer->AddRoute("/file.zip", route);
        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        downloader.SetURL(FServer->Url("/file.zip?key=1"));
        downloader.SetFileName(NewFileName());
        QVERIFY(downloader.DownloadToFile(false));
        QCOMPARE(ReadFileBytes(downloader.GetFileName()), body);
        QVERIFY(log.Errors.isEmpty());
        QCOMPARE(log.FileDone, QList<qint64>{4000});
        QVERIFY(log.Progress.size() >= 2);
        QCOMPARE(log.Progress.last().BytesDone, qint64(4000));
        QCOMPARE(log.Progress.last().TotalSize, qint64(4000));
        QCOMPARE(int(log.Progress.last().Percent), 100);
        QVERIFY(!downloader.IsBusy());
    }

    // A compressed answer is stored decoded; progress and completion count the bytes as sent,
    // against the length the answer announced.
    void compressedTransfers_data()
    {
        QTest::addColumn<TFakeRoute>("route");
        QTest::addColumn<qint64>("sentSize");
        const QByteArray body = Numbers(30000);
        const QByteArray gzip = TFakeWebServer::Gzip(body);
        const QByteArray zlib = Deflate(body, 15);
        const QByteArray raw = Deflate(body, -15);
        QTest::newRow("gzip") << TFakeRoute{.Body = body, .ChunkSize = 500, .ChunkDelayMs = 5,
                                            .Encoding = TFakeEncoding::Gzip}
                              << qint64(gzip.size());
        QTest::newRow("deflate as zlib")
            << TFakeRoute{.Body = zlib, .ChunkSize = 500, .ChunkDelayMs = 5}.Header("Content-Encoding", "deflate")
            << qint64(zlib.size());
        QTest::newRow("deflate without header, byte by byte")
            << TFakeRoute{.Body = raw, .ChunkSize = 1, .ChunkDelayMs = 0}.Header("Content-Encoding", "Deflate")
            << qint64(raw.size());
        QTest::newRow("two gzip members")
            << TFakeRoute{.Body = TFakeWebServer::Gzip(body.left(10000)) + TFakeWebServer::Gzip(body.mid(10000))}
                   .Header("Content-Encoding", "gzip")
            << qint64(TFakeWebServer::Gzip(body.left(10000)).size() + TFakeWebServer::Gzip(body.mid(10000)).size());
    }
    void compressedTransfers()
    {
        QFETCH(TFakeRoute, route);
        QFETCH(qint64, sentSize);
        FServer->AddRoute("/z", route);
        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        downloader.SetURL(FServer->Url("/z"));
        downloader.SetFileName(NewFileName());
        QVERIFY(downloader.DownloadToFile(false));
        QVERIFY(FServer->Requests().last().Header("Accept-Encoding").contains("gzip"));
        QCOMPARE(ReadFileBytes(downloader.GetFileName()), Numbers(30000));
        QVERIFY(log.Errors.isEmpty());
        QCOMPARE(log.FileDone, QList<qint64>{sentSize});
        QVERIFY(!log.Progress.isEmpty());
        QCOMPARE(log.Progress.first().TotalSize, sentSize);
        QCOMPARE(log.Progress.last().BytesDone, sentSize);
        QCOMPARE(int(log.Progress.last().Percent), 100);
    }

    // The range a resumed download asks for, and what it makes of the answer.
    void resume_data()
    {
        QTest::addColumn<bool>("serverRanges");
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<qint64>("firstBytesDone");
        const QByteArray body = Numbers(3000);
        QTest::newRow("206 appends") << true << body.left(1200) << qint64(1200);
        QTest::newRow("200 starts again") << false << body.left(1200) << qint64(0);
        QTest::newRow("200 starts again over a longer old file") << false << QByteArray(5000, '#') << qint64(0);
    }
    void resume()
    {
        QFETCH(bool, serverRanges);
        QFETCH(QByteArray, existing);
        QFETCH(qint64, firstBytesDone);
        const QByteArray body = Numbers(3000);
        TFakeRoute route;
        route.Body = body;
        route.Ranges = serverRanges;
        route.ChunkSize = 1000;
        route.ChunkDelayMs = 10;
        FServer->AddRoute("/big.zip", route);
        const QString fileName = NewFileName();
        WriteFileBytes(fileName, existing);

        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        downloader.SetURL(FServer->Url("/big.zip"));
        downloader.SetFileName(fileName);
        QVERIFY(downloader.DownloadToFile(true));
        QCOMPARE(FServer->Requests().last().Header("Range"), "bytes=" + QByteArray::number(existing.size()) + "-");
        QCOMPARE(ReadFileBytes(fileName), body);
        QVERIFY(!log.Progress.isEmpty());
        QCOMPARE(log.Progress.first().TotalSize, qint64(3000));
        QCOMPARE(log.Progress.last().BytesDone, qint64(3000));
        QVERIFY(log.Progress.first().BytesDone > firstBytesDone);
        QVERIFY(log.Progress.first().BytesDone <= firstBytesDone + 1000);
    }

    void freshDownloadAsksNoRange()
    {
        FServer->AddRoute("/a", TFakeRoute{.Body = "new"});
        const QString fileName = NewFileName();
        WriteFileBytes(fileName, "old contents");
        THTTPDownloader downloader;
        downloader.SetURL(FServer->Url("/a"));
        downloader.SetFileName(fileName);
        QVERIFY(downloader.DownloadToFile(false));
        QVERIFY(!FServer->Requests().last().Headers.contains("range"));
        QCOMPARE(ReadFileBytes(fileName), QByteArray("new"));
    }

    // Only web addresses are fetched: anything else would pass local files or resources off
    // as answers. The refusal is an error event and a log line without the keys.
    void nonWebAddressesRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << "file:///etc/hostname?key=SECRET";
        QTest::newRow("qrc") << "qrc:/sql/NewDatabase.sql";
        QTest::newRow("data") << "data:text/plain,hello";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x";
        QTest::newRow("no host") << "http:///x?sig=SECRET";
        QTest::newRow("no scheme") << "127.0.0.1/x";
        QTest::newRow("empty") << "";
    }
    void nonWebAddressesRefused()
    {
        QFETCH(QString, url);
        TDebugLogCapture debugLog;
        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        downloader.SetURL(url);
        QStringList lines{"stale"};
        QVERIFY(!downloader.DownloadToStrings(lines, -1));
        QVERIFY(lines.isEmpty());
        const QString fileName = NewFileName();
        downloader.SetFileName(fileName);
        QVERIFY(!downloader.DownloadToFile(false));
        QVERIFY(!QFile::exists(fileName));
        QVERIFY(log.FileDone.isEmpty() && log.Progress.isEmpty());
        QCOMPARE(log.Errors.size(), 2);
        for (const TErrorEvent &error : std::as_const(log.Errors)) {
            QCOMPARE(error.Kind, dekFailed);
            QCOMPARE(error.Code, int(QNetworkReply::ProtocolUnknownError));
            QVERIFY2(!error.Message.contains("SECRET"), qPrintable(error.Message));
        }
        const QStringList logLines = debugLog.Lines();
        QCOMPARE(logLines.filter("refused").size(), 2);
        for (const QString &line : logLines)
            QVERIFY2(!line.contains("SECRET"), qPrintable(line));
    }

    // The file download fails at once; the text download asks once more without compression
    // (plainRetry: the server then sends the plain answer), and an answer it still cannot
    // decode is reported as the file download reports it.
    void failures_data()
    {
        QTest::addColumn<TFakeRoute>("route");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("plainRetry");
        QTest::newRow("404") << TFakeRoute{.Status = 404, .Body = "missing"} << 404 << "HTTP/1.1 404 Not Found" << false;
        QTest::newRow("503") << TFakeRoute{.Status = 503} << 503 << "HTTP/1.1 503 Service Unavailable" << false;
        QTest::newRow("dropped connection") << TFakeRoute{.Body = Numbers(5000), .DropAfter = 1000}
                                            << int(QNetworkReply::RemoteHostClosedError) << "Connection closed" << false;
        QTest::newRow("corrupt gzip") << TFakeRoute{.Body = "text", .Encoding = TFakeEncoding::CorruptGzip}
                                      << int(QNetworkReply::UnknownContentError) << "The compressed answer could not be decoded"
                                      << true;
        const QByteArray gzip = TFakeWebServer::Gzip(Numbers(3000));
        QTest::newRow("gzip cut short") << TFakeRoute{.Body = gzip.left(gzip.size() - 12)}.Header("Content-Encoding", "gzip")
                                        << int(QNetworkReply::UnknownContentError) << "The compressed answer could not be decoded"
                                        << false;
        QTest::newRow("gzip growing a thousandfold") << TFakeRoute{.Body = QByteArray(20 << 20, '\0'), .Encoding = TFakeEncoding::Gzip}
                                                     << int(QNetworkReply::UnknownContentError) << "The compressed answer could not be decoded"
                                                     << true;
        QTest::newRow("encoding never offered") << TFakeRoute{.Body = "abc"}.Header("Content-Encoding", "br")
                                                << int(QNetworkReply::UnknownContentError) << "The compressed answer could not be decoded"
                                                << false;
    }
    void failures()
    {
        QFETCH(TFakeRoute, route);
        FServer->AddRoute("/x", route);
        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        downloader.SetURL(FServer->Url("/x"));
        downloader.SetFileName(NewFileName());
        QVERIFY(!downloader.DownloadToFile(false));
        QCOMPARE(log.Errors.size(), 1);
        QCOMPARE(log.Errors[0].Kind, dekFailed);
        QTEST(log.Errors[0].Code, "code");
        QTEST(log.Errors[0].Message, "message");
        QVERIFY(log.FileDone.isEmpty());
        if (route.Status != 200)
            QVERIFY(log.Progress.isEmpty());

        QFETCH(bool, plainRetry);
        THTTPDownloader text;
        TEventLog textLog;
        textLog.Attach(text);
        text.SetURL(FServer->Url("/x"));
        QStringList lines;
        QCOMPARE(text.DownloadToStrings(lines, -1), plainRetry);
        QCOMPARE(textLog.Errors.size(), plainRetry ? 0 : 1);
        if (!plainRetry) {
            QTEST(textLog.Errors[0].Code, "code");
            QTEST(textLog.Errors[0].Message, "message");
        }
    }

    void untrustedCertificateRefused()
    {
        QSslServer server;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(SelfSignedCertificate));
        configuration.setPrivateKey(QSslKey(SelfSignedKey, QSsl::Ec));
        server.setSslConfiguration(configuration);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        downloader.SetURL(QString("https://127.0.0.1:%1/").arg(server.serverPort()));
        QStringList lines;
        QVERIFY(!downloader.DownloadToStrings(lines, -1));
        QCOMPARE(log.Errors.size(), 1);
        QCOMPARE(log.Errors[0].Code, int(QNetworkReply::SslHandshakeFailedError));
    }

    void inactivityTimeOut()
    {
        FServer->AddRoute("/slow", TFakeRoute{.Body = "late", .DelayMs = 3000});
        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        downloader.SetTransferTimeout(150);
        downloader.SetURL(FServer->Url("/slow"));
        QStringList lines;
        QVERIFY(!downloader.DownloadToStrings(lines, -1));
        QCOMPARE(log.Errors.size(), 1);
        QCOMPARE(log.Errors[0].Code, int(QNetworkReply::TimeoutError));
    }

    // A body that keeps trickling never trips the inactivity limit; the deadline ends it.
    void connectionTest()
    {
        FServer->AddRoute("/home", TFakeRoute{.Body = "<html></html>"});
        FServer->AddRoute("/endless", TFakeRoute{.Body = Numbers(100000), .ChunkSize = 10, .ChunkDelayMs = 50});
        const QStringList filesBefore = QDir(DownloadTempFolder()).entryList(QDir::Files);
        ConnectionTestURL = FServer->Url("/home");
        QVERIFY(TestInternetConnection());
        ConnectionTestURL = FServer->Url("/missing");
        QVERIFY(!TestInternetConnection());
        ConnectionTestURL = FServer->Url("/endless");
        ConnectionTestDeadlineMs = 300;
        QVERIFY(!TestInternetConnection());
        QCOMPARE(QDir(DownloadTempFolder()).entryList(QDir::Files), filesBefore);
    }

    void redirectFollowed()
    {
        FServer->AddRoute("/old", TFakeRoute{.Status = 302}.Header("Location", "/new"));
        FServer->AddRoute("/new", TFakeRoute{.Body = "moved here"});
        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        downloader.SetURL(FServer->Url("/old"));
        downloader.SetFileName(NewFileName());
        QVERIFY(downloader.DownloadToFile(false));
        QCOMPARE(ReadFileBytes(downloader.GetFileName()), QByteArray("moved here"));
        QCOMPARE(log.FileDone.size(), 1);
    }

    // A 204 is no failure, but it raises no events.
    void answerOfOtherClassRaisesNoEvents()
    {
        FServer->AddRoute("/nothing", TFakeRoute{.Status = 204});
        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        downloader.SetURL(FServer->Url("/nothing"));
        downloader.SetFileName(NewFileName());
        QVERIFY(downloader.DownloadToFile(false));
        QVERIFY(log.Progress.isEmpty() && log.FileDone.isEmpty() && log.Errors.isEmpty());
    }

    void bodyWithoutLength()
    {
        FServer->AddRoute("/open", TFakeRoute{.Body = "until the end", .NoLength = true});
        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        downloader.SetURL(FServer->Url("/open"));
        downloader.SetFileName(NewFileName());
        QVERIFY(downloader.DownloadToFile(false));
        QCOMPARE(ReadFileBytes(downloader.GetFileName()), QByteArray("until the end"));
        QVERIFY(log.Progress.isEmpty());
        QCOMPARE(log.FileDone, QList<qint64>{-1});
    }

    void textLines_data()
    {
        QTest::addColumn<TFakeRoute>("route");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QStringList>("lines");
        const QString text = QString::fromUtf8("Bj\xc3\xb6rk\r\nSigur R\xc3\xb3s\n");
        QTest::newRow("utf-8 charset") << TFakeRoute{.Body = text.toUtf8()}.Header("Content-Type", "text/plain; charset=utf-8")
                                       << -1 << QStringList{"Björk", "Sigur Rós"};
        QTest::newRow("latin-1 charset") << TFakeRoute{.Body = text.toLatin1()}.Header("Content-Type", "text/xml; charset=ISO-8859-1")
                                         << -1 << QStringList{"Björk", "Sigur Rós"};
        QTest::newRow("utf-8 without charset") << TFakeRoute{.Body = text.toUtf8()} << -1 << QStringList{"Björk", "Sigur Rós"};
        QTest::newRow("invalid utf-8 without charset: default loading")
            << TFakeRoute{.Body = "caf\xe9 \x80"} << -1 << QStringList{QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")};
        QTest::newRow("latin-1 ending in an accent: default loading")
            << TFakeRoute{.Body = "caf\xe9"} << -1 << QStringList{QString::fromUtf8("caf\xc3\xa9")};
        QTest::newRow("utf-8 holding U+FFFD stays utf-8")
            << TFakeRoute{.Body = "caf\xc3\xa9 \xef\xbf\xbd"} << -1 << QStringList{QString::fromUtf8("caf\xc3\xa9 \xef\xbf\xbd")};
        QTest::newRow("code page first") << TFakeRoute{.Body = "\xc4"}.Header("Content-Type", "text/plain; charset=utf-8")
                                         << 1251 << QStringList{QString::fromUtf8("\xd0\x94")};
        QTest::newRow("utf-16 byte-order mark") << TFakeRoute{.Body = QByteArray("\xff\xfe" "a\0\r\0\n\0b\0", 10)}
                                                << -1 << QStringList{"a", "b"};
        QTest::newRow("empty body") << TFakeRoute{} << -1 << QStringList{};
        QTest::newRow("gzip") << TFakeRoute{.Body = "zipped\nlines", .Encoding = TFakeEncoding::Gzip} << -1
                              << QStringList{"zipped", "lines"};
        QTest::newRow("chunked") << TFakeRoute{.Body = "one\rtwo\r\n\r\nfour", .ChunkSize = 3, .Chunked = true} << -1
                                 << QStringList{"one", "two", "", "four"};
    }
    void textLines()
    {
        QFETCH(TFakeRoute, route);
        QFETCH(int, codePage);
        FServer->AddRoute("/t", route);
        THTTPDownloader downloader;
        downloader.SetURL(FServer->Url("/t"));
        QStringList lines{"stale"};
        QVERIFY(downloader.DownloadToStrings(lines, codePage));
        QTEST(lines, "lines");
    }

    void corruptGzipRetriedWithoutCompression()
    {
        FServer->AddRoute("/t", TFakeRoute{.Body = "plain\nanswer", .Encoding = TFakeEncoding::CorruptGzip});
        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        downloader.SetURL(FServer->Url("/t"));
        QStringList lines;
        QVERIFY(downloader.DownloadToStrings(lines, -1));
        QCOMPARE(lines, (QStringList{"plain", "answer"}));
        QVERIFY(log.Errors.isEmpty());
        const QList<TFakeRequest> requests = FServer->Requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[0].Header("Accept-Encoding").contains("gzip"));
        QCOMPARE(requests[1].Header("Accept-Encoding"), QByteArray("identity"));
        // The next request offers compression again.
        QVERIFY(downloader.DownloadToStrings(lines, -1));
        QVERIFY(FServer->Requests()[2].Header("Accept-Encoding").contains("gzip"));
    }

    void cancelIsSticky()
    {
        FServer->AddRoute("/file", TFakeRoute{.Body = Numbers(6000), .ChunkSize = 1000, .ChunkDelayMs = 20});
        THTTPDownloader downloader;
        TEventLog log;
        log.Attach(downloader);
        auto progress = downloader.OnProgress;
        downloader.OnProgress = [&](QObject *Sender, const QString &Type, qint64 Total, qint64 Done, quint32 E,
                                    qint32 R, quint8 P, float S, QIODevice *Stream) {
            progress(Sender, Type, Total, Done, E, R, P, S, Stream);
            downloader.Cancel();
        };
        downloader.SetURL(FServer->Url("/file"));
        downloader.SetFileName(NewFileName());
        QVERIFY(!downloader.DownloadToFile(false));
        QCOMPARE(log.Progress.size(), 1);
        QVERIFY(log.FileDone.isEmpty());
        QVERIFY(log.Errors.size() >= 1);
        QCOMPARE(log.Errors[0].Kind, dekCancelled);
        QCOMPARE(log.Errors[0].Code, 0);
        QVERIFY(log.Errors[0].Message.isEmpty());

        downloader.OnProgress = nullptr;
        QVERIFY(!downloader.DownloadToFile(false));
        downloader.ResetRequest();
        QVERIFY(downloader.DownloadToFile(false));
        QCOMPARE(ReadFileBytes(downloader.GetFileName()), Numbers(6000));
    }

    // Cancel and resume come from another thread; cancelling also ends a pause.
    void pauseResumeAndCancelFromAnotherThread()
    {
        FServer->AddRoute("/file", TFakeRoute{.Body = Numbers(3000), .ChunkSize = 1000, .ChunkDelayMs = 10});
        for (const bool cancel : {false, true}) {
            THTTPDownloader downloader;
            TEventLog log;
            log.Attach(downloader);
            auto progress = downloader.OnProgress;
            downloader.OnProgress = [&](QObject *Sender, const QString &Type, qint64 Total, qint64 Done, quint32 E,
                                        qint32 R, quint8 P, float S, QIODevice *Stream) {
                progress(Sender, Type, Total, Done, E, R, P, S, Stream);
                if (log.Progress.size() == 1) {
                    downloader.Pause();
                    QThread *other = QThread::create([&] {
                        QThread::msleep(100);
                        if (cancel)
                            downloader.Cancel();
                        else
                            downloader.Resume();
                    });
                    connect(other, &QThread::finished, other, &QObject::deleteLater);
                    other->start();
                }
            };
            downloader.SetURL(FServer->Url("/file"));
            downloader.SetFileName(NewFileName());
            QCOMPARE(downloader.DownloadToFile(false), !cancel);
            if (cancel) {
                // The cancel event runs in the cancelling thread.
                QCOMPARE(log.Errors.first().Kind, dekCancelled);
                QVERIFY(log.Errors.first().Thread != QThread::currentThread());
            } else {
                QCOMPARE(ReadFileBytes(downloader.GetFileName()), Numbers(3000));
            }
        }
    }

    void proxyModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("system");
        QTest::addColumn<int>("type");
        QTest::newRow("0 system settings") << 0 << "proxy.lan" << true << 0;
        QTest::newRow("1 direct") << 1 << "proxy.lan" << false << int(QNetworkProxy::NoProxy);
        QTest::newRow("2 manual") << 2 << "proxy.lan" << false << int(QNetworkProxy::HttpProxy);
        QTest::newRow("2 manual without a host") << 2 << " " << false << int(QNetworkProxy::NoProxy);
        QTest::newRow("other values as 0") << 7 << "proxy.lan" << true << 0;
    }
    void proxyModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, host);
        QFETCH(bool, system);
        InetAccess = quint8(mode);
        ProxyHost = host;
        ProxyPort = 3128;
        ProxyUsername = "user";
        ProxyPassword = "pass";
        const THTTPDownloader downloader;
        QCOMPARE(!downloader.Proxy().has_value(), system);
        if (system)
            return;
        QTEST(int(downloader.Proxy()->type()), "type");
        if (downloader.Proxy()->type() == QNetworkProxy::HttpProxy) {
            QCOMPARE(downloader.Proxy()->hostName(), QString("proxy.lan"));
            QCOMPARE(downloader.Proxy()->port(), quint16(3128));
            QCOMPARE(downloader.Proxy()->user(), QString("user"));
            QCOMPARE(downloader.Proxy()->password(), QString("pass"));
        }
    }

    // The fake server plays an authenticating proxy: the request goes through it with the
    // user and password of the settings.
    void manualProxyCarriesCredentials()
    {
        const QByteArray expected = "Basic " + QByteArray("user:pa ss").toBase64();
        FServer->SetFallback([expected](const TFakeRequest &Request) {
            if (Request.Header("Proxy-Authorization") != expected)
                return TFakeRoute{.Status = 407}.Header("Proxy-Authenticate", "Basic realm=\"proxy\"");
            return TFakeRoute{.Body = "via proxy"};
        });
        InetAccess = 2;
        ProxyHost = "127.0.0.1";
        ProxyPort = FServer->Port();
        ProxyUsername = "user";
        ProxyPassword = "pa ss";
        THTTPDownloader downloader;
        downloader.SetURL("http://music.example/search?q=1");
        QStringList lines;
        QVERIFY(downloader.DownloadToStrings(lines, -1));
        QCOMPARE(lines, QStringList{"via proxy"});
        QCOMPARE(FServer->Requests().last().Target, QByteArray("http://music.example/search?q=1"));
    }

    void userAgent()
    {
        FServer->AddRoute("/ua", TFakeRoute{.Body = "ok"});
        THTTPDownloader downloader;
        QStringList lines;
        for (const QString &blank : {QString(), QString("   ")}) {
            downloader.SetUserAgent(blank);
            QVERIFY(std::find(UserAgents.cbegin(), UserAgents.cend(), downloader.UserAgent().toStdString()) !=
                    UserAgents.cend());
        }
        downloader.SetUserAgent(" Korvane Updater ");
        downloader.SetURL(FServer->Url("/ua"));
        QVERIFY(downloader.DownloadToStrings(lines, -1));
        QCOMPARE(FServer->Requests().last().Header("User-Agent"), QByteArray("Korvane Updater"));
        QCOMPARE(downloader.UserAgent(), QString(" Korvane Updater "));
    }

    void cookiesLiveUntilReset()
    {
        FServer->AddRoute("/login", TFakeRoute{.Body = "hi"}.Header("Set-Cookie", "session=abc; Path=/"));
        FServer->AddRoute("/page", TFakeRoute{.Body = "page"});
        THTTPDownloader downloader;
        QStringList lines;
        downloader.SetURL(FServer->Url("/login"));
        QVERIFY(downloader.DownloadToStrings(lines, -1));
        downloader.SetURL(FServer->Url("/page"));
        QVERIFY(downloader.DownloadToStrings(lines, -1));
        QCOMPARE(FServer->Requests().last().Header("Cookie"), QByteArray("session=abc"));
        downloader.ResetRequest();
        QVERIFY(downloader.DownloadToStrings(lines, -1));
        QVERIFY(!FServer->Requests().last().Headers.contains("cookie"));
        THTTPDownloader fresh;
        fresh.SetURL(FServer->Url("/page"));
        QVERIFY(fresh.DownloadToStrings(lines, -1));
        QVERIFY(!FServer->Requests().last().Headers.contains("cookie"));
    }

    // The fake server runs in a thread of its own here, since the main thread waits for events.
    void threadDeliversEventsInMainThread()
    {
        const TThreadedFakeWebServer server([](TFakeWebServer &Server) {
            Server.AddRoute("/file", TFakeRoute{.Body = Numbers(4000), .ChunkSize = 1000, .ChunkDelayMs = 10});
        });

        auto *thread = new TDownloaderThread;
        TEventLog log;
        thread->OnProgress = [&](QObject *Sender, const QString &, qint64 Total, qint64 Done, quint32 E, qint32 R,
                                 quint8 P, float S, QIODevice *) {
            QCOMPARE(Sender, thread);
            log.Progress.append({Total, Done, E, R, P, S});
            log.Threads.append(QThread::currentThread());
        };
        thread->OnFileDone = [&](QObject *, const QString &, qint64 Length, QIODevice *) {
            log.FileDone.append(Length);
            log.Threads.append(QThread::currentThread());
        };
        thread->SetURL(server.Url("/file"));
        thread->SetFileName(NewFileName());
        thread->start();
        // Not a QSignalSpy: finished() is emitted in the ending thread, and a spy records it there.
        QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 5000);
        QCOMPARE(log.FileDone, QList<qint64>{4000});
        QVERIFY(!log.Progress.isEmpty());
        for (QThread *eventThread : std::as_const(log.Threads))
            QCOMPARE(eventThread, QThread::currentThread());
        QCOMPARE(ReadFileBytes(thread->FileName()), Numbers(4000));

        // Asked to terminate: the next progress report cancels; the error arrives here too.
        TEventLog stopped;
        auto *second = new TDownloaderThread;
        second->SetFreeOnTerminate(true);
        second->OnProgress = [&](QObject *, const QString &, qint64, qint64, quint32, qint32, quint8, float, QIODevice *) {
            second->requestInterruption();
        };
        second->OnError = [&](QObject *, quint8 Kind, int, const QString &) {
            stopped.Errors.append({Kind, 0, {}, QThread::currentThread()});
        };
        second->SetURL(server.Url("/file"));
        second->SetFileName(NewFileName());
        QPointer<TDownloaderThread> guard(second);
        second->start();
        QTRY_VERIFY(!guard);
        QVERIFY(!stopped.Errors.isEmpty());
        QCOMPARE(stopped.Errors.first().Kind, dekCancelled);
        QCOMPARE(stopped.Errors.first().Thread, QThread::currentThread());

        delete thread;
    }

    // Deleting a running thread cancels its download and waits for it without a deadlock.
    void deletingRunningThread()
    {
        const TThreadedFakeWebServer server([](TFakeWebServer &Server) {
            Server.AddRoute("/file", TFakeRoute{.Body = Numbers(100000), .ChunkSize = 100, .ChunkDelayMs = 10});
        });
        auto *thread = new TDownloaderThread;
        int events = 0;
        thread->OnProgress = [&](QObject *, const QString &, qint64, qint64, quint32, qint32, quint8, float,
                                 QIODevice *) { ++events; };
        thread->SetURL(server.Url("/file"));
        thread->SetFileName(NewFileName());
        thread->start();
        QTRY_VERIFY(events > 0);
        delete thread;
    }

    void tempFiles()
    {
        const QString folder = DownloadTempFolder();
        struct stat info;
        QCOMPARE(stat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        const QString first = CreateDownloadTempFile(".jpg");
        const QString second = CreateDownloadTempFile(".jpg");
        QVERIFY(QFileInfo::exists(first) && QFileInfo::exists(second));
        QVERIFY(first != second);
        QVERIFY(first.startsWith(folder));
        QVERIFY(QRegularExpression("^[0-9A-F]{8}\\.jpg$").match(QFileInfo(first).fileName()).hasMatch());
        QVERIFY(CreateDownloadTempFile("/../x").isEmpty());
        QFile::remove(first);
        QFile::remove(second);
    }

    void urlFileExtensions_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << "http://img.example/covers/123.jpg" << ".jpg";
        QTest::newRow("query") << "http://img.example/a.png?key=abc&sig=x/y" << ".png";
        QTest::newRow("no extension") << "http://img.example/image?id=5.jpg" << "";
        QTest::newRow("dot in folder") << "http://img.example/v1.2/cover" << "";
        QTest::newRow("too long") << "http://img.example/a.jpegxyz" << "";
        QTest::newRow("not alphanumeric") << "http://img.example/a.j%2Fg" << "";
        QTest::newRow("fragment") << "http://img.example/a.gif#x.exe" << ".gif";
    }
    void urlFileExtensions()
    {
        QFETCH(QString, url);
        QTEST(UrlFileExtension(url), "extension");
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("one break") << "\r\n" << QStringList{""};
        QTest::newRow("mixed breaks") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("final break adds no line") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("empty lines kept") << "a\n\n\nb" << QStringList{"a", "", "", "b"};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QTEST(SplitTextLines(text), "lines");
    }
};

KRV_TEST_MAIN(TestDownloader)
#include "tst_downloader.moc"
