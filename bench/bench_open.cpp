// korvane-bench open FILE: opening a collection as the program does at start (every data
// set OpenDataSets opens), then a walk over the release list as the thumbnail view reads it:
// ID, Artist and ReleaseName of every release, ThumbPicture of the first 100.

#include "bench/uBench.h"
#include "core/dmMain.h"

namespace {

int RunOpen(const QStringList &Args)
{
    if (Args.size() != 1)
        throw std::runtime_error("open: give the collection file");
    QElapsedTimer timer;
    timer.start();
    TDataModuleMain module;
    module.OpenDatabase(Args.first());
    if (!module.Connected())
        throw std::runtime_error("open: the file is not a collection");
    const QString opened = Seconds(timer);

    TDataSet &releases = module.qReleasesMain;
    const int id = releases.FieldByName(QStringLiteral("ID"))->Index();
    const int artist = releases.FieldByName(QStringLiteral("Artist"))->Index();
    const int title = releases.FieldByName(QStringLiteral("ReleaseName"))->Index();
    const int thumbnail = releases.FieldByName(QStringLiteral("ThumbPicture"))->Index();
    qint64 bytesRead = 0;
    int rows = 0;
    for (;; ++rows) {
        if (rows >= releases.RowCount() && !releases.FetchMore(releases.RowsetSize()))
            break;
        bytesRead += releases.RowValue(rows, id).toString().size();
        bytesRead += releases.RowValue(rows, artist).toString().size();
        bytesRead += releases.RowValue(rows, title).toString().size();
        if (rows < 100)
            bytesRead += releases.RowValue(rows, thumbnail).toByteArray().size();
    }
    PrintFigures({QStringLiteral("opendb_s=") + opened, QStringLiteral("bytes_read=%1").arg(bytesRead)});
    PrintFigures({QStringLiteral("open_s=") + Seconds(timer), QStringLiteral("releases=%1").arg(rows),
                  QStringLiteral("peak_mb=%1").arg(PeakMemoryMB(), 0, 'f', 1)});
    return 0;
}

const TBenchRegistrar Registrar("open", "open FILE    open a collection and walk its release list", RunOpen);

} // namespace
