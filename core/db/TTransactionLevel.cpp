/*
 * Remembers the depth its level had after Begin and compares it with the connection's current
 * depth, so that Commit and Rollback end that level, or do nothing when it is already gone.
 */
#include "core/db/TTransactionLevel.h"

#include "core/db/TSQLiteConnection.h"

TTransactionLevel::TTransactionLevel(TSQLiteConnection &Connection) : FConnection(Connection) {}

TTransactionLevel::~TTransactionLevel()
{
    try {
        Rollback();
    } catch (const EDatabaseError &) {
        // a destructor must not throw; the connection rolls back on closing
    }
}

void TTransactionLevel::Begin()
{
    Rollback();
    FConnection.StartTransaction();
    FLevel = FConnection.TransactionLevel();
    FChangesAtBegin = FConnection.TotalChanges();
}

void TTransactionLevel::Commit()
{
    if (!Active()) {
        FLevel = 0;
        return;
    }
    RollbackDeeperLevels();
    FConnection.Commit();
    FLevel = 0;
}

void TTransactionLevel::Rollback()
{
    if (!Active()) {
        FLevel = 0;
        return;
    }
    RollbackDeeperLevels();
    FConnection.Rollback();
    FLevel = 0;
}

bool TTransactionLevel::Active() const
{
    return FLevel > 0 && FConnection.Connected() && FConnection.TransactionLevel() >= FLevel;
}

bool TTransactionLevel::HasWrites() const
{
    return Active() && FConnection.TotalChanges() != FChangesAtBegin;
}

void TTransactionLevel::RollbackDeeperLevels()
{
    // The connection's Commit and Rollback end the innermost level, so with FLevel 2 and depth 4,
    // levels 4 and 3 must go first.
    while (FConnection.TransactionLevel() > FLevel)
        FConnection.Rollback();
}
