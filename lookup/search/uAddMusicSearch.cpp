/*
 * Runs searches as a round trip through the download queue. RunSearch and FocusCard queue requests
 * with this object as the receiving window, and event() unpacks the posted results and passes them
 * to the handler for their message. SearchResults makes cards and queues their thumbnails;
 * ReleaseDetails completes a card's release and queues its large picture. Because tabs and cards
 * can go while a request is under way, each handler looks them up again by id instead of keeping
 * pointers.
 */
#include "lookup/search/uAddMusicSearch.h"

#include "core/uDebug.h"
#include "core/uImageUtils.h"
#include "core/uMessages.h"
#include "core/uTypes.h"
#include "core/uZRTypes.h"
#include "lookup/download/uAnswerText.h"
#include "lookup/queue/uDownloadPayloads.h"
#include "lookup/queue/uDownloadQueue.h"
#include "lookup/search/uSearchResults.h"
#include "lookup/uInfoGrabber.h"

namespace {

// The recipient of a message: (item, view) as the queue posts them, here (card or entry, tab).
struct TRecipient
{
    // -1 matches nothing: tab and card ids count up from 1, and SearchResults rejects negative
    // entry indexes.
    qint64 Item = -1;
    qint64 TabId = -1;
};

// Both texts must parse, or neither is used: "12" and "3" give item 12 in tab 3, while "12" and
// "x" give -1 for both, so the message is dropped by the lookups.
TRecipient RecipientOf(TAppMessageEvent &Message)
{
    const auto pair = Message.TakeLParam<TStringWithValue>();
    bool itemOk = false, tabOk = false;
    TRecipient recipient;
    if (pair) {
        recipient.Item = pair->Name.toLongLong(&itemOk);
        recipient.TabId = pair->Value.toLongLong(&tabOk);
    }
    return itemOk && tabOk ? recipient : TRecipient{};
}

} // namespace

TAddMusicSearch::TAddMusicSearch(TInfoGrabber &Grabber, TDownloadQueue &Queue, QObject *Parent)
    : QObject(Parent), FGrabber(Grabber), FQueue(Queue)
{
    // The queue's own status texts arrive in event() as WM_APP_DOWNLOAD_STATUS.
    FQueue.SetWindow(this);
    FQueue.SetMaxRunning(1);
}

void TAddMusicSearch::RunSearch(qint64 TabId, quint8 Kind, quint32 Mask, TCDDrives &Drives)
{
    const TInfoGrabberSearch *search = FGrabber.FindSearchByKind(Kind);
    // Empties the tab even when no search was found for Kind; the old cards' ids then find
    // nothing, so late pictures and details for them are dropped.
    Tabs.StartSearch(TabId, search);
    FQueue.SetMaxRunning(1);
    if (Tabs.FindTab(TabId)) {
        // The entry's index travels as the item and comes back to SearchResults, which uses it to
        // find the entry in the tab's search.
        for (const TSearchRequest &request : Requests.SearchRequests(search, Mask, Drives))
            FQueue.AddDownload(dkText, request.URL, request.Entry->Gzip, request.Entry->JSON, WM_APP_SEARCH_RESULTS,
                               this, request.EntryIndex, TabId);
    }
    FQueue.StartQueue();
}

void TAddMusicSearch::FocusCard(qint64 TabId, qint64 CardId)
{
    DebugLog(QStringLiteral("SearchGridCardViewFocusedRecordChanged()"));
    TResultCard *card = Tabs.FindCard(TabId, CardId);
    if (!card || !card->Release)
        return;
    const TInfoGrabberServiceAction *entry = Tabs.EntryOfCard(TabId, CardId);
    // Fetched is set when the request is queued, not when it is answered, so focusing the card
    // again meanwhile does not ask twice. A failed answer does not clear it. Without a details
    // action it stays false.
    if (entry && entry->NeedToDownloadExtraInfo && !card->Fetched) {
        if (const TInfoGrabberServiceAction *action = DetailsActionOf(TabId, CardId)) {
            FQueue.AddDownload(dkText, Requests.DetailsRequestURL(*action, *card->Release), action->Gzip, action->JSON,
                               WM_APP_RELEASE_DETAILS, this, CardId, TabId);
            card->Fetched = true;
        }
    }
    if (entry)
        QueueLargePicture(TabId, *card, entry->URL);
    FQueue.StartQueue();
    // Shows what is known so far; ReleaseDetails and LargePicture call OnDetails again when their
    // answers arrive.
    if (OnDetails)
        OnDetails(*card->Release);
}

bool TAddMusicSearch::event(QEvent *Event)
{
    // The cast below is valid only for the program's own message events, whose types lie in this
    // range; others go to QObject.
    if (Event->type() <= QEvent::User || Event->type() > AppMessageEventType(WM_APP_LANGUAGE_CHANGED))
        return QObject::event(Event);
    auto &message = *static_cast<TAppMessageEvent *>(Event);
    switch (message.Message()) {
    case WM_APP_DOWNLOAD_STATUS:
        if (const auto status = message.TakeWParam<TStringWithValue>(); status && OnStatus)
            OnStatus(int(message.LValue()), status->Value);
        return true;
    case WM_APP_SEARCH_RESULTS:
    case WM_APP_RELEASE_DETAILS: {
        const auto text = message.TakeWParam<TDownloadedText>();
        // The recipient is taken before the payload is checked, because the receiver owns both and
        // must release the lParam even when there is no text.
        const TRecipient to = RecipientOf(message);
        if (!text)
            return true;
        // The item is an entry index for search results but a card id for the other messages.
        if (message.Message() == WM_APP_SEARCH_RESULTS)
            SearchResults(to.TabId, int(to.Item), JoinTextLines(text->Lines));
        else
            ReleaseDetails(to.TabId, to.Item, JoinTextLines(text->Lines));
        return true;
    }
    case WM_APP_THUMBNAIL:
    case WM_APP_LARGE_PICTURE: {
        const auto picture = message.TakeWParam<TDownloadedPicture>();
        const TRecipient to = RecipientOf(message);
        if (!picture)
            return true;
        if (message.Message() == WM_APP_THUMBNAIL)
            Thumbnail(to.TabId, to.Item, picture->Image);
        else
            LargePicture(to.TabId, to.Item, picture->Data, picture->Image);
        return true;
    }
    default:
        return QObject::event(Event);
    }
}

void TAddMusicSearch::SearchResults(qint64 TabId, int EntryIndex, const QString &Answer)
{
    TResultTab *tab = Tabs.FindTab(TabId);
    // The index came back as text in a message, so it is checked against the tab's search before
    // use.
    if (!tab || !tab->Search || EntryIndex < 0 || EntryIndex >= tab->Search->Count())
        return;
    const TInfoGrabberServiceAction &entry = *tab->Search->Items(EntryIndex);
    std::vector<std::unique_ptr<TAlbumRelease>> releases;
    // Transforming and parsing finish before the first card is made, so an answer that throws adds
    // no cards and leaves the existing ones alone.
    try {
        QString results;
        if (!FGrabber.TransformAnswer(entry, Answer, results))
            return;
        DebugLog(results);
        releases = ParseSearchResults(results, entry.Name);
    } catch (const std::exception &error) {
        Report(error);
        return;
    }
    for (auto &release : releases) {
        const TResultCard &card = Tabs.AddCard(*tab, std::move(release));
        for (const auto &picture : card.Release->Pictures)
            if (picture->Kind == pkThumb && !picture->URL.trimmed().isEmpty())
                FQueue.AddDownload(dkPicture, Requests.AnswerURL(picture->URL, entry.URL), false, false,
                                   WM_APP_THUMBNAIL, this, card.Id, TabId);
    }
    // Started only after the loop, so that cards with the same thumbnail URL meet in the waiting
    // list and share one download with several recipients.
    FQueue.StartQueue();
    if (OnCardsAdded)
        OnCardsAdded(TabId);
}

void TAddMusicSearch::ReleaseDetails(qint64 TabId, qint64 CardId, const QString &Answer)
{
    const TInfoGrabberServiceAction *action = DetailsActionOf(TabId, CardId);
    if (!action)
        return;
    // Neither the card nor its release can be null here: DetailsActionOf returns an action only
    // when both exist.
    TResultCard &card = *Tabs.FindCard(TabId, CardId);
    try {
        QString results;
        if (!FGrabber.TransformAnswer(*action, Answer, results))
            return;
        DebugLog(results);
        // The details are written into the release the card already holds, so the card keeps its
        // id and its thumbnail.
        if (!ParseReleaseDetails(results, *card.Release))
            return;
    } catch (const std::exception &error) {
        Report(error);
        return;
    }
    if (OnDetails)
        OnDetails(*card.Release);
    // Asked again after the details, in case they brought a picture URL that the search result
    // lacked.
    QueueLargePicture(TabId, card, action->URL);
    FQueue.StartQueue();
}

void TAddMusicSearch::Thumbnail(qint64 TabId, qint64 CardId, const QImage &Image)
{
    TResultCard *card = Tabs.FindCard(TabId, CardId);
    // A picture that cannot be decoded leaves the blank CD.
    if (!card || Image.isNull())
        return;
    // Every thumbnail becomes exactly 75 by 75, whatever its proportions: 300 by 200 is squeezed
    // in width.
    card->Thumbnail = Image.scaled(ThumbnailSize, ThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (OnThumbnail)
        OnThumbnail(TabId, CardId);
}

void TAddMusicSearch::LargePicture(qint64 TabId, qint64 CardId, const QByteArray &Data, const QImage &Image)
{
    TResultCard *card = Tabs.FindCard(TabId, CardId);
    if (!card || !card->Release || Image.isNull())
        return;
    TAlbumRelease &release = *card->Release;
    // The large picture keeps the downloaded bytes unchanged. The thumb gets the same bytes if the
    // image fits LargeWidth by LargeHeight; if either side is even one pixel over, it gets a JPEG
    // scaled to exactly that size, ignoring proportions.
    if (TCoverPicture *large = GetLargePicture(release))
        large->Data = Data;
    if (TCoverPicture *thumb = GetThumbPicture(release)) {
        const bool tooLarge = Image.width() > LargeWidth || Image.height() > LargeHeight;
        thumb->Data = tooLarge ? EncodeJPEG(Image.scaled(LargeWidth, LargeHeight, Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation))
                               : Data;
    }
    if (OnDetails)
        OnDetails(release);
}

// Goes from the card to the entry of its tab's search, then by the entry's name to the service and
// its akGetRelease action. A missing link anywhere gives null.
const TInfoGrabberServiceAction *TAddMusicSearch::DetailsActionOf(qint64 TabId, qint64 CardId) const
{
    const TResultCard *card = Tabs.FindCard(TabId, CardId);
    const TInfoGrabberServiceAction *entry = Tabs.EntryOfCard(TabId, CardId);
    if (!card || !card->Release || !entry)
        return nullptr;
    const TInfoGrabberService *service = FGrabber.Services.FindServiceByName(entry->Name);
    return service ? service->FindActionByKind(akGetRelease) : nullptr;
}

// Card.Release must not be null; both callers have checked it. A picture that already has data or
// has a blank URL is not requested.
void TAddMusicSearch::QueueLargePicture(qint64 TabId, const TResultCard &Card, const QString &TemplateURL)
{
    const TCoverPicture *large = GetLargePicture(*Card.Release);
    if (large && large->IsEmpty() && !large->URL.trimmed().isEmpty())
        FQueue.AddDownload(dkPicture, Requests.AnswerURL(large->URL, TemplateURL), false, false,
                           WM_APP_LARGE_PICTURE, this, Card.Id, TabId);
}

void TAddMusicSearch::Report(const std::exception &Error)
{
    // fromStdString reads the text as UTF-8. It is logged even when no OnError is set.
    const QString message = QString::fromStdString(Error.what());
    DebugLog(message);
    if (OnError)
        OnError(message);
}
