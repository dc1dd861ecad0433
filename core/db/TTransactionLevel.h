#pragma once
// One transaction level owned by a window: begun, committed and rolled back by the window
// itself, whatever levels other windows began inside it. Ending it first rolls back deeper
// levels that a child window left open, then ends exactly this level, so an editor never
// ends the level of another window. Left open, it is rolled back on destruction.

#include <QtGlobal>

class TSQLiteConnection;

class TTransactionLevel
{
public:
    explicit TTransactionLevel(TSQLiteConnection &Connection);
    ~TTransactionLevel();
    TTransactionLevel(const TTransactionLevel &) = delete;
    TTransactionLevel &operator=(const TTransactionLevel &) = delete;

    // Begins a new level; a level still open is rolled back first.
    void Begin();
    void Commit();
    void Rollback();
    // False once this level ended, also when the connection closed or someone else ended it.
    bool Active() const;
    // Rows were written inside this level (by this window or by a child window's level that
    // ended inside it). A write that a child rolled back still counts: asking once too often
    // is safer than losing a change.
    bool HasWrites() const;

private:
    void RollbackDeeperLevels();

    TSQLiteConnection &FConnection;
    int FLevel = 0;
    qint64 FChangesAtBegin = 0;
};
