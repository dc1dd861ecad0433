#pragma once
// One run of the service-definition updater without a window: the optional version check
// (off the main thread, with a deadline, cancellable), up to three download attempts of the
// archive in a thread each, its installation into the user's definitions folder and the
// settings written afterwards. The events run in the thread that owns the updater.

#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TDownloaderThread;
class THTTPDownloader;

enum TUpdaterState : int {
    usUpdated = 0,
    usCancelled = 1,
    usFailed = 2,
    usUnpackFailed = 3,
    usUpToDate = 4
};

extern const QString UpdaterUserAgent;

class TServiceUpdater : public QObject
{
public:
    TServiceUpdater(bool CheckVersion, QObject *Parent = nullptr);
    // Cancels what is under way and waits for it.
    ~TServiceUpdater() override;

    // The version check may take this long before it counts as unanswered.
    static int VersionCheckDeadlineMs;
    static constexpr int MaxAttempts = 3;

    // Starts the run; OnFinished follows once, also when nothing could be started.
    void Start();
    void Cancel();

    TUpdaterState State() const { return FState; }
    int Attempts() const { return FAttempts; }
    bool Finished() const { return FFinished; }
    QString TempFileName() const { return FTempFileName; }

    std::function<void(qint64 BytesDone, qint64 TotalSize)> OnProgress;
    std::function<void()> OnFinished;

private:
    void StartVersionCheck();
    void VersionChecked();
    void StartDownload();
    void UpdateFileDone();
    void DownloadError(quint8 ErrorKind, const QString &ErrorMessage);
    void UpdateThreadTerminated(TDownloaderThread *Thread);
    bool CanRetry() const;
    void Finish(TUpdaterState State);

    bool FCheckVersion;
    bool FCancelled = false;
    bool FFinished = false;
    bool FInstalled = false;
    QString FServerURL;
    QString FTempFileName;
    int FAttempts = 0;
    int FNewVersion = 0;
    TUpdaterState FState = usUpdated;
    TDownloaderThread *FThread = nullptr;
    std::shared_ptr<THTTPDownloader> FVersionDownloader;
    QFutureWatcher<QString> FVersionWatcher;
};
