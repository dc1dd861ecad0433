#pragma once
// The searching half of the add-music window without widgets: it runs the searches of the
// result tabs through the download queue, receives the queue's messages in place of the
// window, turns answers into cards, fetches thumbnails, details and large pictures, and tells
// the window what changed. Every request carries the ids of its tab and card, so an answer
// whose tab or card has gone is dropped. Main thread only.

#include "lookup/search/uResultTabs.h"
#include "lookup/search/uSearchRequests.h"

#include <functional>

#include <QImage>
#include <QObject>

class TCDDrives;
class TDownloadQueue;
class TInfoGrabber;

class TAddMusicSearch : public QObject
{
public:
    // Side of the card pictures.
    static constexpr int ThumbnailSize = 75;

    TAddMusicSearch(TInfoGrabber &Grabber, TDownloadQueue &Queue, QObject *Parent = nullptr);

    TResultTabs Tabs;
    // The texts typed and the drive chosen; the searches read them when they run.
    TRequestBuilder Requests;

    // The window's side; each may be left empty.
    std::function<void(qint64 TabId)> OnCardsAdded;
    std::function<void(qint64 TabId, qint64 CardId)> OnThumbnail;
    // The details tree is to show this release now.
    std::function<void(const TAlbumRelease &Release)> OnDetails;
    // An answer or style sheet failed; the cards already made stay.
    std::function<void(const QString &Message)> OnError;
    // Status text of the download queue for a panel of the status bar (1 or 2).
    std::function<void(int Panel, const QString &Text)> OnStatus;

    // Empties the tab and sends one request per entry of the kind's search chosen by Mask,
    // one after another.
    void RunSearch(qint64 TabId, quint8 Kind, quint32 Mask, TCDDrives &Drives);
    // The card became the focused one: its details are asked once, its large picture while
    // it has none; OnDetails shows its release. Nothing for a card that is gone.
    void FocusCard(qint64 TabId, qint64 CardId);

protected:
    bool event(QEvent *Event) override;

private:
    void SearchResults(qint64 TabId, int EntryIndex, const QString &Answer);
    void ReleaseDetails(qint64 TabId, qint64 CardId, const QString &Answer);
    void Thumbnail(qint64 TabId, qint64 CardId, const QImage &Image);
    void LargePicture(qint64 TabId, qint64 CardId, const QByteArray &Data, const QImage &Image);
    // The getrelease action of the card's entry (looked up in its tab's search), or null.
    const TInfoGrabberServiceAction *DetailsActionOf(qint64 TabId, qint64 CardId) const;
    void QueueLargePicture(qint64 TabId, const TResultCard &Card, const QString &TemplateURL);
    void Report(const std::exception &Error);

    TInfoGrabber &FGrabber;
    TDownloadQueue &FQueue;
};
