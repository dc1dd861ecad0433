/*
 * Keeps tabs and cards in vectors of unique_ptr and finds them by id. A pointer to a tab or card
 * therefore stays valid while others are added or removed, until its own is erased. One counter
 * numbers both: the first tab gets 1 and a card added next gets 2.
 */
#include "lookup/search/uResultTabs.h"

#include "lookup/uInfoGrabber.h"

#include <algorithm>

namespace {

// Returns an iterator rather than a pointer, so that callers can also erase what was found; end()
// means no such id.
template <typename T>
auto FindById(const std::vector<std::unique_ptr<T>> &Items, qint64 Id)
{
    return std::find_if(Items.begin(), Items.end(), [Id](const std::unique_ptr<T> &Item) { return Item->Id == Id; });
}

} // namespace

TResultCard *TResultTab::FindCard(qint64 CardId) const
{
    const auto found = FindById(Cards, CardId);
    return found == Cards.end() ? nullptr : found->get();
}

TResultTab *TResultTabs::FindTab(qint64 TabId) const
{
    const auto found = FindById(FTabs, TabId);
    return found == FTabs.end() ? nullptr : found->get();
}

TResultCard *TResultTabs::FindCard(qint64 TabId, qint64 CardId) const
{
    const TResultTab *tab = FindTab(TabId);
    return tab ? tab->FindCard(CardId) : nullptr;
}

TResultTab &TResultTabs::NewTab(const QString &Caption)
{
    auto tab = std::make_unique<TResultTab>();
    tab->Id = NextId();
    tab->Caption = Caption;
    FTabs.push_back(std::move(tab));
    return *FTabs.back();
}

void TResultTabs::CloseTab(qint64 TabId)
{
    const auto found = FindById(FTabs, TabId);
    if (found != FTabs.end())
        FTabs.erase(found);
}

void TResultTabs::StartSearch(qint64 TabId, const TInfoGrabberSearch *Search)
{
    if (TResultTab *tab = FindTab(TabId)) {
        // The tab keeps its id, but its new cards get fresh ones.
        tab->Cards.clear();
        tab->Search = Search;
    }
}

TResultCard &TResultTabs::AddCard(TResultTab &Tab, std::unique_ptr<TAlbumRelease> Release)
{
    auto card = std::make_unique<TResultCard>();
    card->Id = NextId();
    // Copied before the next line moves Release away and leaves it null. Release must not be null
    // on entry.
    card->DataProvider = Release->DataProvider;
    card->Release = std::move(Release);
    Tab.Cards.push_back(std::move(card));
    return *Tab.Cards.back();
}

void TResultTabs::RemoveCard(qint64 TabId, qint64 CardId)
{
    // The returned release is discarded, which frees it.
    HandOver(TabId, CardId);
}

std::unique_ptr<TAlbumRelease> TResultTabs::HandOver(qint64 TabId, qint64 CardId)
{
    TResultTab *tab = FindTab(TabId);
    if (!tab)
        return nullptr;
    const auto found = FindById(tab->Cards, CardId);
    if (found == tab->Cards.end())
        return nullptr;
    // Moved out first, because erasing the card would destroy a release it still held.
    std::unique_ptr<TAlbumRelease> release = std::move((*found)->Release);
    tab->Cards.erase(found);
    return release;
}

const TInfoGrabberServiceAction *TResultTabs::EntryOfCard(qint64 TabId, qint64 CardId) const
{
    const TResultTab *tab = FindTab(TabId);
    const TResultCard *card = tab ? tab->FindCard(CardId) : nullptr;
    if (!card || !tab->Search)
        return nullptr;
    // The card stores only its provider's name, so the entry is looked up by that name in the
    // tab's current search.
    return tab->Search->FindEntryByServiceName(card->DataProvider);
}
