#pragma once
// Another program writing into a collection file beside the program: for tests and
// korvane-bench alike. Header only, core layer.

#include "core/db/TSQLiteConnection.h"

namespace krvtest {

// Whether File takes Sql from a connection of its own, in one transaction that takes the
// write lock at once, without waiting for any lock (busy timeout 0).
inline bool OtherProgramWrites(const QString &File, const QString &Sql)
{
    TSQLiteConnection other;
    try {
        other.Open(File, TOpenMode::Existing, 0);
        other.StartTransaction(TTransactionLock::Immediate);
        other.ExecSQL(Sql);
        other.Commit();
        return true;
    } catch (const EDatabaseError &) {
        return false;
    }
}

} // namespace krvtest
