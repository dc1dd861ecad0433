/*
 * Prepares a collection for bulk-operation timings, on a private copy beside the original. The
 * TBulkCopy constructor replaces every picture with one that differs by release and adds loans if
 * there are none, all in one transaction. Fresh then hands out numbered copies of that prepared
 * file, so each measured run can start from the same state without repeating the preparation.
 */
#include "bench/uBulkCopy.h"

#include "bench/uBench.h"
#include "core/db/TSQLiteConnection.h"
#include "core/db/TSQLiteStatement.h"
#include "core/uImageUtils.h"

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QtConcurrent>

#include <sys/vfs.h>

namespace {

constexpr int CoverSize = 300;
constexpr int ThumbSize = 250;
constexpr int CoversPerBatch = 512;
constexpr long TmpfsMagic = 0x01021994;

struct TReleaseCover
{
    qint64 ReleaseId = 0;
    QByteArray Large;
    QByteArray Thumb;
};

// A cover no other release has: colours, rings and text follow the ID.
TReleaseCover DistinctCover(qint64 ReleaseId)
{
    QImage image(CoverSize, CoverSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, CoverSize, CoverSize);
    // Hues wrap at 360 degrees: release 10 starts at 370 % 360 = 10 and ends at 1010 % 360 = 290.
    gradient.setColorAt(0, QColor::fromHsv(int(ReleaseId * 37 % 360), 200, 230));
    gradient.setColorAt(1, QColor::fromHsv(int(ReleaseId * 101 % 360), 180, 60));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int ring = 0; ring < 4; ++ring) {
        // Each ring takes its own three bits of the ID, giving radii from 20 to 125, which fit in
        // the 300-pixel cover. Release 10 gets 50, 35, 20 and 20.
        const int radius = 20 + int((ReleaseId >> (ring * 3)) % 8) * 15;
        painter.drawEllipse(QPoint(CoverSize / 2, CoverSize / 2), radius, radius);
    }
    painter.drawText(QRect(0, 240, CoverSize, 40), Qt::AlignCenter, QStringLiteral("Release %1").arg(ReleaseId));
    painter.end();
    return {ReleaseId, EncodeJPEG(image),
            EncodeJPEG(image.scaled(ThumbSize, ThumbSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))};
}

std::vector<qint64> ReleaseIds(TSQLiteConnection &Db)
{
    std::vector<qint64> ids;
    TSQLiteStatement select(Db, QStringLiteral("SELECT ID FROM Releases ORDER BY ID"));
    while (select.Step())
        ids.push_back(select.Value(0).toLongLong());
    return ids;
}

void GiveDistinctCovers(TSQLiteConnection &Db)
{
    const std::vector<qint64> ids = ReleaseIds(Db);
    // The old pictures go first, so that each release ends with exactly one row in either table.
    Db.ExecSQL(QStringLiteral("DELETE FROM LargePictures; DELETE FROM ThumbPictures"));
    TSQLiteStatement large(Db, QStringLiteral("INSERT INTO LargePictures (ReleaseId, Picture) VALUES (?, ?)"));
    TSQLiteStatement thumb(Db, QStringLiteral("INSERT INTO ThumbPictures (ReleaseId, Picture) VALUES (?, ?)"));
    // Batches bound the encoded covers held in memory: 1000 releases are done as 512 and then 488.
    for (size_t first = 0; first < ids.size(); first += CoversPerBatch) {
        const std::vector<qint64> batch(ids.begin() + qsizetype(first),
                                        ids.begin() + qsizetype(qMin(first + CoversPerBatch, ids.size())));
        // Drawing and encoding are spread over the thread pool, while the inserts stay on this
        // thread, which alone uses the connection. blockingMapped keeps the order of the batch.
        for (const TReleaseCover &cover : QtConcurrent::blockingMapped<std::vector<TReleaseCover>>(batch, DistinctCover)) {
            large.Bind(0, cover.ReleaseId);
            large.Bind(1, cover.Large);
            large.Execute();
            thumb.Bind(0, cover.ReleaseId);
            thumb.Bind(1, cover.Thumb);
            thumb.Execute();
        }
    }
}

void AddLoansWhenNone(TSQLiteConnection &Db)
{
    if (Db.ExecScalar(QStringLiteral("SELECT COUNT(*) FROM Loans")).toLongLong() > 0)
        return;
    const int releases = Db.ExecScalar(QStringLiteral("SELECT MAX(ID) FROM Releases")).toInt();
    // MAX(ID) over an empty table is null in SQL, which reads as 0: without releases there is
    // nothing to lend.
    if (releases <= 0)
        return;
    // The fixed seed gives the same random sequence in every run, so runs stay comparable.
    std::mt19937 random(1);
    AddBenchLoans(Db, releases, TBulkCopy::AddedLoans, random);
}

bool InMemory(const QString &Folder)
{
    struct statfs info {};
    // A folder that statfs cannot examine counts as not in memory.
    return statfs(QFile::encodeName(Folder).constData(), &info) == 0 && long(info.f_type) == TmpfsMagic;
}

} // namespace

TBulkCopy::TBulkCopy(const QString &File, const char *Command)
    : FFolder(QFileInfo(File).absolutePath() + QStringLiteral("/korvane-bench-XXXXXX")), FCommand(QString::fromLatin1(Command))
{
    if (InMemory(QFileInfo(File).absolutePath()))
        throw std::runtime_error(std::string(Command) + ": the collection must lie on a disk, not in memory");
    FFileName = CopyOfCollection(File, FFolder, Command);
    TSQLiteConnection db;
    db.Open(FFileName, TOpenMode::Existing);
    // A single transaction spares a separate commit for each of the many inserts.
    db.StartTransaction();
    GiveDistinctCovers(db);
    AddLoansWhenNone(db);
    db.Commit();
    // Closed before Fresh copies the file, so no connection of this object holds it open.
    db.Close();
}

QString TBulkCopy::Fresh()
{
    // The rising number keeps names apart (copy1-, copy2-), as QFile::copy fails on an existing
    // target.
    const QString copy = FFolder.filePath(QStringLiteral("copy%1-").arg(++FCopies) + QFileInfo(FFileName).fileName());
    if (!QFile::copy(FFileName, copy))
        throw std::runtime_error(FCommand.toStdString() + ": the collection could not be copied");
    return copy;
}

std::vector<qint64> LowestReleaseIds(TSQLiteConnection &Connection, int Count)
{
    std::vector<qint64> ids;
    // Gives fewer than Count IDs when the table holds fewer releases.
    TSQLiteStatement select(Connection, QStringLiteral("SELECT ID FROM Releases ORDER BY ID LIMIT %1").arg(Count));
    while (select.Step())
        ids.push_back(select.Int64(0));
    return ids;
}
