/*
 * Checks how a download queue takes in addresses, runs them against a local fake web server, and
 * posts answers and status texts to receiver objects. A typical test sets routes on the server,
 * binds the queue to a recording window, adds downloads, starts the queue and then waits for the
 * all-done counter while the event loop runs. The assertions then read what the recorder and the
 * server logged. Server, queue, window and counter are shared by the test functions and made
 * afresh for each run, so no test depends on an earlier one.
 */
#include "core/uMessages.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "lookup/download/uDownloadTempFiles.h"
#include "lookup/queue/uCustomDownloader.h"
#include "lookup/queue/uDownloadQueue.h"
#include "support/TDebugLogCapture.h"
#include "support/TFakeWebServer.h"
#include "support/TMessageRecorder.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <memory>


using namespace krvtest;

namespace {

// The first line expected of every JSON answer once it has been turned into XML.
const QString XMLDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one, and once per row
// where a slot of the same name ending in _data supplies rows.
class TestDownloadQueue : public QObject
{
    Q_OBJECT

    std::unique_ptr<TFakeWebServer> FServer;
    std::unique_ptr<TDownloadQueue> FQueue;
    std::unique_ptr<TMessageRecorder> FWindow;
    // Counts calls of the all-done handler that Bind sets. Tests wait for it to reach a value,
    // since downloads finish only while the event loop runs, and a value above the expected one
    // reveals a repeated call.
    int FAllDone = 0;

    // The queue bound to FWindow, as the add-music window binds it.
    void Bind(int MaxRunning)
    {
        FQueue->SetWindow(FWindow.get());
        FQueue->SetMaxRunning(MaxRunning);
        // Passing this as the context ties the handler to the test object;
        // onAllDoneNeedsItsContext covers a context that dies first.
        FQueue->SetOnAllDone(this, [this](TDownloadQueue *) { ++FAllDone; });
    }

    // Queues a text download whose result is addressed to FWindow. Item and View are handed back
    // with the result, so a test can tell which request an answer belongs to.
    void AddText(const QString &Path, qint64 Item = 0, qint64 View = 0, bool JSON = false)
    {
        FQueue->AddDownload(dkText, FServer->Url(Path), false, JSON, WM_APP_SEARCH_RESULTS, FWindow.get(), Item,
                            View);
    }

private slots:
    void initTestCase()
    {
        // With a proxy set in the environment, requests meant for the local fake server could be
        // sent elsewhere.
        qunsetenv("http_proxy");
        // The status texts are compared with English literals such as "Downloads left: 5", so the
        // language has to be fixed first.
        QVERIFY(LoadLanguage("English"));
    }

    void init()
    {
        InetAccess = 1;
        FAllDone = 0;
        FServer = std::make_unique<TFakeWebServer>();
        FQueue = std::make_unique<TDownloadQueue>();
        FWindow = std::make_unique<TMessageRecorder>();
    }

    void cleanup()
    {
        // The queue goes first because it holds a plain pointer to the window and may still have a
        // transfer open with the server.
        FQueue.reset();
        FWindow.reset();
        FServer.reset();
    }

    // Panel 1 counts running plus waiting after each start; never more than MaxRunning run.
    void orderAndMaxRunning_data()
    {
        QTest::addColumn<int>("maxRunning");
        QTest::addColumn<QStringList>("leftTexts");
        QTest::newRow("one at a time") << 1
                                       << QStringList{"Downloads left: 5", "Downloads left: 4", "Downloads left: 3",
                                                      "Downloads left: 2", "Downloads left: 1"};
        // The second start happens while the first download still runs: 1 running + 4 waiting = 5,
        // then 2 + 3 = 5. After that each start follows a finish: 2 + 2 = 4, 2 + 1 = 3, 2 + 0 = 2.
        QTest::newRow("two at a time") << 2
                                       << QStringList{"Downloads left: 5", "Downloads left: 5", "Downloads left: 4",
                                                      "Downloads left: 3", "Downloads left: 2"};
        QTest::newRow("three at a time") << 3
                                         << QStringList{"Downloads left: 5", "Downloads left: 5", "Downloads left: 5",
                                                        "Downloads left: 4", "Downloads left: 3"};
    }
    void orderAndMaxRunning()
    {
        QFETCH(int, maxRunning);
        int mostRunning = 0;
        for (int i = 1; i <= 5; ++i)
            FServer->AddHandler(QString("/r%1").arg(i), [&, i](const TFakeRequest &) {
                // Sampled as a request is being served, when its own download counts as running.
                // The 30 ms delay below keeps answers open long enough for downloads to overlap,
                // so the peak can reach the limit.
                mostRunning = std::max(mostRunning, FQueue->RunningDownloads());
                return TFakeRoute{.Body = "answer " + QByteArray::number(i), .DelayMs = 30};
            });
        Bind(maxRunning);
        for (int i = 1; i <= 5; ++i)
            AddText(QString("/r%1").arg(i), i, 100);
        // Count covers the waiting downloads alone; once started, a download moves to
        // RunningDownloads.
        QCOMPARE(FQueue->Count(), 5);
        FQueue->StartQueue();
        QTRY_COMPARE(FAllDone, 1);
        // Equality checks both sides: the limit is not exceeded, and it is also used in full.
        QCOMPARE(mostRunning, maxRunning);
        QCOMPARE(FQueue->RunningDownloads(), 0);
        QCOMPARE(FQueue->Count(), 0);

        QTEST(FWindow->Statuses(1), "leftTexts");
        QCOMPARE(FWindow->Statuses(2), QStringList(5, "Downloading data..."));
        const QList<TReceivedMessage> results = FWindow->Of(WM_APP_SEARCH_RESULTS);
        QCOMPARE(results.size(), 5);
        // With several downloads at once the order of arrival is not fixed, so the exact order is
        // checked only for one at a time.
        if (maxRunning == 1) {
            for (int i = 0; i < 5; ++i) {
                QCOMPARE(FServer->Requests()[i].Path, QString("/r%1").arg(i + 1));
                QCOMPARE(results[i].Lines, QStringList{QString("answer %1").arg(i + 1)});
                QCOMPARE(results[i].Item, QString::number(i + 1));
                QCOMPARE(results[i].View, QString("100"));
            }
        }
        // Leaves time for a mistaken second all-done call to show up.
        QTest::qWait(50);
        QCOMPARE(FAllDone, 1);
    }

    void sameURLWhileWaitingAddsRecipient()
    {
        FServer->AddRoute("/same", TFakeRoute{.Body = "one\ntwo"});
        TMessageRecorder other;
        Bind(1);
        AddText("/same", 1, 10);
        // Kind, JSON flag, message and window all differ from the first request, yet the address
        // is the same and still waiting. The entry therefore keeps the settings of the first call
        // and takes just item 2 and view 20 from this one, which is why both results reach FWindow
        // as text and the other recorder stays empty.
        FQueue->AddDownload(dkPicture, FServer->Url("/same"), false, true, WM_APP_THUMBNAIL, &other, 2, 20);
        QCOMPARE(FQueue->Count(), 1);
        QVERIFY(FQueue->FindByURL(FServer->Url("/same")));
        // Addresses are compared with regard to case.
        QVERIFY(!FQueue->FindByURL(FServer->Url("/Same")));
        FQueue->StartQueue();
        QTRY_COMPARE(FAllDone, 1);
        QCOMPARE(FServer->RequestCount("/same"), 1);
        const QList<TReceivedMessage> results = FWindow->Of(WM_APP_SEARCH_RESULTS);
        QCOMPARE(results.size(), 2);
        QCOMPARE(results[0].Item, QString("1"));
        QCOMPARE(results[0].View, QString("10"));
        QCOMPARE(results[1].Item, QString("2"));
        QCOMPARE(results[1].View, QString("20"));
        QCOMPARE(results[0].Lines, (QStringList{"one", "two"}));
        QCOMPARE(results[1].Lines, results[0].Lines);
        QVERIFY(other.Log->isEmpty());
    }

    void sameURLAfterStartDownloadsAgain()
    {
        FServer->AddRoute("/again", TFakeRoute{.Body = "x", .DelayMs = 50});
        Bind(2);
        AddText("/again", 1);
        FQueue->StartQueue();
        // StartQueue starts the download before it returns, so the address is no longer waiting
        // when it is added again below and gets an entry of its own.
        QCOMPARE(FQueue->RunningDownloads(), 1);
        AddText("/again", 2);
        QCOMPARE(FQueue->Count(), 1);
        FQueue->StartQueue();
        // The first download is still held by its 50 ms delay when the second starts, so the queue
        // runs empty once, after both.
        QTRY_COMPARE(FAllDone, 1);
        QCOMPARE(FServer->RequestCount("/again"), 2);
        QCOMPARE(FWindow->Of(WM_APP_SEARCH_RESULTS).size(), 2);
    }

    // The running download completes its transfer but posts nothing; the waiting ones never run.
    void stopQueue()
    {
        // 2000 bytes in chunks of 500 make four chunks with 30 ms pauses, so the transfer is still
        // under way when the queue is stopped.
        FServer->AddRoute("/slow", TFakeRoute{.Body = QByteArray(2000, 'x'), .ChunkSize = 500, .ChunkDelayMs = 30});
        for (const char *path : {"/w1", "/w2", "/w3"})
            FServer->AddRoute(path, TFakeRoute{.Body = "w"});
        Bind(1);
        for (const char *path : {"/slow", "/w1", "/w2", "/w3"})
            AddText(path);
        FQueue->StartQueue();
        // Waiting for the request to arrive makes sure StopQueue meets a download in mid-transfer.
        QTRY_COMPARE(FServer->RequestCount("/slow"), 1);
        FQueue->StopQueue();
        QCOMPARE(FQueue->Count(), 0);
        QCOMPARE(FQueue->RunningDownloads(), 1);
        // All-done is reported for a stopped queue too, when the running download ends.
        QTRY_COMPARE(FAllDone, 1);
        QCOMPARE(FQueue->RunningDownloads(), 0);
        QCOMPARE(FServer->Requests().size(), 1);
        QVERIFY(FWindow->Of(WM_APP_SEARCH_RESULTS).isEmpty());
        // One status, from the single start: 1 running + 3 waiting = 4.
        QCOMPARE(FWindow->Statuses(1), QStringList{"Downloads left: 4"});

        // Started again, the queue works as before.
        AddText("/w1");
        FQueue->StartQueue();
        QTRY_COMPARE(FAllDone, 2);
        QCOMPARE(FWindow->Of(WM_APP_SEARCH_RESULTS).size(), 1);
    }

    void clearAndEmptyStart()
    {
        Bind(1);
        AddText("/a");
        AddText("/b");
        FQueue->Clear();
        QCOMPARE(FQueue->Count(), 0);
        FQueue->StartQueue();
        QTest::qWait(50);
        QVERIFY(FWindow->Log->isEmpty());
        QVERIFY(FServer->Requests().isEmpty());
        // Starting an empty queue does not count as finishing one, so the handler is not called.
        QCOMPARE(FAllDone, 0);
    }

    void unknownKindQueuesNothing()
    {
        FQueue->AddDownload(2, FServer->Url("/a"), false, false, WM_APP_SEARCH_RESULTS, FWindow.get(), 0, 0);
        QCOMPARE(FQueue->Count(), 0);
    }

    // Failures and unaddressed results post nothing; the download still runs and ends.
    void nothingPosted_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("messageId");
        QTest::addColumn<bool>("hasWindow");
        QTest::newRow("404") << 404 << int(WM_APP_SEARCH_RESULTS) << true;
        QTest::newRow("message 0") << 200 << 0 << true;
        QTest::newRow("no window") << 200 << int(WM_APP_SEARCH_RESULTS) << false;
    }
    void nothingPosted()
    {
        QFETCH(int, status);
        QFETCH(int, messageId);
        QFETCH(bool, hasWindow);
        FServer->AddRoute("/a", TFakeRoute{.Status = status, .Body = "body"});
        Bind(1);
        // The folder may already hold files from elsewhere, so the test compares listings before
        // and after instead of expecting it to be empty.
        const QStringList filesBefore = QDir(DownloadTempFolder()).entryList(QDir::Files);
        FQueue->AddDownload(dkText, FServer->Url("/a"), false, false, messageId, hasWindow ? FWindow.get() : nullptr,
                            0, 0);
        FQueue->StartQueue();
        QTRY_COMPARE(FAllDone, 1);
        QCOMPARE(FServer->RequestCount("/a"), 1);
        QVERIFY(FWindow->Of(WM_APP_SEARCH_RESULTS).isEmpty());
        QCOMPARE(QDir(DownloadTempFolder()).entryList(QDir::Files), filesBefore);
    }

    // Addresses that are not web addresses are refused by the downloader: the queue posts
    // no (empty) result for them and goes on.
    void nonWebAddressesPostNothing()
    {
        FServer->AddRoute("/a", TFakeRoute{.Body = "web"});
        // With a single slot, the web address queued last can run only if each refused one gives
        // its slot back.
        Bind(1);
        FQueue->AddDownload(dkText, "data:text/plain,hello", false, false, WM_APP_SEARCH_RESULTS, FWindow.get(), 1, 0);
        FQueue->AddDownload(dkText, "file:///etc/hostname", false, false, WM_APP_SEARCH_RESULTS, FWindow.get(), 2, 0);
        FQueue->AddDownload(dkPicture, "qrc:/bitmaps/FLAGENGLISH.png", false, false, WM_APP_THUMBNAIL, FWindow.get(),
                            3, 0);
        AddText("/a", 4, 0);
        FQueue->StartQueue();
        QTRY_COMPARE(FAllDone, 1);
        QVERIFY(FWindow->Of(WM_APP_THUMBNAIL).isEmpty());
        const QList<TReceivedMessage> results = FWindow->Of(WM_APP_SEARCH_RESULTS);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].Item, QString("4"));
        QCOMPARE(results[0].Lines, QStringList{"web"});
    }

    // The answer is read as UTF-8 to its last byte: an unfinished sequence there is shown, not dropped.
    void textAnswerKeepsItsEnd()
    {
        // The byte e9 opens a three-byte UTF-8 sequence, but the text ends there, so the decoder
        // yields the replacement character U+FFFD for it.
        FServer->AddRoute("/t", TFakeRoute{.Body = "caf\xc3\xa9\nend\xe9"});
        Bind(1);
        AddText("/t");
        FQueue->StartQueue();
        QTRY_COMPARE(FAllDone, 1);
        const QList<TReceivedMessage> results = FWindow->Of(WM_APP_SEARCH_RESULTS);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].Lines, (QStringList{"café", "end\uFFFD"}));
    }

    // The first result deletes the window: the second, already posted, is dropped with it and
    // never reaches another object; a window gone before its results gets nothing.
    void receiverDeletedBeforeDelivery()
    {
        FServer->AddRoute("/a", TFakeRoute{.Body = "a"});
        FServer->AddRoute("/b", TFakeRoute{.Body = "b", .DelayMs = 50});
        // The recorders write to shared logs, which outlive them and can still be read after the
        // windows are deleted.
        auto log = std::make_shared<QList<TReceivedMessage>>();
        auto *doomed = new TMessageRecorder(log);
        doomed->AfterEach = [](TMessageRecorder *Self) {
            if (!Self->Of(WM_APP_SEARCH_RESULTS).isEmpty())
                delete Self;
        };
        Bind(1);
        FQueue->AddDownload(dkText, FServer->Url("/a"), false, false, WM_APP_SEARCH_RESULTS, doomed, 1, 0);
        // Same address as the waiting entry, so this becomes a second recipient of one answer, and
        // both results are posted together. Item 1 is delivered first and deletes the window while
        // item 2 is still pending; Qt discards events posted to a destroyed object.
        FQueue->AddDownload(dkText, FServer->Url("/a"), false, false, WM_APP_RELEASE_DETAILS, doomed, 2, 0);
        auto goneLog = std::make_shared<QList<TReceivedMessage>>();
        auto *gone = new TMessageRecorder(goneLog);
        FQueue->AddDownload(dkText, FServer->Url("/b"), false, false, WM_APP_SEARCH_RESULTS, gone, 3, 0);
        FQueue->StartQueue();
        // The request has arrived but its answer is held back for 50 ms, so the window disappears
        // between the start and the result.
        QTRY_COMPARE(FServer->RequestCount("/b"), 1);
        delete gone;
        QTRY_COMPARE(FAllDone, 1);
        QTest::qWait(20);
        QCOMPARE(log->size(), 2);  // the status and one result
        QCOMPARE((*log)[1].Item, QString("1"));
        for (const TReceivedMessage &received : std::as_const(*goneLog))
            QCOMPARE(received.Message, int(WM_APP_DOWNLOAD_STATUS));
        // The bound window must not receive the results of the deleted ones in their place.
        for (const TReceivedMessage &received : std::as_const(*FWindow->Log))
            QCOMPARE(received.Message, int(WM_APP_DOWNLOAD_STATUS));
    }

    void onAllDoneNeedsItsContext()
    {
        FServer->AddRoute("/a", TFakeRoute{.Body = "a"});
        auto context = std::make_unique<QObject>();
        int calls = 0;
        FQueue->SetOnAllDone(context.get(), [&calls](TDownloadQueue *) { ++calls; });
        AddText("/a");
        FQueue->StartQueue();
        QTRY_COMPARE(calls, 1);
        context.reset();
        AddText("/a");
        FQueue->StartQueue();
        // The handler can no longer signal the end, so the test watches the running count instead.
        // It is already 1 when StartQueue returns, so this does wait for the download.
        QTRY_COMPARE(FQueue->RunningDownloads(), 0);
        QTest::qWait(20);
        QCOMPARE(calls, 1);
    }

    void jsonAnswersBecomeXML_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("lines");
        // The leading byte order mark is skipped, and the price keeps its spelling: 9.50 does not
        // become 9.5, as it would after a trip through a floating-point number.
        QTest::newRow("valid") << QByteArray("\xef\xbb\xbf{\"title\": \"Caf\xc3\xa9\", \"price\": 9.50}")
                               << QStringList{XMLDeclaration, "<Data><title>Café</title><price>9.50</price></Data>"};
        // Unlike a failed download, an answer that is not JSON still posts a result, with an empty
        // Data element.
        QTest::newRow("not json") << QByteArray("<html>oops</html>") << QStringList{XMLDeclaration, "<Data></Data>"};
    }
    void jsonAnswersBecomeXML()
    {
        QFETCH(QByteArray, body);
        FServer->AddRoute("/search", TFakeRoute{.Body = body}.Header("Content-Type", "application/json"));
        Bind(1);
        AddText("/search?q=abba&key=SECRET", 7, 8, true);
        FQueue->StartQueue();
        QTRY_COMPARE(FAllDone, 1);
        const QList<TReceivedMessage> results = FWindow->Of(WM_APP_SEARCH_RESULTS);
        QCOMPARE(results.size(), 1);
        QTEST(results[0].Lines, "lines");
    }

    // Pictures arrive decoded; keys in their URLs reach neither the status bar nor the log.
    void picturesDecodedAndKeysMasked()
    {
        // The key has to be known before the queue writes its texts, because in the path it is
        // recognised by its value.
        OEMInfo.DISCOGS_API_KEY = "DISCOGSKEY42";
        const QByteArray png = EncodedImage(QSize(3, 2), Qt::red);
        FServer->AddRoute("/DISCOGSKEY42/cover.png", TFakeRoute{.Body = png}.Header("Content-Type", "image/png"));
        FServer->AddRoute("/broken.jpg", TFakeRoute{.Body = "not a picture"});
        TDebugLogCapture log;
        Bind(1);
        const QString url = FServer->Url("/DISCOGSKEY42/cover.png?sig=TOPSECRET&size=2");
        FQueue->AddDownload(dkPicture, url, false, false, WM_APP_THUMBNAIL, FWindow.get(), 4, 5);
        FQueue->AddDownload(dkPicture, FServer->Url("/broken.jpg"), false, false, WM_APP_THUMBNAIL, FWindow.get(), 6, 5);
        FQueue->StartQueue();
        QTRY_COMPARE(FAllDone, 1);
        const QStringList logLines = log.Lines();

        const QList<TReceivedMessage> pictures = FWindow->Of(WM_APP_THUMBNAIL);
        // The file that cannot be decoded posts nothing, so one message remains from two
        // downloads.
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures[0].Item, QString("4"));
        QCOMPARE(pictures[0].Image.size(), QSize(3, 2));
        // The message carries the original encoded bytes along with the decoded image.
        QCOMPARE(pictures[0].Data, png);
        // In the path just the segment holding the key is replaced, while in the query every value
        // is masked, even the harmless size=2.
        const QString masked = FServer->Url("/***/cover.png?sig=***&size=***");
        QCOMPARE(FWindow->Statuses(2).first(), "Downloading image " + masked + "...");
        // The log line has a space before the dots and the status text has none.
        QVERIFY(logLines.filter("Downloading image " + masked + " ...").size() == 1);
        for (const QString &text : FWindow->Statuses(2) + logLines) {
            QVERIFY2(!text.contains("TOPSECRET") && !text.contains("DISCOGSKEY42"), qPrintable(text));
        }
    }

    void globalQueueBelongsToTheApplication()
    {
        TDownloadQueue *queue = GlobalDownloadQueue();
        QVERIFY(queue);
        QCOMPARE(GlobalDownloadQueue(), queue);
        // The application object is the parent and deletes the queue, so callers must not.
        QCOMPARE(queue->parent(), QCoreApplication::instance());
    }
};

// Q_OBJECT is used in a .cpp file here, so the moc output has to be included after the class.
KRV_TEST_MAIN(TestDownloadQueue)
#include "tst_downloadqueue.moc"
