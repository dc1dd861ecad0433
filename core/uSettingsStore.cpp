#include "core/uSettingsStore.h"

#include "core/uFormat.h"
#include "core/uZRStrings.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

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

// ---- SQLite in RAII form -----------------------------------------------------------------

class TStoreError : public std::runtime_error
{
public:
    TStoreError(int Code, const char *Message) : std::runtime_error(Message ? Message : "store error"), FCode(Code) {}
    // Corrupt pages or a file that is no SQLite database at all.
    bool IsDamage() const { return (FCode & 0xff) == SQLITE_CORRUPT || (FCode & 0xff) == SQLITE_NOTADB; }

private:
    int FCode;
};

struct TDbCloser
{
    void operator()(sqlite3 *Db) const { sqlite3_close_v2(Db); }
};
using TDbPtr = std::unique_ptr<sqlite3, TDbCloser>;

struct TStatementFinalizer
{
    void operator()(sqlite3_stmt *Statement) const { sqlite3_finalize(Statement); }
};

void Check(sqlite3 *Db, int Code)
{
    if (Code != SQLITE_OK)
        throw TStoreError(sqlite3_extended_errcode(Db), sqlite3_errmsg(Db));
}

void Exec(sqlite3 *Db, const char *Sql)
{
    Check(Db, sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr));
}

class TStatement
{
public:
    TStatement(sqlite3 *Db, const char *Sql) : FDb(Db)
    {
        sqlite3_stmt *statement = nullptr;
        Check(Db, sqlite3_prepare_v2(Db, Sql, -1, &statement, nullptr));
        FStatement.reset(statement);
    }

    TStatement &Bind(int Index, const QString &Text)
    {
        const QByteArray utf8 = Text.toUtf8();
        Check(FDb, sqlite3_bind_text(FStatement.get(), Index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
        return *this;
    }
    TStatement &Bind(int Index, qint64 Number)
    {
        Check(FDb, sqlite3_bind_int64(FStatement.get(), Index, Number));
        return *this;
    }
    TStatement &Bind(int Index, const QByteArray &Bytes)
    {
        Check(FDb, Bytes.isEmpty()
                       ? sqlite3_bind_zeroblob(FStatement.get(), Index, 0)
                       : sqlite3_bind_blob(FStatement.get(), Index, Bytes.constData(), int(Bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }

    void Reset() { sqlite3_reset(FStatement.get()); }

    // True while there is a row.
    bool Step()
    {
        const int code = sqlite3_step(FStatement.get());
        if (code == SQLITE_ROW)
            return true;
        if (code == SQLITE_DONE)
            return false;
        throw TStoreError(sqlite3_extended_errcode(FDb), sqlite3_errmsg(FDb));
    }

    qint64 Int(int Column) const { return sqlite3_column_int64(FStatement.get(), Column); }
    QString Text(int Column) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FStatement.get(), Column));
        return QString::fromUtf8(text, sqlite3_column_bytes(FStatement.get(), Column));
    }
    QByteArray Blob(int Column) const
    {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(FStatement.get(), Column));
        return QByteArray(data, sqlite3_column_bytes(FStatement.get(), Column));
    }

private:
    sqlite3 *FDb;
    std::unique_ptr<sqlite3_stmt, TStatementFinalizer> FStatement;
};

// BEGIN IMMEDIATE takes the write lock at once, so two writers queue on the busy timeout
// instead of failing when both try to upgrade a read lock.
class TWriteTransaction
{
public:
    explicit TWriteTransaction(sqlite3 *Db) : FDb(Db) { Exec(Db, "BEGIN IMMEDIATE"); }
    ~TWriteTransaction()
    {
        if (!FCommitted)
            sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        Exec(FDb, "COMMIT");
        FCommitted = true;
    }

private:
    sqlite3 *FDb;
    bool FCommitted = false;
};

TDbPtr OpenDatabase(const QString &FileName, bool Create)
{
    const QByteArray path = QFile::encodeName(FileName);
    sqlite3 *raw = nullptr;
    int code = sqlite3_open_v2(path.constData(), &raw,
                               SQLITE_OPEN_READWRITE | (Create ? SQLITE_OPEN_CREATE : 0), nullptr);
    TDbPtr db(raw);
    if (code != SQLITE_OK && !Create) {
        // A store the user made read-only can still be read.
        db.reset();
        raw = nullptr;
        code = sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        db.reset(raw);
    }
    if (code != SQLITE_OK)
        throw TStoreError(code, raw ? sqlite3_errmsg(raw) : "cannot open store");
    sqlite3_busy_timeout(db.get(), BusyTimeoutMs);
    return db;
}

// ---- Recognizing a store and moving a damaged one aside ---------------------------------

enum class TStoreState { Empty, Store, Damaged };

std::mutex StateMutex;
std::set<QString> CheckedFiles; // checked in depth once per process
QStringList MovedFiles;         // waiting for TakeSettingsStoreNotice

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

TStoreState Inspect(sqlite3 *Db, bool Deep)
{
    try {
        TStatement applicationId(Db, "PRAGMA application_id");
        applicationId.Step();
        const qint64 id = applicationId.Int(0);
        if (id == StoreApplicationId) {
            if (!Deep)
                return TStoreState::Store;
            TStatement check(Db, "PRAGMA quick_check");
            return check.Step() && check.Text(0) == QLatin1String("ok") ? TStoreState::Store : TStoreState::Damaged;
        }
        if (id != 0)
            return TStoreState::Damaged;
        TStatement objects(Db, "SELECT count(*) FROM sqlite_master");
        objects.Step();
        return objects.Int(0) == 0 ? TStoreState::Empty : TStoreState::Damaged;
    } catch (const TStoreError &error) {
        if (error.IsDamage())
            return TStoreState::Damaged;
        throw;
    }
}

bool IsStillDamaged(const QString &FileName)
{
    if (!QFileInfo::exists(FileName))
        return false;
    try {
        const TDbPtr db = OpenDatabase(FileName, false);
        return Inspect(db.get(), true) == TStoreState::Damaged;
    } catch (const TStoreError &error) {
        return error.IsDamage();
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

void MoveDamagedStoreAside(const QString &FileName)
{
    // Under a lock and after a second look, so two processes that found the same damage do not
    // also move the fresh store the first one started.
    QLockFile lock(FileName + ".lock");
    if (!lock.tryLock(BusyTimeoutMs) || !IsStillDamaged(FileName))
        return;
    const QString target = AsideName(FileName);
    if (!QFile::rename(FileName, target))
        return;
    // A journal left beside the old file must not be applied to the fresh one.
    for (const char *sidecar : {"-journal", "-wal", "-shm"})
        if (QFileInfo::exists(FileName + sidecar))
            QFile::rename(FileName + sidecar, target + sidecar);
    SetChecked(FileName, false);
    std::fprintf(stderr, "korvane: settings store %s is damaged; moved aside as %s, starting with defaults\n",
                 qPrintable(QDir::toNativeSeparators(FileName)), qPrintable(QDir::toNativeSeparators(target)));
    const std::lock_guard stateLock(StateMutex);
    MovedFiles.append(target);
}

// The file's state; a damaged file has been moved aside when this returns Damaged.
TStoreState OpenAndInspect(sqlite3 *Db, const QString &FileName)
{
    const TStoreState state = Inspect(Db, NeedsDeepCheck(FileName));
    if (state == TStoreState::Store)
        SetChecked(FileName, true);
    return state;
}

// ---- Operations ---------------------------------------------------------------------------

// Runs Work on an existing store; nullopt when there is none or it cannot be read.
template <typename TWork>
auto ReadOperation(const QString &FileName, TWork Work) -> std::optional<decltype(Work(nullptr))>
{
    if (!QFileInfo::exists(FileName))
        return std::nullopt;
    bool damaged = false;
    try {
        const TDbPtr db = OpenDatabase(FileName, false);
        const TStoreState state = OpenAndInspect(db.get(), FileName);
        damaged = state == TStoreState::Damaged;
        if (state == TStoreState::Store)
            return Work(db.get());
    } catch (const TStoreError &error) {
        damaged = error.IsDamage();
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
            const TDbPtr db = OpenDatabase(FileName, Create);
            const TStoreState state = OpenAndInspect(db.get(), FileName);
            damaged = state == TStoreState::Damaged;
            if (!damaged) {
                TWriteTransaction transaction(db.get());
                if (state == TStoreState::Empty)
                    Exec(db.get(), qPrintable(QStringLiteral("PRAGMA application_id = %1;").arg(StoreApplicationId) +
                                              SchemaScript));
                const bool result = Work(db.get());
                transaction.Commit();
                return result;
            }
        } catch (const TStoreError &error) {
            damaged = error.IsDamage();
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
    return ReadOperation(FFileName, [&](sqlite3 *Db) {
               TStatement query(Db, "SELECT 1 FROM RegKeys WHERE FoldedPath = ?1");
               return query.Bind(1, Fold(path)).Step();
           }).value_or(false);
}

std::optional<TStoredValue> TSettingsStore::ReadValue(const QString &Key, const QString &Name) const
{
    return ReadOperation(FFileName, [&](sqlite3 *Db) -> std::optional<TStoredValue> {
               TStatement query(Db, "SELECT Type, Data FROM RegValues WHERE FoldedPath = ?1 AND FoldedName = ?2");
               if (!query.Bind(1, Fold(KeyPath(Key))).Bind(2, Fold(Name)).Step())
                   return std::nullopt;
               TStoredValue value;
               value.Type = TStoredValueType(query.Int(0));
               switch (value.Type) {
               case svtString:
               case svtExpandString:
                   value.Text = query.Text(1);
                   break;
               case svtInteger:
                   value.Number = qint32(query.Int(1));
                   break;
               case svtBinary:
                   value.Bytes = query.Blob(1);
                   break;
               }
               return value;
           }).value_or(std::nullopt);
}

bool TSettingsStore::WriteValue(const QString &Key, const QString &Name, const TStoredValue &Value)
{
    const QStringList parts = KeyParts(Key);
    return WriteOperation(FFileName, true, [&](sqlite3 *Db) {
        TStatement addKey(Db, "INSERT OR IGNORE INTO RegKeys (FoldedPath, Path) VALUES (?1, ?2)");
        for (qsizetype depth = 1; depth <= parts.size(); ++depth) {
            const QString path = parts.first(depth).join('\\');
            addKey.Bind(1, Fold(path)).Bind(2, path).Step();
            addKey.Reset();
        }
        TStatement setValue(Db, "INSERT OR REPLACE INTO RegValues (FoldedPath, FoldedName, Name, Type, Data)"
                                " VALUES (?1, ?2, ?3, ?4, ?5)");
        setValue.Bind(1, Fold(parts.join('\\'))).Bind(2, Fold(Name)).Bind(3, Name).Bind(4, qint64(Value.Type));
        switch (Value.Type) {
        case svtString:
        case svtExpandString:
            setValue.Bind(5, Value.Text);
            break;
        case svtInteger:
            setValue.Bind(5, qint64(Value.Number));
            break;
        case svtBinary:
            setValue.Bind(5, Value.Bytes);
            break;
        }
        setValue.Step();
        return true;
    });
}

bool TSettingsStore::DeleteValue(const QString &Key, const QString &Name)
{
    return WriteOperation(FFileName, false, [&](sqlite3 *Db) {
        TStatement remove(Db, "DELETE FROM RegValues WHERE FoldedPath = ?1 AND FoldedName = ?2");
        remove.Bind(1, Fold(KeyPath(Key))).Bind(2, Fold(Name)).Step();
        return sqlite3_changes(Db) > 0;
    });
}

bool TSettingsStore::DeleteKey(const QString &Key)
{
    const QString folded = Fold(KeyPath(Key));
    if (folded.isEmpty())
        return false;
    return WriteOperation(FFileName, false, [&](sqlite3 *Db) {
        TStatement exists(Db, "SELECT 1 FROM RegKeys WHERE FoldedPath = ?1");
        if (!exists.Bind(1, folded).Step())
            return false;
        // The key itself and every path below it: those between "key\" and "key]" in byte order.
        for (const char *sql : {"DELETE FROM RegValues WHERE FoldedPath = ?1 OR (FoldedPath > ?2 AND FoldedPath < ?3)",
                                "DELETE FROM RegKeys WHERE FoldedPath = ?1 OR (FoldedPath > ?2 AND FoldedPath < ?3)"}) {
            TStatement remove(Db, sql);
            remove.Bind(1, folded).Bind(2, folded + '\\').Bind(3, folded + ']').Step();
        }
        return true;
    });
}

QString TakeSettingsStoreNotice()
{
    QStringList moved;
    {
        const std::lock_guard lock(StateMutex);
        moved.swap(MovedFiles);
    }
    QStringList lines;
    for (const QString &file : moved) {
        QString text = Translate("cSSettingsStoreMovedAside");
        if (text.isEmpty())
            text = "Your settings could not be read and Korvane has started with its default settings. "
                   "The damaged settings file was kept as \"%s\".";
        lines.append(FormatArgs(text, QDir::toNativeSeparators(file)));
    }
    return lines.join('\n');
}
