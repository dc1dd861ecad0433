/*
 * Runs one blocking download in a worker thread and hands its events to the handlers of the
 * creating thread. The downloader's callbacks, wired in the constructor, lead through the
 * InternalOn methods to Synchronize, which queues the handler and holds the worker until it has
 * run. FAbandoned, shared by both threads, lets the destructor release a waiting worker.
 */
#include "lookup/download/uDownloaderThread.h"

#include <memory>

#include <QSemaphore>

TDownloaderThread::TDownloaderThread(std::unique_ptr<TDownloader> Downloader)
    : FDownloader(std::move(Downloader))
{
    FDownloader->OnProgress = [this](QObject *, const QString &ContentType, qint64 TotalSize, qint64 BytesDone,
                                     quint32 ElapsedSeconds, qint32 RemainingSeconds, quint8 Percent, float SpeedKBs,
                                     QIODevice *ContentStream) {
        InternalOnProgress(ContentType, TotalSize, BytesDone, ElapsedSeconds, RemainingSeconds, Percent, SpeedKBs,
                           ContentStream);
    };
    FDownloader->OnFileDone = [this](QObject *, const QString &ContentType, qint64 ContentLength,
                                     QIODevice *ContentStream) {
        InternalOnFileDone(ContentType, ContentLength, ContentStream);
    };
    FDownloader->OnError = [this](QObject *, quint8 ErrorKind, int ErrorCode, const QString &ErrorMessage) {
        InternalOnError(ErrorKind, ErrorCode, ErrorMessage);
    };
}

TDownloaderThread::~TDownloaderThread()
{
    // Comes before Cancel and wait(): the worker may be waiting in Synchronize for a call that
    // this thread, itself blocked in wait(), can no longer run. The flag ends that loop within
    // about 10 ms and also silences the error event Cancel raises here.
    FAbandoned = true;
    if (isRunning()) {
        FDownloader->Cancel();
        wait();
    }
}

void TDownloaderThread::SetFreeOnTerminate(bool Value)
{
    if (Value)
        connect(this, &QThread::finished, this, &QObject::deleteLater, Qt::UniqueConnection);
    else
        disconnect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TDownloaderThread::run()
{
    FDownloader->DownloadToFile(Resume);
}

void TDownloaderThread::Synchronize(const std::function<void()> &Call)
{
    if (FAbandoned)
        return;
    // Cancel raises its error event in the cancelling thread. When that is the creating thread,
    // queueing and waiting would block the very event loop that has to run the call.
    if (QThread::currentThread() == thread()) {
        Call();
        return;
    }
    // Shared ownership, since the worker may stop waiting while the queued call still holds the
    // semaphore.
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        this,
        [this, Call, done] {
            // Call refers to variables on the worker's stack, which are gone once the worker has
            // given up waiting.
            if (!FAbandoned)
                Call();
            done->release();
        },
        Qt::QueuedConnection);
    // The owner may be destroyed meanwhile: its destructor sets FAbandoned and waits for us.
    while (!done->tryAcquire(1, 10))
        if (FAbandoned)
            return;
}

void TDownloaderThread::InternalOnProgress(const QString &ContentType, qint64 TotalSize, qint64 BytesDone,
                                           quint32 ElapsedSeconds, qint32 RemainingSeconds, quint8 Percent,
                                           float SpeedKBs, QIODevice *ContentStream)
{
    // Polled even when no OnProgress handler is set.
    if (isInterruptionRequested())
        FDownloader->Cancel();
    if (OnProgress)
        Synchronize([&] {
            OnProgress(this, ContentType, TotalSize, BytesDone, ElapsedSeconds, RemainingSeconds, Percent, SpeedKBs,
                       ContentStream);
        });
}

void TDownloaderThread::InternalOnFileDone(const QString &ContentType, qint64 ContentLength, QIODevice *ContentStream)
{
    if (OnFileDone)
        Synchronize([&] { OnFileDone(this, ContentType, ContentLength, ContentStream); });
}

void TDownloaderThread::InternalOnError(quint8 ErrorKind, int ErrorCode, const QString &ErrorMessage)
{
    if (OnError)
        Synchronize([&] { OnError(this, ErrorKind, ErrorCode, ErrorMessage); });
}
