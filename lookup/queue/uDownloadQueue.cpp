/*
 * Downloads move from FWaiting to FRunning when StartQueue hands them to the thread pool, and
 * DownloaderTerminated removes each one when it ends. That call starts the next in turn, so one
 * StartQueue after a batch of AddDownload calls is enough to work through the whole batch.
 * FStopped breaks this chain until StartQueue is called again.
 */
#include "lookup/queue/uDownloadQueue.h"

#include "core/uFormat.h"
#include "core/uMessages.h"
#include "core/uZRStrings.h"
#include "core/uZRTypes.h"
#include "lookup/queue/uCustomDownloader.h"

#include <algorithm>

#include <QCoreApplication>

TDownloadQueue::TDownloadQueue(QObject *Parent)
    : QObject(Parent)
{
    SetMaxRunning(FMaxRunning);
}

TDownloadQueue::~TDownloadQueue()
{
    // Set first, so that a worker ending during the shutdown starts no further download.
    FStopped = true;
    FOnAllDone = nullptr;
    for (const auto &worker : FRunning) {
        worker->Terminate();
        worker->Cancel();
    }
    // The workers must have left the pool's threads before FRunning frees them.
    FPool.waitForDone();
}

void TDownloadQueue::SetMaxRunning(int Value)
{
    FMaxRunning = Value;
    // The pool keeps at least one thread, but FMaxRunning keeps the value as given: with 0,
    // StartQueue starts nothing.
    FPool.setMaxThreadCount(std::max(1, Value));
}

void TDownloadQueue::SetOnAllDone(QObject *Context, std::function<void(TDownloadQueue *)> Handler)
{
    FAllDoneContext = Context;
    FOnAllDone = std::move(Handler);
}

void TDownloadQueue::AddDownload(quint8 Kind, const QString &URL, bool /*Gzip*/, bool JSON, int MessageId,
                                 QObject *Window, qint64 Item, qint64 View)
{
    // Only waiting downloads are searched, so a URL already being transferred is queued a second
    // time.
    if (TCustomDownloader *waiting = FindByURL(URL)) {
        waiting->AddRecipient(Item, View);
        return;
    }
    std::unique_ptr<TCustomDownloader> worker;
    if (Kind == dkText)
        worker = std::make_unique<TTextDownloader>(URL, MessageId, Window, JSON);
    else if (Kind == dkPicture)
        worker = std::make_unique<TPictureDownloader>(URL, MessageId, Window);
    else
        return;
    worker->AddRecipient(Item, View);
    FWaiting.push_back(std::move(worker));
}

TCustomDownloader *TDownloadQueue::FindByURL(const QString &URL) const
{
    const auto found = std::find_if(FWaiting.cbegin(), FWaiting.cend(),
                                    [&URL](const auto &Worker) { return Worker->URL() == URL; });
    return found != FWaiting.cend() ? found->get() : nullptr;
}

void TDownloadQueue::StartQueue()
{
    FStopped = false;
    while (RunningDownloads() < FMaxRunning && !FWaiting.empty() && !FStopped) {
        // Moved to FRunning before the start, so that DownloaderTerminated can find it and the
        // status counts it: with three waiting and a limit of one, the text says 3 (1 running + 2
        // waiting).
        FRunning.push_back(std::move(FWaiting.front()));
        FWaiting.pop_front();
        FRunning.back()->Start(FPool, this, [this](TCustomDownloader *Worker) { DownloaderTerminated(Worker); });
        if (FWindow)
            PostAppMessage(FWindow, WM_APP_DOWNLOAD_STATUS,
                           NewStringWithValue(QString(), FormatArgs(Translate(QStringLiteral("cSLeftDownloadsFmt")),
                                                                    RunningDownloads() + Count())),
                           nullptr, 0, 1);
    }
}

void TDownloadQueue::StopQueue()
{
    // Running downloads still report their end later; the flag keeps DownloaderTerminated from
    // restarting the queue then.
    FStopped = true;
    TerminateAllDownloaders();
    Clear();
}

void TDownloadQueue::Clear()
{
    FWaiting.clear();
}

void TDownloadQueue::TerminateAllDownloaders()
{
    for (auto worker = FRunning.rbegin(); worker != FRunning.rend(); ++worker)
        (*worker)->Terminate();
    for (auto worker = FWaiting.rbegin(); worker != FWaiting.rend(); ++worker)
        (*worker)->Terminate();
}

void TDownloadQueue::DownloaderTerminated(TCustomDownloader *Worker)
{
    const auto ended = std::find_if(FRunning.begin(), FRunning.end(),
                                    [Worker](const auto &Running) { return Running.get() == Worker; });
    // The tally is read from the worker before the erase below, which destroys it.
    if (Worker->IsAnswer()) {
        ++FAnswerTally.Ended;
        if (!Worker->Error().isEmpty()) {
            ++FAnswerTally.Failed;
            FAnswerTally.LastError = Worker->Error();
        }
    }
    if (ended != FRunning.end())
        FRunning.erase(ended);
    if (FWaiting.empty() && FRunning.empty()) {
        if (FOnAllDone && FAllDoneContext)
            FOnAllDone(this);
        // Reset only after the handler, which reads the tally through the queue it is given.
        FAnswerTally = {};
    }
    if (!FStopped)
        StartQueue();
}

TDownloadQueue *GlobalDownloadQueue()
{
    // The QPointer turns null when the application object deletes the queue, so no stale pointer
    // is returned.
    static QPointer<TDownloadQueue> queue;
    if (!queue)
        queue = new TDownloadQueue(QCoreApplication::instance());
    return queue;
}
