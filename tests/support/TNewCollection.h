#pragma once
// A new collection made by the program's own schema script and opened by a database module
// of its own, in a folder that lives as long as the object.

#include "core/dmMain.h"

#include <QTemporaryDir>
#include <QtTest>

namespace krvtest {

class TNewCollection
{
public:
    TNewCollection() : FPath(FDir.filePath(QStringLiteral("collection.db")))
    {
        Module.CreateDatabase(FPath, TDataModuleMain::GetNewDatabaseScript());
        Module.OpenDatabase(FPath);
        if (!Module.Connected())
            qFatal("The new collection %s did not open", qPrintable(FPath));
    }
    QString Path() const { return FPath; }

    // One value read straight from the file by a connection of its own.
    QVariant Scalar(const QString &Sql) const
    {
        TSQLiteConnection probe;
        probe.Open(FPath, TOpenMode::ReadOnly);
        return probe.ExecScalar(Sql);
    }
    int Count(const QString &Table) const { return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Table).toInt(); }

private:
    QTemporaryDir FDir;
    QString FPath;

public:
    TDataModuleMain Module;
};

} // namespace krvtest
