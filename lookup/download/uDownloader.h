#pragma once
// Every byte the lookup fetches from the web goes through a downloader: one HTTP GET at a
// time into a file (optionally resuming it) or into text lines, with progress, completion
// and error events, pause, resume and cancel, the proxy of the settings and a browser agent.
// A request blocks the calling thread (which runs a local event loop meanwhile, without user
// input); the events run in that thread, except Cancel's own error event, which runs in the
// thread that cancels.

#include <atomic>
#include <functional>
#include <optional>

#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QStringList>

class QIODevice;

using TDownloadProgressEvent = std::function<void(QObject *Sender, const QString &ContentType, qint64 TotalSize,
                                                  qint64 BytesDone, quint32 ElapsedSeconds, qint32 RemainingSeconds,
                                                  quint8 Percent, float SpeedKBs, QIODevice *ContentStream)>;
// Sizes and byte counts are those of the body as sent (compressed when it came compressed),
// so that they compare with the length the answer announced; -1: none announced.
using TDownloadFileDoneEvent =
    std::function<void(QObject *Sender, const QString &ContentType, qint64 ContentLength, QIODevice *ContentStream)>;
// ErrorKind dekFailed: ErrorCode is the HTTP status of a status error, else the
// QNetworkReply::NetworkError (or QFileDevice::FileError for the target file).
// ErrorKind dekCancelled: code 0, empty message.
using TDownloadErrorEvent =
    std::function<void(QObject *Sender, quint8 ErrorKind, int ErrorCode, const QString &ErrorMessage)>;

constexpr quint8 dekFailed = 1;
constexpr quint8 dekCancelled = 2;

// How an answer's status lets the progress and completion events run: only classes 0 and 1.
int GetResponseClass(int HttpStatus);

class TDownloader : public QObject
{
public:
    TDownloadErrorEvent OnError;
    TDownloadProgressEvent OnProgress;
    TDownloadFileDoneEvent OnFileDone;

    virtual QString GetURL() const = 0;
    virtual void SetURL(const QString &Value) = 0;
    virtual QString GetFileName() const = 0;
    virtual void SetFileName(const QString &Value) = 0;
    virtual bool IsBusy() const = 0;
    virtual void ResetRequest() = 0;
    // These three may be called from any thread.
    virtual void Cancel() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool DownloadToFile(bool Resume) = 0;
    // List is replaced by the answer's lines whatever the result.
    virtual bool DownloadToStrings(QStringList &List, int CodePage) = 0;
};

class THTTPDownloader : public TDownloader
{
public:
    // The proxy comes from InetAccess (and ProxyHost...) as they are now, for every request.
    THTTPDownloader();
    ~THTTPDownloader() override;

    QString GetURL() const override { return FURL; }
    void SetURL(const QString &Value) override { FURL = Value; }
    QString GetFileName() const override { return FFileName; }
    void SetFileName(const QString &Value) override { FFileName = Value; }
    bool IsBusy() const override { return FBusy; }
    void ResetRequest() override;
    void Cancel() override;
    void Pause() override;
    void Resume() override;
    bool DownloadToFile(bool Resume) override;
    bool DownloadToStrings(QStringList &List, int CodePage) override;

    // Agent as given when it holds more than blanks; else one of UserAgents at random.
    void SetUserAgent(const QString &Agent);
    QString UserAgent() const { return FUserAgent; }
    // The proxy of the requests; none means the system's settings.
    std::optional<QNetworkProxy> Proxy() const { return FProxy; }
    // A request that receives nothing for this long fails (default 30 s).
    void SetTransferTimeout(int Milliseconds) { FTransferTimeoutMs = Milliseconds; }
    // A request that has not ended after this long fails; 0 (the default): no limit.
    void SetDeadline(int Milliseconds) { FDeadlineMs = Milliseconds; }

private:
    class TRequestRun;
    friend class TRequestRun;

    // True for an http or https address with a host; else an error event and a log line.
    bool IsWebAddress();
    // RangeFrom >= 0: the request asks for the bytes from there on.
    bool DoRequest(QIODevice &Stream, bool WithWorkEvents, qint64 RangeFrom);
    bool RetryWithoutCompression(QIODevice &Stream);
    // The error event for an answer the last request could not decode.
    void ReportUndecodedAnswer();
    void WorkBegin(TRequestRun &Run);
    void Work(TRequestRun &Run);
    void WorkEnd(TRequestRun &Run);
    void ReportError(int ErrorCode, const QString &ErrorMessage);
    void WakeRequest();

    QString FURL;
    QString FFileName;
    QString FUserAgent;
    std::optional<QNetworkProxy> FProxy;
    QList<QNetworkCookie> FCookies;
    std::atomic<bool> FCancelled = false;
    std::atomic<bool> FPaused = false;
    std::atomic<bool> FBusy = false;
    bool FCompression = true;
    bool FNeedUncompressedRetry = false;
    qint64 FResumeOffset = 0;
    QString FContentType;  // of the last answer
    int FTransferTimeoutMs = 30000;
    int FDeadlineMs = 0;
    QMutex FRunLock;  // guards FRun, the request under way, for wake-ups from other threads
    TRequestRun *FRun = nullptr;
};

// The page TestInternetConnection fetches, and how long it may take in all.
extern QString ConnectionTestURL;
extern int ConnectionTestDeadlineMs;

// True when the connection test page could be fetched; blocks the caller until then or
// until the deadline has passed.
bool TestInternetConnection();
