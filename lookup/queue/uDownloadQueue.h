#pragma once
// The download queue of the add-music window: requests wait in order and start, at most
// MaxRunning at a time, in worker threads; each posts its result to the requesting window,
// one copy per recipient, and the window bound to the queue gets its status texts. Used from
// the main thread only.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>
#include <QPointer>
#include <QThreadPool>

class TCustomDownloader;

// The answers (search results and details, not pictures) that ended since the queue last ran
// dry, and how many of them failed.
struct TAnswerTally
{
    int Ended = 0;
    int Failed = 0;
    QString LastError; // of the last failed answer
};

constexpr quint8 dkText = 0;
constexpr quint8 dkPicture = 1;

class TDownloadQueue : public QObject
{
public:
    explicit TDownloadQueue(QObject *Parent = nullptr);
    // Stops the transfers under way and waits for them; nothing more is posted.
    ~TDownloadQueue() override;

    // Kind dkText: the answer's lines (TDownloadedText), JSON turned into XML when JSON is
    // set; dkPicture: the picture (TDownloadedPicture); any other kind: nothing. MessageId
    // goes to Window with each result; the recipient (lParam) carries Item and View as
    // decimal texts. A URL whose download still waits only gets one more recipient: that
    // download keeps its own kind, message and window. Gzip is the service's flag: answers
    // are decoded whatever it says.
    void AddDownload(quint8 Kind, const QString &URL, bool Gzip, bool JSON, int MessageId, QObject *Window,
                     qint64 Item, qint64 View);
    // Starts waiting downloads while fewer than MaxRunning run; after each start the bound
    // window gets cSLeftDownloadsFmt (running + waiting) on status panel 1.
    void StartQueue();
    // Running downloads finish their transfer but post nothing; waiting ones are dropped.
    void StopQueue();
    // Drops the waiting downloads.
    void Clear();
    void TerminateAllDownloaders();

    // The first waiting download of exactly this URL, or null.
    TCustomDownloader *FindByURL(const QString &URL) const;
    // Downloads waiting.
    int Count() const { return int(FWaiting.size()); }
    // Downloads started and not yet ended.
    int RunningDownloads() const { return int(FRunning.size()); }

    // The window that gets the queue's own status texts; null: none.
    void SetWindow(QObject *Window) { FWindow = Window; }
    int MaxRunning() const { return FMaxRunning; }
    void SetMaxRunning(int Value);
    // Called whenever a download ends and nothing waits or runs any more, as long as Context
    // lives; an empty handler unbinds. The answer tally starts anew after it.
    void SetOnAllDone(QObject *Context, std::function<void(TDownloadQueue *)> Handler);
    const TAnswerTally &AnswerTally() const { return FAnswerTally; }

private:
    void DownloaderTerminated(TCustomDownloader *Worker);

    std::deque<std::unique_ptr<TCustomDownloader>> FWaiting;
    std::vector<std::unique_ptr<TCustomDownloader>> FRunning;
    QThreadPool FPool;
    QPointer<QObject> FWindow;
    bool FStopped = false;
    int FMaxRunning = 1;
    QPointer<QObject> FAllDoneContext;
    std::function<void(TDownloadQueue *)> FOnAllDone;
    TAnswerTally FAnswerTally;
};

// The program's one queue, made on first use (after the application object) and freed with
// the application.
TDownloadQueue *GlobalDownloadQueue();
