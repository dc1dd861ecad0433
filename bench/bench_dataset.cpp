// korvane-bench dataset FILE [--sql TEXT]: a data set over all tracks (or the given query),
// opened and walked to its end.
// Compare walk_s with: time sqlite3 FILE "SELECT * FROM Tracks" > /dev/null

#include "bench/uBench.h"
#include "core/db/TDataSet.h"

namespace {

int RunDataSet(const QStringList &Args)
{
    if (Args.isEmpty())
        throw std::runtime_error("dataset: the collection file is missing");
    TSQLiteConnection connection;
    connection.Open(Args.first(), TOpenMode::ReadOnly);
    TDataSet tracks(QStringLiteral("qTracks"));
    tracks.SetConnection(&connection);
    tracks.SetSQL(BenchOption(Args, QStringLiteral("sql"), QStringLiteral("SELECT * FROM Tracks")));

    QElapsedTimer timer;
    timer.start();
    tracks.Open();
    const QString open = Seconds(timer);
    qint64 rows = 0;
    for (; !tracks.Eof(); tracks.Next())
        ++rows;
    const QString walk = Seconds(timer);
    PrintFigures({QStringLiteral("rows=%1").arg(rows), QStringLiteral("open_s=") + open,
                  QStringLiteral("walk_s=") + walk, QStringLiteral("peak_mb=%1").arg(PeakMemoryMB(), 0, 'f', 1)});
    return 0;
}

const TBenchRegistrar Registrar("dataset", "dataset FILE [--sql TEXT]    walk a data set over SELECT * FROM Tracks (or TEXT)", RunDataSet);

} // namespace
