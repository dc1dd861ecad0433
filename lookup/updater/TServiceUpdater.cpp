/*
 * Runs one update: an optional version check on a pool thread, then the archive download with a
 * new thread for each attempt, then installation and the registry entries. Results come back
 * through the future watcher and the callbacks and finished signal of the download thread. FState
 * collects the outcome while a thread runs, and UpdateThreadTerminated reads it once the current
 * thread has ended. Finish closes the run and lets OnFinished be called a single time.
 */
#include "lookup/updater/TServiceUpdater.h"

#include "core/uDebug.h"
#include "core/uFileUtils.h"
#include "core/uRegistry.h"
#include "core/uTypes.h"
#include "lookup/download/uDownloaderThread.h"
#include "lookup/uInfoGrabber.h"
#include "lookup/updater/uServicesArchive.h"
#include "lookup/updater/uUpdateSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

const QString UpdaterUserAgent = QStringLiteral("Korvane Win Updater");
int TServiceUpdater::VersionCheckDeadlineMs = 30000;

namespace {

const QString VersionPath = QStringLiteral("/korvane/Services.ver");
const QString ArchivePath = QStringLiteral("/korvane/Services.zip");

// A file only this user can read, created here so that nobody can put one in its place.
QString CreatePrivateTempFile()
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/korvane-services-XXXXXX.tmp"));
    // The QTemporaryFile object dies on return and would take the file with it; now the file stays
    // and the updater has to delete it.
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

} // namespace

TServiceUpdater::TServiceUpdater(bool CheckVersion, QObject *Parent)
    : QObject(Parent), FCheckVersion(CheckVersion), FServerURL(UpdateServerURL())
{
    // Connected before any future is set, so that even a check that ends at once is noticed.
    connect(&FVersionWatcher, &QFutureWatcher<QString>::finished, this, [this] { VersionChecked(); });
}

TServiceUpdater::~TServiceUpdater()
{
    // Cancelling comes before waiting, or the wait could last as long as the check itself.
    FCancelled = true;
    if (FVersionDownloader)
        FVersionDownloader->Cancel();
    FVersionWatcher.waitForFinished();
    // Each attempt's thread cancels and waits for its download when deleted.
    qDeleteAll(findChildren<TDownloaderThread *>(Qt::FindDirectChildrenOnly));
    // Deleted only now, when no download thread is left that could still write to it.
    if (!FTempFileName.isEmpty())
        DeleteFileIfExists(FTempFileName);
}

void TServiceUpdater::Start()
{
    if (FServerURL.isEmpty()) {
        DebugLog(QStringLiteral("TServiceUpdater: no update server is set"));
        Finish(usFailed);
        return;
    }
    // Without the definitions file the check is skipped, so a stored version number cannot hold
    // back the download.
    if (FCheckVersion && QFileInfo::exists(InfoGrabberFileName()))
        StartVersionCheck();
    else
        StartDownload();
}

void TServiceUpdater::Cancel()
{
    if (FFinished || FCancelled)
        return;
    // Finish is not called here when work is under way: VersionChecked or UpdateThreadTerminated
    // reports the end once that work has stopped.
    FCancelled = true;
    FState = usCancelled;
    if (FVersionDownloader)
        FVersionDownloader->Cancel();
    if (FThread) {
        FThread->requestInterruption();
        FThread->Downloader()->Cancel();
    }
}

void TServiceUpdater::StartVersionCheck()
{
    FVersionDownloader = std::make_shared<THTTPDownloader>();
    FVersionDownloader->SetURL(FServerURL + VersionPath);
    FVersionDownloader->SetDeadline(VersionCheckDeadlineMs);
    // The task holds its own reference to the downloader and does not touch the updater. A failed
    // download gives an empty text.
    FVersionWatcher.setFuture(QtConcurrent::run([Downloader = FVersionDownloader] {
        QStringList lines;
        return Downloader->DownloadToStrings(lines, -1) ? lines.join(QLatin1Char('\n')).trimmed() : QString();
    }));
}

void TServiceUpdater::VersionChecked()
{
    const QString text = FVersionWatcher.result();
    FVersionDownloader.reset();
    if (FCancelled) {
        Finish(usCancelled);
        return;
    }
    // A text that is no number, such as the empty one of a failed check, does not end the run: the
    // archive is fetched and FNewVersion stays 0.
    bool isNumber = false;
    const int version = text.toInt(&isNumber);
    if (isNumber) {
        // With 12 stored, a server version of 12 or 11 ends the run as up to date, while 13 goes
        // on to the download.
        if (RegistryReadInteger(HKEY_CURRENT_USER, UpdateKeyPath, ServicesVerValue, -1) >= version) {
            WriteLastUpdated(QDateTime::currentDateTime());
            Finish(usUpToDate);
            return;
        }
        FNewVersion = version;
    }
    StartDownload();
}

void TServiceUpdater::StartDownload()
{
    // A retry uses the file of the first attempt again.
    if (FTempFileName.isEmpty())
        FTempFileName = CreatePrivateTempFile();
    auto downloader = std::make_unique<THTTPDownloader>();
    downloader->SetUserAgent(UpdaterUserAgent);
    auto *thread = new TDownloaderThread(std::move(downloader));
    thread->setParent(this);
    thread->SetURL(FServerURL + ArchivePath);
    thread->SetFileName(FTempFileName);
    thread->Resume = false;
    thread->OnProgress = [this](QObject *, const QString &, qint64 TotalSize, qint64 BytesDone, quint32, qint32,
                                quint8, float, QIODevice *) {
        if (!FCancelled && OnProgress)
            OnProgress(BytesDone, TotalSize);
    };
    thread->OnFileDone = [this](QObject *, const QString &, qint64, QIODevice *) { UpdateFileDone(); };
    thread->OnError = [this](QObject *, quint8 ErrorKind, int, const QString &ErrorMessage) {
        DownloadError(ErrorKind, ErrorMessage);
    };
    connect(thread, &QThread::finished, this, [this, thread] { UpdateThreadTerminated(thread); });
    FThread = thread;
    ++FAttempts;
    thread->start();
}

void TServiceUpdater::UpdateFileDone()
{
    if (FCancelled)
        return;
    const QString error = InstallServicesArchive(FTempFileName, UserInfoGrabberFolder());
    if (!error.isEmpty()) {
        DebugLog(QStringLiteral("TServiceUpdater: the archive was not installed: ") + error);
        DebugLogFmt(QStringLiteral("Failed to move file from \"%s\" to \"%s\""), FTempFileName,
                    UserInfoGrabberFolder());
        // Not retried: only DownloadError starts another attempt.
        FState = usUnpackFailed;
        return;
    }
    FInstalled = true;
    // After a run without a numeric server version this stores 0, so a later check takes any
    // version above 0 as new.
    RegistryWriteInteger(HKEY_CURRENT_USER, UpdateKeyPath, ServicesVerValue, FNewVersion);
    WriteLastUpdated(QDateTime::currentDateTime());
    FState = usUpdated;
}

void TServiceUpdater::DownloadError(quint8 ErrorKind, const QString &ErrorMessage)
{
    if (FCancelled || ErrorKind == dekCancelled)
        return;
    DebugLog(QStringLiteral("TServiceUpdaterForm.OnError ") + ErrorMessage);
    FState = usFailed;
    if (CanRetry())
        StartDownload();
}

bool TServiceUpdater::CanRetry() const
{
    // StartDownload has already counted the attempt that failed, so after the third one 3 < 3 is
    // false and the run ends.
    return !FCancelled && FState == usFailed && FAttempts < MaxAttempts;
}

void TServiceUpdater::UpdateThreadTerminated(TDownloaderThread *Thread)
{
    Thread->deleteLater();
    // After a retry FThread already points to the next attempt; the old thread is only disposed
    // of, and the shared file and the state are left alone.
    if (Thread != FThread)
        return;
    FThread = nullptr;
    DeleteFileIfExists(FTempFileName);
    // usUpdated is also the initial value of FState, so FInstalled is what proves that the archive
    // was installed.
    if (FCancelled)
        Finish(usCancelled);
    else if (FState == usUpdated && !FInstalled)
        Finish(usFailed);  // ended without an error and without the archive
    else
        Finish(FState);
}

void TServiceUpdater::Finish(TUpdaterState State)
{
    if (FFinished)
        return;
    // Set before the callback, so that OnFinished can already read the final state.
    FState = State;
    FFinished = true;
    if (OnFinished)
        OnFinished();
}
