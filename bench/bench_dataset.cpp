// korvane-bench dataset FILE [--sql TEXT]: a data set over all tracks (or the given query),
// opened and walked to its end. Then resume_ms: another data set over the same query read to
// its middle, its statement dropped as an idle window drops it, and one rowset read on from
// there, the file unchanged (the median of five).
// Compare walk_s with: time sqlite3 FILE "SELECT * FROM Tracks" > /dev/null

#include "bench/uBench.h"
#include "core/db/TDataSet.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int ResumeRuns = 5;

// Milliseconds to read one rowset on after the statement of a data set read to row Middle
// was dropped.
double ResumeMilliseconds(TSQLiteConnection &Connection, const QString &Sql, int Middle)
{
    TDataSet dataSet(QStringLiteral("qResumed"));
    dataSet.SetConnection(&Connection);
    dataSet.SetSQL(Sql);
    dataSet.Open();
    dataSet.GotoRow(Middle);
    std::vector<double> runs;
    for (int run = 0; run < ResumeRuns; ++run) {
        Connection.ReleaseClientStatements();
        QElapsedTimer timer;
        timer.start();
        dataSet.FetchMore(dataSet.RowsetSize());
        runs.push_back(Milliseconds(timer));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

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
    const double resume = ResumeMilliseconds(connection, tracks.SQL(), int(rows / 2));
    PrintFigures({QStringLiteral("rows=%1").arg(rows), QStringLiteral("open_s=") + open,
                  QStringLiteral("walk_s=") + walk, QStringLiteral("resume_ms=%1").arg(resume, 0, 'f', 2),
                  QStringLiteral("peak_mb=%1").arg(PeakMemoryMB(), 0, 'f', 1)});
    return 0;
}

const TBenchRegistrar Registrar("dataset", "dataset FILE [--sql TEXT]    walk a data set over SELECT * FROM Tracks (or TEXT)", RunDataSet);

} // namespace
