#pragma once
// General carriers: a pair of strings (also a message payload), an (ID, name) pair and an
// owning list of such pairs with look-ups by ID and by name.

#include "core/uMessages.h"

#include <memory>
#include <vector>

#include <QString>

struct TStringWithValue : TMessagePayload
{
    TStringWithValue() = default;
    TStringWithValue(const QString &AName, const QString &AValue) : Name(AName), Value(AValue) {}

    QString Name;
    QString Value;
};

std::unique_ptr<TStringWithValue> NewStringWithValue(const QString &Name, const QString &Value);

struct THashString
{
    qint32 ID = 0;
    QString Name;
};

// Items in insertion order; look-ups scan from the first, so duplicates yield the earliest.
class THashStringTable
{
public:
    THashString *FindById(qint32 ID) const;
    // Exact, case-sensitive comparison.
    THashString *FindByName(const QString &Name) const;
    // Appends without looking for an existing item of the same ID or name.
    THashString *AddItem(qint32 ID, const QString &Name);
    void Clear();
    int Count() const;
    const THashString &Item(int Index) const;

private:
    std::vector<std::unique_ptr<THashString>> FItems;
};
