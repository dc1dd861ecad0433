#pragma once
// A collection prepared for benches of commands over many releases: a temporary copy of the
// user's file beside it (on the same disk, never in memory), in which every release has a
// cover and a thumbnail of its own (nothing can be shared between releases), and which holds
// loans (10,000 added when it has none). Fresh copies of the prepared collection can be taken
// for runs that must start from the same data. Everything is removed at the end.

#include <vector>

#include <QString>
#include <QTemporaryDir>

class TSQLiteConnection;

class TBulkCopy
{
public:
    static constexpr int AddedLoans = 10000;

    // Copies File and prepares the copy; Command names the bench in error messages.
    TBulkCopy(const QString &File, const char *Command);

    // The prepared collection.
    QString FileName() const { return FFileName; }
    // A new copy of the prepared collection in the same folder; its path.
    QString Fresh();

private:
    QTemporaryDir FFolder;
    QString FFileName;
    QString FCommand;
    int FCopies = 0;
};

// The IDs of the Count releases of lowest ID in the collection open on Connection.
std::vector<qint64> LowestReleaseIds(TSQLiteConnection &Connection, int Count);
