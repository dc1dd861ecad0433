#include "core/uSettingsStore.h"

#include "core/db/TSQLiteStatement.h"
#include "core/uFormat.h"
#include "core/uZRStrings.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>

#include <sqlite3.h>

namespace {

constexpr int StoreApplicationId = 0x4B525647; // "KRVG" in the file header
constexpr int BusyTimeoutMs = 10000;
constexpr char SchemaScript[] =
    "CREATE TABLE IF NOT EXISTS RegKeys (FoldedPath TEXT PRIMARY KEY NOT NULL, Path TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS RegValues (FoldedPath TEXT NOT NULL, FoldedName TEXT NOT NULL, Name TEXT NOT NULL,"
    " Type INTEGER NOT NULL, Data, PRIMARY KEY (FoldedPath, FoldedName)) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

// Corrupt pages or a file that is no SQLite database at all.
bool IsDamage(const EDatabaseError &Error)
{
    const int primary = Error.ErrorCode() & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void OpenStore(TSQLiteConnection &Db, const QString &FileName, bool Create)
{
    try {
        Db.Open(FileName, Create ? TOpenMode::Create : TOpenMode::Existing, BusyTimeoutMs);
    } catch (const EDatabaseError &error) {
        // A store the user made read-only can still be read.
        if (Create || (error.ErrorCode() & 0xff) != SQLITE_CANTOPEN)
            throw;
        Db.Open(FileName, TOpenMode::ReadOnly, BusyTimeoutMs);
    }
}

// ---- Recognizing a store and moving a damaged one aside ---------------------------------

enum class TStoreState { Empty, Store, Damaged };

// What the user is told about a damaged store once the main window shows.
struct TStoreNotice
{
    QString File;      // the damaged file: moved aside to this name, or left where it is
    bool MovedAside;
};

std::mutex StateMutex;
std::set<QString> CheckedFiles;    // checked in depth once per process
std::set<QString> UnmovableFiles;  // damaged, could not be moved aside: reported once
std::vector<TStoreNotice> Notices; // waiting for TakeSettingsStoreNotice

bool NeedsDeepCheck(const QString &FileName)
{
    const std::lock_guard lock(StateMutex);
    return !CheckedFiles.count(FileName);
}

void SetChecked(const QString &FileName, bool Checked)
{
    const std::lock_guard lock(StateMutex);
    if (Checked)
        CheckedFiles.insert(FileName);
    else
        CheckedFiles.erase(FileName);
}

TStoreState Inspect(TSQLiteConnection &Db, bool Deep)
{
    try {
        const qint64 id = Db.ExecScalar("PRAGMA application_id").toLongLong();
        if (id == StoreApplicationId) {
            if (!Deep)
                return TStoreState::Store;
            return Db.ExecScalar("PRAGMA quick_check").toString() == QLatin1String("ok") ? TStoreState::Store
                                                                                         : TStoreState::Damaged;
        }
        if (id != 0)
            return TStoreState::Damaged;
        return Db.ExecScalar("SELECT count(*) FROM sqlite_master").toLongLong() == 0 ? TStoreState::Empty
                                                                                      : TStoreState::Damaged;
    } catch (const EDatabaseError &error) {
        if (IsDamage(error))
            return TStoreState::Damaged;
        throw;
    }
}

bool IsStillDamaged(const QString &FileName)
{
    if (!QFileInfo::exists(FileName))
        return false;
    try {
        TSQLiteConnection db;
        OpenStore(db, FileName, false);
        return Inspect(db, true) == TStoreState::Damaged;
    } catch (const EDatabaseError &error) {
        return IsDamage(error);
    }
}

QString AsideName(const QString &FileName)
{
    const QString base = FileName + ".corrupt-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString candidate = base;
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = base + '-' + QString::number(n);
    return candidate;
}

bool KnownUnmovable(const QString &FileName)
{
    const std::lock_guard lock(StateMutex);
    return UnmovableFiles.count(FileName) > 0;
}

// The store stays damaged: every read gives the default and every write is dropped. Said once.
void ReportUnmovable(const QString &FileName, const char *Reason)
{
    {
        const std::lock_guard lock(StateMutex);
        if (!UnmovableFiles.insert(FileName).second)
            return;
        Notices.push_back({FileName, false});
    }
    std::fprintf(stderr,
                 "korvane: settings store %s is damaged and could not be moved aside (%s); running with defaults, "
                 "settings are not saved\n",
                 qPrintable(QDir::toNativeSeparators(FileName)), Reason);
}

void MoveDamagedStoreAside(const QString &FileName)
{
    // Once it could not be moved, it is not tried again: each try may wait for the lock.
    if (KnownUnmovable(FileName))
        return;
    // Under a lock and after a second look, so two processes that found the same damage do not
    // also move the fresh store the first one started.
    QLockFile lock(FileName + ".lock");
    if (!lock.tryLock(BusyTimeoutMs)) {
        if (IsStillDamaged(FileName))
            ReportUnmovable(FileName, "its lock is held");
        return;
    }
    if (!IsStillDamaged(FileName))
        return;
    const QString target = AsideName(FileName);
    if (!QFile::rename(FileName, target)) {
        ReportUnmovable(FileName, "it cannot be renamed");
        return;
    }
    // A journal left beside the old file must not be applied to the fresh one.
    for (const char *sidecar : {"-journal", "-wal", "-shm"})
        if (QFileInfo::exists(FileName + sidecar))
            QFile::rename(FileName + sidecar, target + sidecar);
    SetChecked(FileName, false);
    std::fprintf(stderr, "korvane: settings store %s is damaged; moved aside as %s, starting with defaults\n",
                 qPrintable(QDir::toNativeSeparators(FileName)), qPrintable(QDir::toNativeSeparators(target)));
    const std::lock_guard stateLock(StateMutex);
    Notices.push_back({target, true});
}

// The file's state; a damaged file has been moved aside when this returns Damaged.
TStoreState OpenAndInspect(TSQLiteConnection &Db, const QString &FileName)
{
    const TStoreState state = Inspect(Db, NeedsDeepCheck(FileName));
    if (state == TStoreState::Store)
        SetChecked(FileName, true);
    return state;
}

// ---- Operations ---------------------------------------------------------------------------

// Runs Work on an existing store; nullopt when there is none or it cannot be read.
template <typename TWork>
auto ReadOperation(const QString &FileName, TWork Work)
    -> std::optional<decltype(Work(std::declval<TSQLiteConnection &>()))>
{
    if (!QFileInfo::exists(FileName))
        return std::nullopt;
    bool damaged = false;
    try {
        TSQLiteConnection db;
        OpenStore(db, FileName, false);
        const TStoreState state = OpenAndInspect(db, FileName);
        damaged = state == TStoreState::Damaged;
        if (state == TStoreState::Store)
            return Work(db);
    } catch (const EDatabaseError &error) {
        damaged = IsDamage(error);
    }
    if (damaged)
        MoveDamagedStoreAside(FileName);
    return std::nullopt;
}

// Runs Work in one write transaction, creating the store first when Create is set; a damaged
// store is moved aside and the work done on a fresh one. False when nothing could be done.
template <typename TWork>
bool WriteOperation(const QString &FileName, bool Create, TWork Work)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Create && !QFileInfo::exists(FileName))
            return false;
        bool damaged = false;
        try {
            if (Create)
                QDir().mkpath(QFileInfo(FileName).absolutePath());
            TSQLiteConnection db;
            OpenStore(db, FileName, Create);
            const TStoreState state = OpenAndInspect(db, FileName);
            damaged = state == TStoreState::Damaged;
            if (!damaged) {
                TTransactionGuard transaction(db, TTransactionLock::Immediate);
                if (state == TStoreState::Empty)
                    db.ExecSQL(QStringLiteral("PRAGMA application_id = %1;").arg(StoreApplicationId) + SchemaScript);
                const bool result = Work(db);
                transaction.Commit();
                return result;
            }
        } catch (const EDatabaseError &error) {
            damaged = IsDamage(error);
        }
        if (!damaged)
            return false;
        MoveDamagedStoreAside(FileName);
    }
    return false;
}

// ---- Key paths ----------------------------------------------------------------------------

QString Fold(const QString &Name)
{
    return Name.toCaseFolded();
}

// Components of a backslash-separated path; empty components (leading, doubled or trailing
// backslashes) are ignored.
QStringList KeyParts(const QString &Key)
{
    return Key.split('\\', Qt::SkipEmptyParts);
}

QString KeyPath(const QString &Key)
{
    return KeyParts(Key).join('\\');
}

bool HasKey(TSQLiteConnection &Db, const QString &FoldedPath)
{
    return Db.ExecScalar("SELECT 1 FROM RegKeys WHERE FoldedPath = :FoldedPath", {{"FoldedPath", FoldedPath}}).isValid();
}

// The value's column as stored: text, integer or blob (an empty blob stays a blob, not NULL).
QVariant StoredData(const TStoredValue &Value)
{
    switch (Value.Type) {
    case svtString:
    case svtExpandString:
        return Value.Text;
    case svtInteger:
        return qint64(Value.Number);
    case svtBinary:
        return Value.Bytes;
    }
    return {};
}

} // namespace

TSettingsStore::TSettingsStore(const QString &FileName)
    : FFileName(FileName)
{
}

bool TSettingsStore::KeyExists(const QString &Key) const
{
    const QString path = KeyPath(Key);
    if (path.isEmpty())
        return true;
    return ReadOperation(FFileName, [&](TSQLiteConnection &Db) { return HasKey(Db, Fold(path)); }).value_or(false);
}

std::optional<TStoredValue> TSettingsStore::ReadValue(const QString &Key, const QString &Name) const
{
    return ReadOperation(FFileName, [&](TSQLiteConnection &Db) -> std::optional<TStoredValue> {
               TSQLiteStatement query(Db, "SELECT Type, Data FROM RegValues"
                                          " WHERE FoldedPath = :FoldedPath AND FoldedName = :FoldedName");
               query.Bind({{"FoldedPath", Fold(KeyPath(Key))}, {"FoldedName", Fold(Name)}});
               if (!query.Step())
                   return std::nullopt;
               TStoredValue value;
               value.Type = TStoredValueType(query.Int64(0));
               switch (value.Type) {
               case svtString:
               case svtExpandString:
                   value.Text = query.Text(1);
                   break;
               case svtInteger:
                   value.Number = qint32(query.Int64(1));
                   break;
               case svtBinary:
                   value.Bytes = query.Bytes(1);
                   break;
               }
               return value;
           }).value_or(std::nullopt);
}

bool TSettingsStore::WriteValue(const QString &Key, const QString &Name, const TStoredValue &Value)
{
    const QStringList parts = KeyParts(Key);
    return WriteOperation(FFileName, true, [&](TSQLiteConnection &Db) {
        for (qsizetype depth = 1; depth <= parts.size(); ++depth) {
            const QString path = parts.first(depth).join('\\');
            Db.ExecSQL("INSERT OR IGNORE INTO RegKeys (FoldedPath, Path) VALUES (:FoldedPath, :Path)",
                       {{"FoldedPath", Fold(path)}, {"Path", path}});
        }
        Db.ExecSQL("INSERT OR REPLACE INTO RegValues (FoldedPath, FoldedName, Name, Type, Data)"
                   " VALUES (:FoldedPath, :FoldedName, :Name, :Type, :Data)",
                   {{"FoldedPath", Fold(parts.join('\\'))},
                    {"FoldedName", Fold(Name)},
                    {"Name", Name},
                    {"Type", qint64(Value.Type)},
                    {"Data", StoredData(Value)}});
        return true;
    });
}

bool TSettingsStore::DeleteValue(const QString &Key, const QString &Name)
{
    return WriteOperation(FFileName, false, [&](TSQLiteConnection &Db) {
        Db.ExecSQL("DELETE FROM RegValues WHERE FoldedPath = :FoldedPath AND FoldedName = :FoldedName",
                   {{"FoldedPath", Fold(KeyPath(Key))}, {"FoldedName", Fold(Name)}});
        return Db.RowsAffected() > 0;
    });
}

bool TSettingsStore::DeleteKey(const QString &Key)
{
    const QString folded = Fold(KeyPath(Key));
    if (folded.isEmpty())
        return false;
    return WriteOperation(FFileName, false, [&](TSQLiteConnection &Db) {
        if (!HasKey(Db, folded))
            return false;
        // The key itself and every path below it: those between "key\" and "key]" in byte order.
        const TSQLParams range{{"FoldedPath", folded}, {"Below", folded + '\\'}, {"Beyond", folded + ']'}};
        for (const char *sql :
             {"DELETE FROM RegValues WHERE FoldedPath = :FoldedPath OR (FoldedPath > :Below AND FoldedPath < :Beyond)",
              "DELETE FROM RegKeys WHERE FoldedPath = :FoldedPath OR (FoldedPath > :Below AND FoldedPath < :Beyond)"})
            Db.ExecSQL(sql, range);
        return true;
    });
}

QString TakeSettingsStoreNotice()
{
    std::vector<TStoreNotice> notices;
    {
        const std::lock_guard lock(StateMutex);
        notices.swap(Notices);
    }
    QStringList lines;
    for (const TStoreNotice &notice : notices) {
        const QString text =
            notice.MovedAside
                ? TranslateOr("cSSettingsStoreMovedAside",
                              "Your settings could not be read and Korvane has started with its default settings. "
                              "The damaged settings file was kept as \"%s\".")
                : TranslateOr("cSSettingsStoreDamagedKept",
                              "Your settings could not be read and Korvane has started with its default settings. "
                              "The damaged settings file \"%s\" could not be moved aside: until it is moved or "
                              "removed, changes to the settings are not saved.");
        lines.append(FormatArgs(text, QDir::toNativeSeparators(notice.File)));
    }
    return lines.join('\n');
}
