#pragma once
// One SQLite connection: opening with the collection's settings (UTF-8, normal locking,
// foreign keys on, automatic commit outside transactions), running ad-hoc SQL, and
// transactions whose nested levels are savepoints.

#include "core/db/EDatabaseError.h"

#include <functional>
#include <utility>
#include <vector>

#include <QString>
#include <QVariant>

struct sqlite3;

// Named parameter values, names with or without the leading ':'.
using TSQLParams = std::vector<std::pair<QString, QVariant>>;

// Something that keeps a statement of the connection stepping between calls (a data set
// fetching rows on demand). Before VACUUM or closing, the connection asks it to reset that
// statement; the client resumes on its own when it needs more rows. A statement left
// stepping holds a read lock on the file, which keeps other programs from writing.
class TConnectionClient
{
public:
    virtual void ReleaseStatement() = 0;
    virtual void ConnectionClosing() = 0;

protected:
    ~TConnectionClient() = default;
};

enum class TOpenMode : quint8 {
    Create,   // create the file when missing
    Existing, // never create; a write-protected file opens read-only
    ReadOnly  // never create, never write
};

enum class TTransactionLock : quint8 {
    Deferred, // locks are taken as the statements need them
    Immediate // the write lock is taken at once: two writers queue on the busy timeout instead
              // of failing when both try to upgrade a read lock
};

class TSQLiteConnection
{
public:
    TSQLiteConnection();
    ~TSQLiteConnection();
    TSQLiteConnection(const TSQLiteConnection &) = delete;
    TSQLiteConnection &operator=(const TSQLiteConnection &) = delete;

    static constexpr int DefaultBusyTimeoutMs = 2000;

    // Throws EDatabaseError; a failed open leaves the connection closed. The busy timeout
    // already applies to the reads that prove the file is a database.
    void Open(const QString &FileName, TOpenMode Mode, int BusyTimeoutMs = DefaultBusyTimeoutMs);
    // Closes every client's statement first; a running transaction is rolled back.
    void Close();
    bool Connected() const { return FHandle != nullptr; }
    QString FileName() const { return FFileName; }
    // True when the file could only be opened for reading (write-protected).
    bool ReadOnly() const;
    sqlite3 *Handle() const { return FHandle; }
    // How long a statement waits for a file locked by another process before it fails.
    void SetBusyTimeout(int Milliseconds);

    // Runs one or more statements; several statements run all or nothing.
    void ExecSQL(const QString &Sql);
    // Runs one statement with named parameters bound by value.
    void ExecSQL(const QString &Sql, const TSQLParams &Params);
    // First column of the first row; an invalid QVariant when NULL or no row.
    QVariant ExecScalar(const QString &Sql, const TSQLParams &Params = {});
    qint64 LastInsertRowId() const;
    // Rows inserted, changed or deleted by the last INSERT, UPDATE or DELETE.
    qint64 RowsAffected() const;
    // Rows inserted, changed or deleted since the connection opened (never goes back, not
    // even on a rollback).
    qint64 TotalChanges() const;

    // What a reader can tell of the file's rows: two equal stamps mean that no connection
    // changed a row in between (another connection's commits by PRAGMA data_version, this
    // one's writes by TotalChanges), so a query run again returns the same rows in the same
    // order. Taken while a statement reads, it tells of the rows that statement reads; taken
    // between statements, another program may commit before the next one opens its read.
    struct TFileStamp
    {
        qint64 OthersCommits = -1;
        qint64 OwnChanges = -1;
        bool operator==(const TFileStamp &) const = default;
    };
    TFileStamp FileStamp();

    // Level 1 is a transaction, deeper levels are savepoints; Commit and Rollback end only
    // the innermost level. Lock applies to level 1 only.
    void StartTransaction(TTransactionLock Lock = TTransactionLock::Deferred);
    void Commit();
    void Rollback();
    bool InTransaction() const { return TransactionLevel() > 0; }
    int TransactionLevel() const;

    void AddClient(TConnectionClient *Client);
    void RemoveClient(TConnectionClient *Client);
    // Resets the pending statements of every client (VACUUM refuses to run beside them).
    void ReleaseClientStatements();
    // A client tells that it left a statement stepping; OnStatementKept (when set) hears of it,
    // so that whoever reads in the background can release it once done.
    void ClientStatementKept();
    std::function<void()> OnStatementKept;

    // Throws EDatabaseError for a result code other than OK, ROW and DONE.
    void Check(int ResultCode) const;
    // The error of the last call as the message the user sees. A failed read gets a text of
    // its own: the texts of the other errors speak of a change that was not saved.
    EDatabaseError MakeError(int ResultCode, bool Reading = false) const;

private:
    void ExecOne(const QString &Sql);
    void SyncTransactionLevel() const;

    sqlite3 *FHandle = nullptr;
    QString FFileName;
    mutable int FTransactionLevel = 0;
    std::vector<TConnectionClient *> FClients;
};

// One transaction level for a scope: left without Commit (an exception), the level is rolled
// back, so failed work never stays half applied.
class TTransactionGuard
{
public:
    explicit TTransactionGuard(TSQLiteConnection &Connection, TTransactionLock Lock = TTransactionLock::Deferred);
    ~TTransactionGuard();
    TTransactionGuard(const TTransactionGuard &) = delete;
    TTransactionGuard &operator=(const TTransactionGuard &) = delete;

    void Commit();

private:
    TSQLiteConnection &FConnection;
    int FLevel;
    bool FCommitted = false;
};
