/*
 * Runs an HTTP request and blocks its caller in a local event loop until the reply ends.
 * DownloadToFile and DownloadToStrings check the address, prepare a target stream and call
 * DoRequest, which lets a TRequestRun pump the arriving bytes through the inflater into that
 * stream. The run calls WorkBegin and Work on the way; DoRequest then calls WorkEnd or reports the
 * error. Cancel, Pause and Resume act through flags that the pump reads, and Cancel and Resume
 * also wake it. A cancelled downloader needs ResetRequest before its next request.
 */
#include "lookup/download/uDownloader.h"

#include "core/uDebug.h"
#include "core/uFileUtils.h"
#include "core/uTypes.h"
#include "lookup/download/uAnswerText.h"
#include "lookup/download/uBodyInflater.h"
#include "lookup/download/uDownloadProgress.h"
#include "lookup/download/uDownloadTempFiles.h"
#include "lookup/download/uTestHostMap.h"
#include "lookup/uLogMask.h"

#include <memory>
#include <optional>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>

QString ConnectionTestURL = QStringLiteral("http://example.com/");
int ConnectionTestDeadlineMs = 15000;

namespace {

// Replies are read in pieces of at most this size, so a paused transfer stops taking data.
constexpr qint64 ReadBufferSize = 256 * 1024;
// Redirects followed in a row under a test host map, as many as the network layer allows.
constexpr int TestRedirectLimit = 50;

// The base class keeps these two protected; DoRequest needs them to carry cookies from one
// short-lived network manager to the next.
class TCookieStore : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::allCookies;
    using QNetworkCookieJar::setAllCookies;
};

// InetAccess 0: what the system says (on Linux the http_proxy / no_proxy variables).
class TSystemProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &Query) override
    {
        return systemProxyForQuery(Query);
    }
};

} // namespace

int GetResponseClass(int HttpStatus)
{
    // Classes 0 and 1 separate a whole file from the range asked for, which is how WorkBegin spots
    // an ignored range; from 2 up, no progress or completion is reported.
    switch (HttpStatus) {
    case 200: return 0;
    case 206: return 1;
    case 301:
    case 302:
    case 303: return 2;
    case 403:
    case 404: return 3;
    default: return 4;
    }
}

// One request under way: reads the reply as it arrives, in the thread that sent it.
class THTTPDownloader::TRequestRun : public QObject
{
    THTTPDownloader &FOwner;

public:
    TRequestRun(THTTPDownloader &Owner, QNetworkReply &Reply, QIODevice &Stream, bool WithWorkEvents)
        : FOwner(Owner), Reply(Reply), Stream(Stream), WithWorkEvents(WithWorkEvents)
    {
        Reply.setReadBufferSize(ReadBufferSize);
        connect(&Reply, &QNetworkReply::readyRead, this, &TRequestRun::Pump);
        connect(&Reply, &QNetworkReply::finished, this, &TRequestRun::Pump);
    }

    // Blocks until Pump quits the loop; a deadline of 0 or less means none. User input is held
    // back meanwhile, but timers, queued calls and other events are still delivered, so code they
    // trigger can run inside this call.
    void Exec(int DeadlineMs)
    {
        if (DeadlineMs > 0)
            QTimer::singleShot(DeadlineMs, this, [this] {
                // Set before the abort, because abort finishes the reply and runs Pump at once.
                DeadlinePassed = true;
                Reply.abort();
            });
        if (!Reply.isFinished())
            FLoop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    // Takes what has arrived, unless the transfer is paused; also the answer to a wake-up.
    void Pump()
    {
        if (FOwner.FCancelled) {
            if (Reply.isRunning()) {
                Dropped = true;
                Reply.abort();  // finishes the reply, which pumps again
                return;
            }
        } else if (FOwner.FPaused) {
            // Returns even for a finished reply, so the loop keeps waiting; Resume then pumps
            // again, takes the buffered rest and quits.
            return;
        } else {
            Begin();
            if (Reply.isOpen())
                Take(Reply.readAll());
        }
        if (Reply.isFinished())
            FLoop.quit();
    }

    QNetworkReply &Reply;
    QIODevice &Stream;
    const bool WithWorkEvents;
    int Class = 4;
    QString ContentType;
    qint64 Received = 0;
    // These four flags record why the run itself aborted the reply; the network error alone would
    // only say that it was cancelled.
    bool Dropped = false;
    bool DeadlinePassed = false;
    bool StreamFailed = false;
    bool DecodeFailed = false;
    // Set when the work events begin.
    qint64 TotalSize = 0;
    QElapsedTimer StartTick;

    // False when a compressed body stopped before its end.
    bool BodyComplete() const { return !FInflater || FInflater->IsComplete(); }

private:
    // The status is known once data or the end has arrived.
    void Begin()
    {
        // Goes on once, at the first data or at the end, so an answer without a body still gets
        // its class and a WorkBegin.
        if (FBegun || (Reply.isRunning() && Reply.bytesAvailable() == 0))
            return;
        FBegun = true;
        const int status = Reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        Class = GetResponseClass(status);
        // Only a 2xx body reaches the stream; the page sent with a 404 or a redirect is read and
        // counted but not written to the target.
        FBodyWanted = status >= 200 && status < 300;
        if (FBodyWanted)
            FInflater = std::make_unique<TBodyInflater>(Reply.rawHeader("Content-Encoding"));
        ContentType = Reply.header(QNetworkRequest::ContentTypeHeader).toString();
        if (WithWorkEvents)
            FOwner.WorkBegin(*this);
    }

    void Take(const QByteArray &Data)
    {
        if (Data.isEmpty())
            return;
        if (FBodyWanted) {
            QByteArray decoded;
            if (!FInflater->Decode(Data, decoded)) {
                DecodeFailed = true;
                Reply.abort();
                return;
            }
            if (Stream.write(decoded) != decoded.size()) {
                StreamFailed = true;
                Reply.abort();
                return;
            }
        }
        // Counted as sent, so that it compares with the announced length.
        Received += Data.size();
        if (WithWorkEvents)
            FOwner.Work(*this);
    }

    QEventLoop FLoop;
    bool FBegun = false;
    bool FBodyWanted = false;
    std::unique_ptr<TBodyInflater> FInflater;
};

THTTPDownloader::THTTPDownloader()
{
    ResetRequest();
    SetUserAgent(QString());
}

THTTPDownloader::~THTTPDownloader() = default;

// Clears a cancellation, drops the cookies and takes the proxy settings afresh; later changes to
// InetAccess or the proxy values have no effect until the next call. A pause stays in force.
void THTTPDownloader::ResetRequest()
{
    FCancelled = false;
    FCookies.clear();
    switch (InetAccess) {
    case 1:
        FProxy = QNetworkProxy(QNetworkProxy::NoProxy);
        break;
    case 2:
        if (ProxyHost.trimmed().isEmpty())
            FProxy = QNetworkProxy(QNetworkProxy::NoProxy);
        else
            FProxy = QNetworkProxy(QNetworkProxy::HttpProxy, ProxyHost.trimmed(), quint16(ProxyPort), ProxyUsername,
                                   ProxyPassword);
        break;
    default:
        FProxy.reset();
        break;
    }
}

void THTTPDownloader::SetUserAgent(const QString &Agent)
{
    if (!Agent.trimmed().isEmpty())
        FUserAgent = Agent;
    else
        FUserAgent = QString::fromLatin1(UserAgents[QRandomGenerator::global()->bounded(int(UserAgents.size()))]);
}

void THTTPDownloader::Cancel()
{
    FCancelled = true;
    if (OnError)
        OnError(this, dekCancelled, 0, QString());
    WakeRequest();
}

void THTTPDownloader::Pause()
{
    FPaused = true;
}

void THTTPDownloader::Resume()
{
    FPaused = false;
    WakeRequest();
}

void THTTPDownloader::WakeRequest()
{
    // The lock keeps the run alive between the test and the posting, since DoRequest clears FRun
    // under it before the run is destroyed. The queued call runs Pump in the run's own thread, and
    // Qt drops it if the run is gone by then.
    QMutexLocker lock(&FRunLock);
    if (FRun)
        QMetaObject::invokeMethod(FRun, [run = FRun] { run->Pump(); }, Qt::QueuedConnection);
}

void THTTPDownloader::ReportError(int ErrorCode, const QString &ErrorMessage)
{
    if (OnError)
        OnError(this, dekFailed, ErrorCode, ErrorMessage);
}

// Returns true only for an answer that arrived whole, without error and without cancellation.
// RangeFrom below 0 asks for the whole file; WithWorkEvents turns on the progress and completion
// handlers. Errors are reported here, except an undecodable body, which is left to the caller
// through FNeedUncompressedRetry.
bool THTTPDownloader::DoRequest(QIODevice &Stream, bool WithWorkEvents, qint64 RangeFrom)
{
    FNeedUncompressedRetry = false;
    // A cancelled downloader sends nothing until it is reset.
    if (FCancelled)
        return false;
    FBusy = true;

    QNetworkAccessManager manager;
    if (FProxy)
        manager.setProxy(*FProxy);
    else
        manager.setProxyFactory(new TSystemProxyFactory);
    // The manager takes ownership of the jar and of the proxy factory, so neither is deleted here.
    auto *cookies = new TCookieStore;
    cookies->setAllCookies(FCookies);
    manager.setCookieJar(cookies);

    QUrl target = MapTestHost(QUrl(FURL));
    // Declared in this order so that the run, which refers to the reply, is destroyed first, then
    // the reply, then the manager. The reset before each new request keeps the same order.
    std::unique_ptr<QNetworkReply> reply;
    std::optional<TRequestRun> run;
    for (int hop = 0;; ++hop) {
        QNetworkRequest request{target};
        request.setHeader(QNetworkRequest::UserAgentHeader, FUserAgent);
        // Under a test host map redirects are followed here, so that their targets are mapped too.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, TestHostMapActive()
                                                                           ? QNetworkRequest::ManualRedirectPolicy
                                                                           : QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setTransferTimeout(FTransferTimeoutMs);
        // Compression is asked for here rather than left to the network layer, which would drop
        // the announced length. A range is a range of the plain file, so it is asked plain.
        request.setRawHeader("Accept-Encoding", FCompression && RangeFrom < 0 ? "gzip, deflate" : "identity");
        // With 5000 bytes already held this sends "bytes=5000-", the rest from the first missing
        // byte.
        if (RangeFrom >= 0)
            request.setRawHeader("Range", "bytes=" + QByteArray::number(RangeFrom) + "-");

        run.reset();
        reply.reset(manager.get(request));
        run.emplace(*this, *reply, Stream, WithWorkEvents);
        {
            QMutexLocker lock(&FRunLock);
            FRun = &*run;
        }
        run->Exec(FDeadlineMs);
        {
            QMutexLocker lock(&FRunLock);
            FRun = nullptr;
        }
        const QUrl redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        // Hops count from 0, so at most 50 redirects are followed, in 51 requests; without a host
        // map the first reply is the final one.
        if (!TestHostMapActive() || redirect.isEmpty() || hop >= TestRedirectLimit)
            break;
        target = MapTestHost(target.resolved(redirect));
    }
    FCookies = cookies->allCookies();
    FContentType = run->ContentType;

    bool result = false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The run's own failures come first: they aborted the reply, so its error would read as a mere
    // cancellation.
    if (run->StreamFailed) {
        ReportError(int(QFileDevice::WriteError), QStringLiteral("Cannot write the download: ") + Stream.errorString());
    } else if (run->DecodeFailed || (reply->error() == QNetworkReply::NoError && !run->BodyComplete())) {
        // Not reported yet: DownloadToStrings asks again without compression, while DownloadToFile
        // reports it.
        FNeedUncompressedRetry = true;
    } else if (reply->error() == QNetworkReply::NoError) {
        result = !FCancelled;
        if (result && WithWorkEvents)
            WorkEnd(*run);
    } else if (run->DeadlinePassed) {
        ReportError(QNetworkReply::TimeoutError, QStringLiteral("The request did not end in time"));
    } else if (status >= 400) {
        ReportError(status, QStringLiteral("HTTP/1.1 %1 %2")
                                .arg(status)
                                .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    } else if (reply->error() == QNetworkReply::OperationCanceledError && !run->Dropped) {
        // Cancelled, but not by Pump or the deadline: the transfer timeout ended it.
        ReportError(QNetworkReply::TimeoutError, QStringLiteral("No data received in time"));
    } else {
        ReportError(reply->error(), MaskSecrets(reply->errorString()));
    }
    FBusy = false;
    return result;
}

void THTTPDownloader::ReportUndecodedAnswer()
{
    if (FNeedUncompressedRetry)
        ReportError(QNetworkReply::UnknownContentError, QStringLiteral("The compressed answer could not be decoded"));
}

bool THTTPDownloader::RetryWithoutCompression(QIODevice &Stream)
{
    FCompression = false;
    const bool result = DoRequest(Stream, false, -1);
    FCompression = true;
    return result;
}

void THTTPDownloader::WorkBegin(TRequestRun &Run)
{
    if (FCancelled || Run.Class >= 2)
        return;
    // Without the rewind, a file holding 3000 bytes would keep them and get the full body after
    // them.
    if (Run.Class == 0 && FResumeOffset != 0) {
        // The server sent the whole file (it ignored the range): start it again.
        FResumeOffset = 0;
        if (auto *file = qobject_cast<QFile *>(&Run.Stream))
            file->resize(0);
        Run.Stream.seek(0);
    }
    // With 3000 bytes kept and 7000 announced the total is 10000. With neither an offset nor a
    // length it is 0, and Work then reports nothing.
    const qint64 announced = Run.Reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
    Run.TotalSize = FResumeOffset + std::max<qint64>(announced, 0);
    Run.StartTick.start();
}

void THTTPDownloader::Work(TRequestRun &Run)
{
    if (Run.Class >= 2 || !OnProgress || Run.TotalSize <= 0)
        return;
    const TDownloadProgress progress =
        ComputeDownloadProgress(Run.TotalSize, FResumeOffset, Run.Received, quint64(Run.StartTick.elapsed()));
    OnProgress(this, Run.ContentType, progress.TotalSize, progress.BytesDone, progress.ElapsedSeconds,
               progress.RemainingSeconds, progress.Percent, progress.SpeedKBs, &Run.Stream);
}

void THTTPDownloader::WorkEnd(TRequestRun &Run)
{
    if (FCancelled || Run.Class >= 2)
        return;
    // The handler may read the file by its name.
    if (auto *file = qobject_cast<QFile *>(&Run.Stream))
        file->flush();
    if (OnFileDone) {
        // The length is the announced one, so for a compressed answer it counts the bytes sent,
        // not those in the stream; -1 means none was announced.
        const QVariant length = Run.Reply.header(QNetworkRequest::ContentLengthHeader);
        OnFileDone(this, Run.ContentType, length.isValid() ? length.toLongLong() : -1, &Run.Stream);
    }
}

bool THTTPDownloader::IsWebAddress()
{
    const QUrl url(FURL);
    const QString scheme = url.scheme();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return true;
    // Other schemes would read local files or resources and pass them off as answers.
    const QString masked = MaskSecrets(FURL);
    DebugLogFmt(QStringLiteral("Download of %s refused: not an http or https address"), masked);
    ReportError(QNetworkReply::ProtocolUnknownError, QStringLiteral("Not an http or https address: %1").arg(masked));
    return false;
}

bool THTTPDownloader::DownloadToFile(bool Resume)
{
    if (!IsWebAddress())
        return false;
    QFile file(FFileName);
    const bool exists = file.exists();
    // A new file is created exclusively: nothing may have been put under its name before.
    if (!file.open(exists ? QIODevice::ReadWrite : QIODevice::ReadWrite | QIODevice::NewOnly)) {
        ReportError(int(file.error()), QStringLiteral("Cannot open %1: %2").arg(FFileName, file.errorString()));
        return false;
    }
    FResumeOffset = 0;
    qint64 rangeFrom = -1;
    if (Resume && exists) {
        FResumeOffset = file.size();
        rangeFrom = FResumeOffset;
        file.seek(FResumeOffset);
    } else {
        file.resize(0);
    }
    const bool result = DoRequest(file, true, rangeFrom);
    ReportUndecodedAnswer();
    file.close();
    return result;
}

// Fills List from whatever the body holds, even when the result is false; an error status leaves
// it empty, since such a body is not stored.
bool THTTPDownloader::DownloadToStrings(QStringList &List, int CodePage)
{
    List.clear();
    if (!IsWebAddress())
        return false;
    QBuffer body;
    body.open(QIODevice::ReadWrite);
    bool result = DoRequest(body, false, -1);
    if (!result && FNeedUncompressedRetry) {
        FNeedUncompressedRetry = false;
        // The failed attempt may have left decoded text, which would otherwise mix with the new
        // answer.
        body.buffer().clear();
        body.seek(0);
        result = RetryWithoutCompression(body);
    }
    ReportUndecodedAnswer();
    List = SplitTextLines(DecodeAnswerText(body.data(), CodePage, CharsetOfContentType(FContentType)));
    return result;
}

// Blocks the caller, and counts as connected only when the test address answers without error
// within the deadline. The file is created first, so DownloadToFile opens and empties it, and its
// deletion is attempted whatever the outcome.
bool TestInternetConnection()
{
    const QString fileName = CreateDownloadTempFile(QStringLiteral(".tmp"));
    if (fileName.isEmpty())
        return false;
    THTTPDownloader downloader;
    downloader.SetDeadline(ConnectionTestDeadlineMs);
    downloader.SetURL(ConnectionTestURL);
    downloader.SetFileName(fileName);
    const bool result = downloader.DownloadToFile(false);
    DeleteFileIfExists(fileName);
    return result;
}
