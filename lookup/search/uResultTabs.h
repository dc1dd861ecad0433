#pragma once
// The result tabs of the add-music window and their cards, without widgets. Tabs and cards
// get ids that are never used again in the window's life, so an answer addressed to a card
// (by tab id and card id) either finds that very card or is dropped: cards removed, tabs
// closed and searches run again in between cannot redirect it. A card owns its release
// until the release is handed over.

#include "core/uObjs.h"

#include <memory>
#include <vector>

#include <QImage>
#include <QString>

class TInfoGrabberSearch;
struct TInfoGrabberServiceAction;

struct TResultCard
{
    qint64 Id = 0;
    QString DataProvider;  // the entry's Name
    QImage Thumbnail;      // the card's picture; null: the blank CD
    bool Fetched = false;  // the details request has been queued
    std::unique_ptr<TAlbumRelease> Release;
};

struct TResultTab
{
    qint64 Id = 0;
    QString Caption;
    // The search that filled the tab last; null before. Answers and focused cards look
    // their entries up here, not in the search run last.
    const TInfoGrabberSearch *Search = nullptr;
    std::vector<std::unique_ptr<TResultCard>> Cards;

    TResultCard *FindCard(qint64 CardId) const;
};

class TResultTabs
{
public:
    int Count() const { return int(FTabs.size()); }
    TResultTab &Tab(int Index) const { return *FTabs.at(std::size_t(Index)); }
    // Null when the tab is gone.
    TResultTab *FindTab(qint64 TabId) const;
    TResultCard *FindCard(qint64 TabId, qint64 CardId) const;

    TResultTab &NewTab(const QString &Caption);
    // Frees the tab with the releases its cards still hold.
    void CloseTab(qint64 TabId);
    // Removes every card of the tab (freeing their releases) and makes Search its search.
    void StartSearch(qint64 TabId, const TInfoGrabberSearch *Search);

    // Appends a card holding Release; its DataProvider is the release's.
    TResultCard &AddCard(TResultTab &Tab, std::unique_ptr<TAlbumRelease> Release);
    // Frees the card and its release.
    void RemoveCard(qint64 TabId, qint64 CardId);
    // Removes the card and gives its release to the caller (null when the card is gone).
    std::unique_ptr<TAlbumRelease> HandOver(qint64 TabId, qint64 CardId);

    // The entry of the tab's search that made the card; null when there is none.
    const TInfoGrabberServiceAction *EntryOfCard(qint64 TabId, qint64 CardId) const;

private:
    qint64 NextId() { return ++FLastId; }

    std::vector<std::unique_ptr<TResultTab>> FTabs;
    qint64 FLastId = 0;
};
