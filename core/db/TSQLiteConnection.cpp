/*
 * Wraps one sqlite3 handle: SQL runs on it directly or through a short-lived TSQLiteStatement, and
 * failures reach the caller as EDatabaseError built by MakeError. StartTransaction, Commit and
 * Rollback share the counter FTransactionLevel, which SyncTransactionLevel checks against SQLite's
 * own state before they rely on it. Registered clients are told to reset or drop their statements
 * when those would be in the way. TTransactionGuard ties one level to a C++ scope.
 */
#include "core/db/TSQLiteConnection.h"

#include "core/db/TSQLiteStatement.h"
#include "core/db/uDBTexts.h"
#include "core/uFormat.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {

QString SavepointName(int Level)
{
    return QStringLiteral("krv_level%1").arg(Level);
}

} // namespace

TSQLiteConnection::TSQLiteConnection() = default;

TSQLiteConnection::~TSQLiteConnection()
{
    Close();
}

void TSQLiteConnection::Open(const QString &FileName, TOpenMode Mode, int BusyTimeoutMs)
{
    Close();
    int flags = SQLITE_OPEN_READWRITE;
    if (Mode == TOpenMode::Create)
        flags |= SQLITE_OPEN_CREATE;
    else if (Mode == TOpenMode::ReadOnly)
        flags = SQLITE_OPEN_READONLY;
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(FileName.toUtf8().constData(), &handle, flags, nullptr);
    // SQLite hands back a handle even when opening fails, unless memory runs out. It is stored
    // with the file name before Check, since MakeError reads both and the catch block must close
    // the handle.
    FHandle = handle;
    FFileName = FileName;
    try {
        Check(rc);
        sqlite3_extended_result_codes(FHandle, 1);
        sqlite3_busy_timeout(FHandle, BusyTimeoutMs);
        if (Mode == TOpenMode::Create)
            ExecOne(QStringLiteral("PRAGMA encoding = 'UTF-8'"));
        ExecOne(QStringLiteral("PRAGMA locking_mode = NORMAL"));
        ExecOne(QStringLiteral("PRAGMA foreign_keys = ON"));
        // SQLite reads the file lazily: this proves it is a database.
        ExecScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        sqlite3_close_v2(FHandle);
        FHandle = nullptr;
        FFileName.clear();
        throw;
    }
    FTransactionLevel = 0;
}

void TSQLiteConnection::Close()
{
    if (!FHandle)
        return;
    // Clients drop their statements (and may remove themselves meanwhile).
    const std::vector<TConnectionClient *> clients = FClients;
    for (TConnectionClient *client : clients)
        client->ConnectionClosing();
    // FClients keeps its entries, so clients that did not remove themselves are still registered
    // after a new Open.
    sqlite3_close_v2(FHandle);
    FHandle = nullptr;
    FFileName.clear();
    FTransactionLevel = 0;
}

bool TSQLiteConnection::ReadOnly() const
{
    return FHandle && sqlite3_db_readonly(FHandle, "main") == 1;
}

void TSQLiteConnection::SetBusyTimeout(int Milliseconds)
{
    if (FHandle)
        sqlite3_busy_timeout(FHandle, Milliseconds);
}

void TSQLiteConnection::ExecSQL(const QString &Sql)
{
    if (!FHandle)
        throw EDatabaseError(DBText("cSDBNotConnected", "No collection is open."));
    const QByteArray utf8 = Sql.toUtf8();
    const char *next = utf8.constData();
    // Each statement is prepared only after the one before has run (a script creates the
    // tables that its later statements fill).
    const auto prepareNext = [&]() {
        sqlite3_stmt *statement = nullptr;
        // Blanks or a comment prepare to a null statement without an error, so the loop moves on
        // to the next real statement or the end of the text.
        while (!statement && next && *next)
            Check(sqlite3_prepare_v2(FHandle, next, -1, &statement, &next));
        return std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>(statement, sqlite3_finalize);
    };
    auto statement = prepareNext();
    // Several statements run all or nothing: inside a savepoint of their own.
    const bool several = statement && !SQLTextIsBlank(next);
    // The first statement is prepared but has not run yet, so the savepoint covers it too. SQLite
    // refuses BEGIN and VACUUM inside a savepoint, so those must be run alone.
    if (several)
        ExecOne(QStringLiteral("SAVEPOINT krv_exec"));
    try {
        for (; statement; statement = prepareNext()) {
            int rc;
            while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE)
                throw MakeError(rc);
        }
    } catch (...) {
        // After some errors SQLite has rolled back the whole transaction and the savepoint is
        // gone, which autocommit shows. Results are ignored here so that the first error reaches
        // the caller.
        if (several && !sqlite3_get_autocommit(FHandle))
            sqlite3_exec(FHandle, "ROLLBACK TO krv_exec; RELEASE krv_exec", nullptr, nullptr, nullptr);
        SyncTransactionLevel();
        throw;
    }
    if (several)
        ExecOne(QStringLiteral("RELEASE krv_exec"));
}

void TSQLiteConnection::ExecSQL(const QString &Sql, const TSQLParams &Params)
{
    TSQLiteStatement statement(*this, Sql);
    statement.Bind(Params);
    statement.Execute();
}

QVariant TSQLiteConnection::ExecScalar(const QString &Sql, const TSQLParams &Params)
{
    TSQLiteStatement statement(*this, Sql);
    statement.Bind(Params);
    if (!statement.Step() || statement.ColumnCount() == 0)
        return {};
    return statement.Value(0);
}

qint64 TSQLiteConnection::LastInsertRowId() const
{
    return FHandle ? sqlite3_last_insert_rowid(FHandle) : 0;
}

qint64 TSQLiteConnection::RowsAffected() const
{
    return FHandle ? sqlite3_changes64(FHandle) : 0;
}

qint64 TSQLiteConnection::TotalChanges() const
{
    return FHandle ? sqlite3_total_changes64(FHandle) : 0;
}

// data_version has meaning only against an earlier value from the same connection. From {5, 12},
// one row inserted here gives {5, 13}, while a commit by another connection changes the first
// number.
TSQLiteConnection::TFileStamp TSQLiteConnection::FileStamp()
{
    return {ExecScalar(QStringLiteral("PRAGMA data_version")).toLongLong(), TotalChanges()};
}

// From level 0 this runs BEGIN and the level becomes 1; the next call runs SAVEPOINT krv_level2.
// The counter moves after the statement succeeded, so a failed start is not counted.
void TSQLiteConnection::StartTransaction(TTransactionLock Lock)
{
    SyncTransactionLevel();
    const int level = FTransactionLevel + 1;
    if (level > 1)
        ExecOne(QStringLiteral("SAVEPOINT ") + SavepointName(level));
    else
        ExecOne(Lock == TTransactionLock::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    FTransactionLevel = level;
}

void TSQLiteConnection::Commit()
{
    SyncTransactionLevel();
    if (FTransactionLevel == 0)
        return;
    // If COMMIT fails on a busy file, the exception skips the decrement and the level stays open
    // for another try or a Rollback.
    ExecOne(FTransactionLevel == 1 ? QStringLiteral("COMMIT")
                                   : QStringLiteral("RELEASE ") + SavepointName(FTransactionLevel));
    --FTransactionLevel;
}

void TSQLiteConnection::Rollback()
{
    SyncTransactionLevel();
    if (FTransactionLevel == 0)
        return;
    if (FTransactionLevel == 1) {
        ExecOne(QStringLiteral("ROLLBACK"));
    } else {
        const QString name = SavepointName(FTransactionLevel);
        // ROLLBACK TO undoes the work but leaves the savepoint on SQLite's stack; the RELEASE
        // takes it off.
        ExecOne(QStringLiteral("ROLLBACK TO ") + name);
        ExecOne(QStringLiteral("RELEASE ") + name);
    }
    --FTransactionLevel;
}

int TSQLiteConnection::TransactionLevel() const
{
    SyncTransactionLevel();
    return FTransactionLevel;
}

void TSQLiteConnection::AddClient(TConnectionClient *Client)
{
    if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end())
        FClients.push_back(Client);
}

void TSQLiteConnection::RemoveClient(TConnectionClient *Client)
{
    std::erase(FClients, Client);
}

void TSQLiteConnection::ReleaseClientStatements()
{
    // Walks the live list, not a copy as Close does, so ReleaseStatement must not add or remove
    // clients.
    for (TConnectionClient *client : FClients)
        client->ReleaseStatement();
}

void TSQLiteConnection::ClientStatementKept()
{
    if (OnStatementKept)
        OnStatementKept();
}

void TSQLiteConnection::Check(int ResultCode) const
{
    // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) gives 5,
    // SQLITE_BUSY.
    const int primary = ResultCode & 0xff;
    if (primary != SQLITE_OK && primary != SQLITE_ROW && primary != SQLITE_DONE)
        throw MakeError(ResultCode);
}

// The message comes from the handle's last error, so this must run before another SQLite call on
// the connection. The error keeps the full extended code.
EDatabaseError TSQLiteConnection::MakeError(int ResultCode, bool Reading) const
{
    const QString file = FFileName;
    const char *message = FHandle ? sqlite3_errmsg(FHandle) : sqlite3_errstr(ResultCode);
    if (Reading)
        return EDatabaseError(FormatArgs(DBText("cSDBReadFailed", "The collection \"%s\" could not be read: %s"), file,
                                         QString::fromUtf8(message)),
                              ResultCode);
    switch (ResultCode & 0xff) {
    case SQLITE_READONLY:
        return EDatabaseError(
            DBText("cSDBFileReadOnly", "The collection \"%s\" is write-protected: the change was not saved.")
                .replace(QLatin1String("%s"), file),
            ResultCode);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return EDatabaseError(
            DBText("cSDBFileBusy",
                   "The collection \"%s\" is in use by another program: the change was not saved. Try again later.")
                .replace(QLatin1String("%s"), file),
            ResultCode);
    case SQLITE_FULL:
        return EDatabaseError(DBText("cSDBFileFull", "The collection \"%s\" could not be written: the disk is full. The "
                                                     "change was not saved; make room on the disk and try again.")
                                  .replace(QLatin1String("%s"), file),
                              ResultCode);
    case SQLITE_NOTADB:
        return EDatabaseError(QStringLiteral("\"%1\" is not a collection database.").arg(file), ResultCode);
    default:
        break;
    }
    return EDatabaseError(QString::fromUtf8(message), ResultCode);
}

void TSQLiteConnection::ExecOne(const QString &Sql)
{
    TSQLiteStatement statement(*this, Sql);
    statement.Execute();
}

// Lowers the counter to 0 but never raises it, so a BEGIN run through ExecSQL is not counted as a
// level.
void TSQLiteConnection::SyncTransactionLevel() const
{
    // SQLite ends a transaction by itself after some errors (disk full, I/O).
    if (!FHandle || sqlite3_get_autocommit(FHandle))
        FTransactionLevel = 0;
}

TTransactionGuard::TTransactionGuard(TSQLiteConnection &Connection, TTransactionLock Lock) : FConnection(Connection)
{
    FConnection.StartTransaction(Lock);
    FLevel = FConnection.TransactionLevel();
}

// Also undoes deeper levels left open: a guard at level 2 with level 3 still open rolls back 3,
// then 2, and stops at 1. If SQLite already ended the transaction, the level reads 0 and the loop
// does not run.
TTransactionGuard::~TTransactionGuard()
{
    if (FCommitted)
        return;
    try {
        while (FConnection.TransactionLevel() >= FLevel)
            FConnection.Rollback();
    } catch (...) {
        // A destructor must not throw; SQLite ends a transaction it cannot keep by itself.
    }
}

// Ends the innermost level, so levels begun inside the guard must have ended before. If the commit
// throws, FCommitted stays false and the destructor rolls back.
void TTransactionGuard::Commit()
{
    FConnection.Commit();
    FCommitted = true;
}
