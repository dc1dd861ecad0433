#pragma once
// One queued download of one URL. The object lives in the main thread; its work runs in a
// worker thread of the queue's pool and reaches the main thread only through queued calls,
// where results and status texts are posted to the window, one copy per recipient.

#include "lookup/download/uDownloader.h"

#include <atomic>
#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QThreadPool;
struct TMessagePayload;

class TCustomDownloader : public QObject
{
public:
    // Window receives the results (as MessageId) and status texts; nothing is posted when it
    // is null or gone, or when MessageId is 0 or less. The downloader, with its proxy and
    // agent, is made now.
    TCustomDownloader(const QString &URL, int MessageId, QObject *Window);
    ~TCustomDownloader() override;

    QString URL() const { return FURL; }
    // The URL with its query values and service keys masked, for logs and status texts.
    QString LoggedURL() const { return FLoggedURL; }
    void AddRecipient(qint64 Item, qint64 View);
    bool Running() const { return FRunning; }
    // Why the download failed; empty when it did not (or was cancelled). Read it once the
    // download has ended.
    const QString &Error() const { return FError; }
    // Answers (search results, details) count in the queue's tally; pictures do not.
    virtual bool IsAnswer() const { return false; }

    // Runs the work in Pool; Ended(this) then runs in EndContext's thread, after every
    // result and status of this download.
    void Start(QThreadPool &Pool, QObject *EndContext, std::function<void(TCustomDownloader *)> Ended);
    // From now on nothing is posted; a transfer under way still completes.
    void Terminate() { FTerminated = true; }
    // Stops a transfer under way (at exit).
    void Cancel() { FDownloader->Cancel(); }

protected:
    // The work, in the worker thread.
    virtual void Download() = 0;
    // The status text of panel 2 while this download runs (built in the main thread).
    virtual QString StatusText() const = 0;

    bool Terminated() const { return FTerminated; }
    THTTPDownloader &Downloader() { return *FDownloader; }
    // From the worker thread: panel 2 gets StatusText().
    void PostDownloadStatus();
    // From the worker thread: each recipient gets a message with its own copy of the result.
    void PostResult(std::function<std::unique_ptr<TMessagePayload>()> MakeCopy);

private:
    void Execute();

    const QString FURL;
    const QString FLoggedURL;
    const int FMessage;
    QPointer<QObject> FWindow;  // read in the main thread only
    QList<QPair<qint64, qint64>> FRecipients;  // (Item, View), in the order they asked
    std::unique_ptr<THTTPDownloader> FDownloader;
    // Set by Start, read in the main thread only.
    QObject *FEndContext = nullptr;
    std::function<void(TCustomDownloader *)> FEnded;
    std::atomic<bool> FRunning = false;
    std::atomic<bool> FTerminated = false;
    QString FError; // written by the worker, read after its end
};

// Kind 0: the answer as text lines, JSON turned into XML when asked.
class TTextDownloader : public TCustomDownloader
{
public:
    TTextDownloader(const QString &URL, int MessageId, QObject *Window, bool JSON);
    bool IsAnswer() const override { return true; }

protected:
    void Download() override;
    QString StatusText() const override;

private:
    const bool FJSON;
};

// Kind 1: a picture, decoded in the worker thread.
class TPictureDownloader : public TCustomDownloader
{
public:
    using TCustomDownloader::TCustomDownloader;

protected:
    void Download() override;
    QString StatusText() const override;
};
