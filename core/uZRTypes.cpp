/*
 * Keeps pairs of number and name in the order added and finds them by linear search. Each item is
 * allocated separately, so pointers handed out stay valid while more are added, until Clear or the
 * table's end.
 */
#include "core/uZRTypes.h"

#include <algorithm>

std::unique_ptr<TStringWithValue> NewStringWithValue(const QString &Name, const QString &Value)
{
    return std::make_unique<TStringWithValue>(Name, Value);
}

THashString *THashStringTable::FindById(qint32 ID) const
{
    const auto found = std::find_if(FItems.begin(), FItems.end(), [ID](const auto &Item) { return Item->ID == ID; });
    return found == FItems.end() ? nullptr : found->get();
}

// Case matters here, and the first of several equal names wins, since AddItem accepts duplicates.
THashString *THashStringTable::FindByName(const QString &Name) const
{
    const auto found =
        std::find_if(FItems.begin(), FItems.end(), [&Name](const auto &Item) { return Item->Name == Name; });
    return found == FItems.end() ? nullptr : found->get();
}

THashString *THashStringTable::AddItem(qint32 ID, const QString &Name)
{
    FItems.push_back(std::make_unique<THashString>(THashString{ID, Name}));
    return FItems.back().get();
}

void THashStringTable::Clear()
{
    FItems.clear();
}

int THashStringTable::Count() const
{
    return int(FItems.size());
}

const THashString &THashStringTable::Item(int Index) const
{
    return *FItems.at(size_t(Index));
}
