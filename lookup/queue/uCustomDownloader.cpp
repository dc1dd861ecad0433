/*
 * Carries out one queued download: Start hands Execute to the pool, and Execute calls the
 * subclass's Download, which fetches the URL through a temporary file into memory, turns the bytes
 * into text lines or an image and gives PostResult a function that makes payloads. Status, result
 * and end notice are queued to this object's thread in that order, so window, recipients and end
 * callback are read only there. The object must stay alive until its end callback runs.
 */
#include "lookup/queue/uCustomDownloader.h"

#include "core/uDebug.h"
#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uMessages.h"
#include "core/uZRStrings.h"
#include "core/uZRTypes.h"
#include "lookup/download/uAnswerText.h"
#include "lookup/download/uDownloadTempFiles.h"
#include "lookup/queue/uDownloadPayloads.h"
#include "lookup/uJSONToXML.h"
#include "lookup/uLogMask.h"

#include <optional>

#include <QFile>
#include <QStringDecoder>
#include <QThreadPool>

namespace {

// A file that cannot be opened gives an empty array, so to the caller it looks the same as an
// empty file.
QByteArray ReadFileBytes(const QString &FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Downloads URL into a new temporary file with Extension; the file's bytes, or nothing when
// the download failed. The file is gone afterwards either way.
std::optional<QByteArray> DownloadToTempFile(THTTPDownloader &Downloader, const QString &Extension)
{
    const QString fileName = CreateDownloadTempFile(Extension);
    if (fileName.isEmpty()) {
        DebugLog(QStringLiteral("No temporary file for the download"));
        return std::nullopt;
    }
    Downloader.SetFileName(fileName);
    std::optional<QByteArray> bytes;
    if (Downloader.DownloadToFile(false))
        bytes = ReadFileBytes(fileName);
    DeleteFileIfExists(fileName);
    return bytes;
}

} // namespace

TCustomDownloader::TCustomDownloader(const QString &URL, int MessageId, QObject *Window)
    : FURL(URL), FLoggedURL(MaskSecrets(URL)), FMessage(MessageId), FWindow(Window),
      FDownloader(std::make_unique<THTTPDownloader>())
{
    FDownloader->SetURL(URL);
    FDownloader->OnError = [this](QObject *, quint8 Kind, int Code, const QString &Message) {
        // A cancel leaves FError empty, so it does not count as a failure.
        if (Kind != dekFailed)
            return;
        DebugLogFmt(QStringLiteral("Download of %s failed: %d %s"), FLoggedURL, Code, Message);
        FError = Message;
    };
}

TCustomDownloader::~TCustomDownloader() = default;

void TCustomDownloader::AddRecipient(qint64 Item, qint64 View)
{
    FRecipients.append({Item, View});
}

void TCustomDownloader::Start(QThreadPool &Pool, QObject *EndContext, std::function<void(TCustomDownloader *)> Ended)
{
    // Set before the pool gets the job: Running() is already true while the job waits for a free
    // thread, and the false that Execute stores at its end cannot be overwritten.
    FRunning = true;
    FEndContext = EndContext;
    FEnded = std::move(Ended);
    // The worker gets nothing but this object; the end's context and callback are read in the
    // main thread only.
    Pool.start([this] {
        Execute();
        // The last act of the worker thread: the object may be freed as soon as Ended has run.
        // Going through this object first puts the end behind the results it posted.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The call carries its own copy of FEnded, because ended may delete this object
                // and the member with it while the function is still running.
                QMetaObject::invokeMethod(FEndContext, [this, ended = FEnded] { ended(this); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
}

void TCustomDownloader::Execute()
{
    // A std::exception leaving the pool's job would end the program; caught here, it becomes the
    // error text and the end notice is still queued.
    try {
        Download();
    } catch (const std::exception &Error) {
        FError = QString::fromLocal8Bit(Error.what());
        DebugLogFmt(QStringLiteral("Download of %s failed: %s"), FLoggedURL, FError);
    }
    FRunning = false;
    DebugLog(QStringLiteral("TCustomDownloader.Terminate()"));
}

void TCustomDownloader::PostDownloadStatus()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested when the call runs, as the window may have gone since it was queued.
            if (FWindow)
                PostAppMessage(FWindow, WM_APP_DOWNLOAD_STATUS, NewStringWithValue(QString(), StatusText()), nullptr,
                               0, 2);
        },
        Qt::QueuedConnection);
}

void TCustomDownloader::PostResult(std::function<std::unique_ptr<TMessagePayload>()> MakeCopy)
{
    QMetaObject::invokeMethod(
        this,
        [this, MakeCopy] {
            // Decided at delivery, since Terminate or the window's end may come while the call is
            // still queued.
            if (FTerminated || !FWindow || FMessage <= 0)
                return;
            // The list is read now, so a recipient added during the transfer still gets the
            // result. Three recipients mean three calls of MakeCopy and three separate payloads.
            for (const auto &[item, view] : std::as_const(FRecipients))
                PostAppMessage(FWindow, FMessage, MakeCopy(),
                               NewStringWithValue(QString::number(item), QString::number(view)));
        },
        Qt::QueuedConnection);
}

TTextDownloader::TTextDownloader(const QString &URL, int MessageId, QObject *Window, bool JSON)
    : TCustomDownloader(URL, MessageId, Window), FJSON(JSON)
{
}

QString TTextDownloader::StatusText() const
{
    return Translate(QStringLiteral("cSDownloadingData"));
}

void TTextDownloader::Download()
{
    DebugLogFmt(QStringLiteral("Downloading %s ..."), LoggedURL());
    PostDownloadStatus();
    const std::optional<QByteArray> bytes = DownloadToTempFile(Downloader(), QStringLiteral(".tmp"));
    // Once terminated, decoding would be wasted work: PostResult would drop the outcome.
    if (!bytes || Terminated())
        return;
    // Skips a byte-order mark; stateless, so an unfinished sequence at the end is not dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(*bytes);
    const QStringList lines = SplitTextLines(FJSON ? JSONToXML(text) : text);
    // Captured by value, because the function runs after Download has returned. The list is
    // implicitly shared, so a copy per recipient is cheap.
    PostResult([lines] {
        auto text = std::make_unique<TDownloadedText>();
        text->Lines = lines;
        return text;
    });
}

QString TPictureDownloader::StatusText() const
{
    return FormatArgs(Translate(QStringLiteral("cSDownloadImageFmt")), LoggedURL());
}

void TPictureDownloader::Download()
{
    PostDownloadStatus();
    DebugLog(QStringLiteral("TPictureDownloader.DownloadImage()"));
    DebugLogFmt(QStringLiteral("Downloading image %s ..."), LoggedURL());
    // The extension only names the temporary file; loadFromData gets the bytes alone and finds the
    // format in them.
    const std::optional<QByteArray> bytes = DownloadToTempFile(Downloader(), UrlFileExtension(URL()));
    if (!bytes || Terminated())
        return;
    QImage image;
    // Bytes that Qt cannot decode, such as an HTML page or an empty answer, end the work with no
    // message to the recipients and FError unchanged.
    if (!image.loadFromData(*bytes))
        return;
    // Each payload carries the bytes as received beside the decoded image; both types share their
    // data until one copy is changed.
    PostResult([data = *bytes, image] {
        auto picture = std::make_unique<TDownloadedPicture>();
        picture->Data = data;
        picture->Image = image;
        return picture;
    });
}
