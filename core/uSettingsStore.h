#pragma once
// The per-user store behind the registry routines: one SQLite file holding keys (backslash-
// separated paths, compared without regard to case) and typed values (text, 32-bit number,
// binary). Every operation opens the file, does its work in one transaction and closes it,
// so several processes may use the store at once and a crash loses no committed value.
// A file that is corrupt or not a store is moved aside as "<name>.corrupt-<yyyyMMdd-HHmmss>"
// and a fresh store starts; the user is told once through TakeSettingsStoreNotice. One that
// cannot be moved aside (its lock held, the rename refused) is said once as well: then every
// read gives the default and every write is dropped.

#include <optional>

#include <QByteArray>
#include <QString>

// The registry's own type numbers.
enum TStoredValueType : qint32 { svtString = 1, svtExpandString = 2, svtBinary = 3, svtInteger = 4 };

struct TStoredValue
{
    TStoredValueType Type = svtString;
    QString Text;       // svtString, svtExpandString
    qint32 Number = 0;  // svtInteger
    QByteArray Bytes;   // svtBinary
};

class TSettingsStore
{
public:
    explicit TSettingsStore(const QString &FileName);

    const QString &FileName() const { return FFileName; }

    // The empty path is the root, which always exists. Reading never creates the file.
    bool KeyExists(const QString &Key) const;
    std::optional<TStoredValue> ReadValue(const QString &Key, const QString &Name) const;
    // Creates the key and its missing parents; replaces a value of any type. False on failure
    // (nothing written).
    bool WriteValue(const QString &Key, const QString &Name, const TStoredValue &Value);
    bool DeleteValue(const QString &Key, const QString &Name);
    // Deletes the key with all its sub-keys and values; false when it does not exist.
    bool DeleteKey(const QString &Key);

private:
    QString FFileName;
};

// Non-empty once after a store file was found damaged (moved aside or not): the text for the
// user, naming the file.
QString TakeSettingsStoreNotice();
