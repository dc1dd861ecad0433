#pragma once
// Compact storage of fetched rows: each row is one packed run of values (a tag byte, then
// 8 bytes for a number or a 4-byte length and the bytes of a text or blob) in large blocks,
// so that a data set of many rows holds few allocations and no per-value objects.

#include "core/db/TDataSet.h"

#include <memory>
#include <optional>
#include <vector>

#include <QVariant>

class TSQLiteStatement;

enum TValueTag : quint8 { vtNull = 0, vtInteger, vtFloat, vtText, vtBlob, vtLazy };

class TRowStore
{
public:
    // Building one row at a time: Begin, one Add per column, then Finish.
    void Begin() { FPending.clear(); }
    void AddNull() { FPending.push_back(char(vtNull)); }
    void AddLazy() { FPending.push_back(char(vtLazy)); }
    void AddInteger(qint64 Value);
    void AddFloat(double Value);
    void AddBytes(TValueTag Tag, const char *Data, int Size);
    // A value in its storage class (qlonglong, double, QString, QByteArray, invalid).
    void AddValue(const QVariant &Value);
    // Column Index of the current statement row, as stored.
    void AddColumn(const TSQLiteStatement &Statement, int Index);
    // The pending row, not yet kept (for a filter to look at).
    TRowRef Pending() const { return {FPending.data(), quint32(FPending.size()), 0, 0}; }
    // Keeps the pending row in the store.
    TRowRef Finish();

    // The stored value of a column in its storage class; Lazy set for a column not fetched.
    static QVariant Read(const TRowRef &Row, int Column, bool *Lazy = nullptr);
    // The UTF-8 bytes of a column stored as text, read in place; nullopt for any other value.
    static std::optional<QByteArrayView> Text(const TRowRef &Row, int Column);
    static bool SameData(const TRowRef &A, const TRowRef &B);

private:
    static const char *Seek(const TRowRef &Row, int Column);

    std::vector<char> FPending;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    size_t FBlockSize = 0;
    size_t FBlockUsed = 0;
};
