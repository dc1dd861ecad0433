/*
 * Packs rows into large memory blocks instead of keeping a QVariant for each cell. Values are
 * appended to FPending in column order, each as a one-byte tag with its data behind it: eight
 * bytes for a number, a four-byte length and the bytes for text or a blob. Finish copies them into
 * a block and returns a TRowRef, which the reading functions walk from its start; it can be read
 * only while that block exists.
 */
#include "core/db/TRowStore.h"

#include "core/db/TSQLiteStatement.h"

#include <sqlite3.h>

#include <cstring>

namespace {

constexpr size_t BlockSize = 256 * 1024;

template <typename T>
void Append(std::vector<char> &Buffer, const T &Value)
{
    const size_t at = Buffer.size();
    Buffer.resize(at + sizeof(T));
    std::memcpy(Buffer.data() + at, &Value, sizeof(T));
}

// Copied with memcpy because a value behind a one-byte tag is seldom aligned for its type, and
// reading it through a cast pointer would be undefined.
template <typename T>
T ReadAt(const char *Data)
{
    T value;
    std::memcpy(&value, Data, sizeof(T));
    return value;
}

// The bytes of a text or blob value, Data standing after its tag: their length, then them.
QByteArrayView BytesAt(const char *Data)
{
    return QByteArrayView(Data + 4, qsizetype(ReadAt<quint32>(Data)));
}

} // namespace

void TRowStore::AddInteger(qint64 Value)
{
    FPending.push_back(char(vtInteger));
    Append(FPending, Value);
}

void TRowStore::AddFloat(double Value)
{
    FPending.push_back(char(vtFloat));
    Append(FPending, Value);
}

void TRowStore::AddBytes(TValueTag Tag, const char *Data, int Size)
{
    FPending.push_back(char(Tag));
    Append(FPending, quint32(Size));
    FPending.insert(FPending.end(), Data, Data + Size);
}

void TRowStore::AddValue(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::UnknownType:
        AddNull();
        break;
    case QMetaType::Double: case QMetaType::Float:
        AddFloat(Value.toDouble());
        break;
    case QMetaType::LongLong: case QMetaType::Int: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Bool:
        AddInteger(Value.toLongLong());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = Value.toByteArray();
        AddBytes(vtBlob, bytes.constData(), int(bytes.size()));
        break;
    }
    // Types without a case of their own, dates included, are stored as their toString text;
    // whoever needs the format of ToStorage has to convert beforehand.
    default: {
        const QByteArray text = Value.toString().toUtf8();
        AddBytes(vtText, text.constData(), int(text.size()));
        break;
    }
    }
}

void TRowStore::AddColumn(const TSQLiteStatement &Statement, int Index)
{
    sqlite3_stmt *handle = Statement.Handle();
    switch (sqlite3_column_type(handle, Index)) {
    case SQLITE_INTEGER:
        AddInteger(sqlite3_column_int64(handle, Index));
        break;
    case SQLITE_FLOAT:
        AddFloat(sqlite3_column_double(handle, Index));
        break;
    case SQLITE_TEXT: {
        // The text is fetched before its size is asked, because fetching may convert the value and
        // change its byte count. The pointer belongs to SQLite, so the bytes are copied at once.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(handle, Index));
        AddBytes(vtText, text, sqlite3_column_bytes(handle, Index));
        break;
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(handle, Index));
        AddBytes(vtBlob, data, sqlite3_column_bytes(handle, Index));
        break;
    }
    default:
        AddNull();
        break;
    }
}

TRowRef TRowStore::Finish()
{
    const size_t size = FPending.size();
    // A row is never split: with 255 KB of a 256 KB block used, a 2 KB row starts a new block and
    // the rest stays empty. A row larger than BlockSize gets a block of exactly its size.
    if (FBlocks.empty() || FBlockUsed + size > FBlockSize) {
        FBlockSize = std::max(BlockSize, size);
        // Growing FBlocks moves the owning pointers, not the arrays, so rows returned earlier keep
        // their addresses.
        FBlocks.push_back(std::make_unique<char[]>(FBlockSize));
        FBlockUsed = 0;
    }
    char *target = FBlocks.back().get() + FBlockUsed;
    if (size > 0)
        std::memcpy(target, FPending.data(), size);
    FBlockUsed += size;
    return {target, quint32(size), 0, 0};
}

// Walks tag by tag, so later columns cost more. In a row of an integer, the text "abc" and a
// float, column 2 lies behind 9 and 8 bytes, at offset 17. The result points at the tag itself, or
// is nullptr when the row has fewer columns.
const char *TRowStore::Seek(const TRowRef &Row, int Column)
{
    const char *p = Row.Data;
    const char *end = Row.Data + Row.Size;
    for (int i = 0; i < Column && p < end; ++i) {
        switch (TValueTag(*p++)) {
        case vtInteger: case vtFloat:
            p += 8;
            break;
        case vtText: case vtBlob:
            p += 4 + ReadAt<quint32>(p);
            break;
        default:
            break;
        }
    }
    return p < end ? p : nullptr;
}

QVariant TRowStore::Read(const TRowRef &Row, int Column, bool *Lazy)
{
    if (Lazy)
        *Lazy = false;
    const char *p = Seek(Row, Column);
    if (!p)
        return {};
    const auto tag = TValueTag(*p++);
    switch (tag) {
    case vtInteger:
        return QVariant(qlonglong(ReadAt<qint64>(p)));
    case vtFloat:
        return QVariant(ReadAt<double>(p));
    case vtText:
        return QVariant(QString::fromUtf8(BytesAt(p)));
    case vtBlob:
        return QVariant(BytesAt(p).toByteArray());
    case vtLazy:
        // A vtLazy cell and NULL both return an invalid QVariant; only the flag tells the caller
        // that a value was left out of the row.
        if (Lazy)
            *Lazy = true;
        return {};
    default:
        return {};
    }
}

// Returns a view into the block without copying, unlike Read, so it must not outlive the block.
// Anything that is not text, NULL included, gives nullopt.
std::optional<QByteArrayView> TRowStore::Text(const TRowRef &Row, int Column)
{
    const char *p = Seek(Row, Column);
    if (!p || TValueTag(*p) != vtText)
        return std::nullopt;
    return BytesAt(p + 1);
}

// Compares the encoded bytes, tags included, so an integer 1 and a float 1.0 count as different.
bool TRowStore::SameData(const TRowRef &A, const TRowRef &B)
{
    return A.Size == B.Size && (A.Size == 0 || std::memcmp(A.Data, B.Data, A.Size) == 0);
}
