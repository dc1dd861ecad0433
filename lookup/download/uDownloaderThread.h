#pragma once
// One file download in a thread of its own, its events delivered in the thread that created
// it (the main thread) while the download waits. requestInterruption() asks it to stop: the
// next progress report cancels the transfer.

#include "lookup/download/uDownloader.h"

#include <atomic>
#include <functional>
#include <memory>

#include <QThread>

class TDownloaderThread : public QThread
{
public:
    // The downloader's events are wired to the thread's; set these before start().
    explicit TDownloaderThread(std::unique_ptr<TDownloader> Downloader = std::make_unique<THTTPDownloader>());
    // Waits for the download to end, cancelling it first; events not yet delivered are dropped.
    ~TDownloaderThread() override;

    TDownloader *Downloader() const { return FDownloader.get(); }
    QString URL() const { return FDownloader->GetURL(); }
    void SetURL(const QString &Value) { FDownloader->SetURL(Value); }
    QString FileName() const { return FDownloader->GetFileName(); }
    void SetFileName(const QString &Value) { FDownloader->SetFileName(Value); }
    bool Busy() const { return FDownloader->IsBusy(); }
    bool Resume = false;
    // Deletes the thread (deleteLater) once it has finished and finished() has been handled.
    void SetFreeOnTerminate(bool Value);

    // Sender is the thread.
    TDownloadProgressEvent OnProgress;
    TDownloadFileDoneEvent OnFileDone;
    TDownloadErrorEvent OnError;

protected:
    void run() override;

private:
    void InternalOnProgress(const QString &ContentType, qint64 TotalSize, qint64 BytesDone, quint32 ElapsedSeconds,
                            qint32 RemainingSeconds, quint8 Percent, float SpeedKBs, QIODevice *ContentStream);
    void InternalOnFileDone(const QString &ContentType, qint64 ContentLength, QIODevice *ContentStream);
    void InternalOnError(quint8 ErrorKind, int ErrorCode, const QString &ErrorMessage);
    // Runs Call in the creating thread and waits for it (at once when already there).
    void Synchronize(const std::function<void()> &Call);

    std::unique_ptr<TDownloader> FDownloader;
    std::atomic<bool> FAbandoned = false;
};
