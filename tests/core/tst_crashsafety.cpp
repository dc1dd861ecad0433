#include "core/dmMain.h"
#include "core/uImageUtils.h"
#include "core/uObjs.h"
#include "core/uZRStrings.h"
#include "support/TestEnvironment.h"

#include <cstdio>

#include <QImage>
#include <QProcess>
#include <QThread>

// A process writing the collection stopped by SIGKILL at points of a table: afterwards the file
// passes SQLite's integrity check, opens in the program's module, and holds every release
// whole or not at all and every edit as it was before or after, never half of it.
//
// The writer is this test program started again in a child mode, so the test needs nothing
// built besides itself (the sanitizer builds have no bench).

namespace {

constexpr int ReleasesToStore = 200;
constexpr int TracksPerRelease = 12;
const char *const StoreMode = "--child-store-releases";
const char *const EditMode = "--child-edit-release";

QByteArray CoverJPEG()
{
    QImage image(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return EncodeJPEG(image, 85);
}

std::unique_ptr<TAlbumRelease> FoundRelease(int Number, const QByteArray &Cover)
{
    auto release = std::make_unique<TAlbumRelease>();
    release->Artist = QStringLiteral("Artist %1").arg(Number);
    release->ReleaseTitle = QStringLiteral("Release %1").arg(Number);
    for (int no = 1; no <= TracksPerRelease; ++no) {
        auto track = std::make_unique<TAlbumTrack>();
        track->TrackNo = no;
        track->TrackTitle = QStringLiteral("Track %1").arg(no);
        track->DurationSec = 180 + no;
        release->Tracks.push_back(std::move(track));
    }
    auto cover = std::make_unique<TCoverPicture>();
    cover->Kind = pkLarge;
    cover->Data = Cover;
    release->Pictures.push_back(std::move(cover));
    return release;
}

QString EditTitle(int Number)
{
    return QStringLiteral("Edit %1").arg(Number);
}

// Long enough to spread the row over overflow pages.
QString EditComments(int Number)
{
    return EditTitle(Number).repeated(2000);
}

// The child reports its progress as one number a line: 0 once the collection is open, then
// the count of releases stored or edits committed so far.
void ReportProgress(int Count)
{
    std::printf("%d\n", Count);
    std::fflush(stdout);
}

int StoreReleasesUntilKilled(TDataModuleMain &Module)
{
    const QByteArray cover = CoverJPEG();
    ReportProgress(0);
    for (int i = 1; i <= ReleasesToStore; ++i) {
        const auto result = Module.AddAlbumRelease(*FoundRelease(i, cover));
        if (!result.Stored) {
            std::fprintf(stderr, "not stored: %s\n", qPrintable(result.ErrorText));
            return 1;
        }
        ReportProgress(i);
    }
    return 0;
}

// The release and all its tracks take the edit's number: an outer transaction, as the caller
// of an editing window holds, and the data sets' posts in a nested level inside it.
void EditReleaseAndTracks(TDataModuleMain &Module, int Number)
{
    const QString title = EditTitle(Number);
    Module.StartTransaction();
    Module.StartTransaction();
    TDataSet &release = Module.qReleasesMain;
    release.Edit();
    release.FieldByName(QStringLiteral("ReleaseName"))->SetAsString(title);
    release.FieldByName(QStringLiteral("Artist"))->SetAsString(QStringLiteral("Artist %1").arg(Number));
    release.FieldByName(QStringLiteral("Comments"))->SetAsString(EditComments(Number));
    release.Post();
    TDataSet &tracks = Module.qTracksDetail;
    for (tracks.First(); !tracks.Eof(); tracks.Next()) {
        tracks.Edit();
        tracks.FieldByName(QStringLiteral("TrackTitle"))->SetAsString(title);
        tracks.Post();
    }
    Module.CommitIfActive();
    Module.CommitIfActive();
}

int EditUntilKilled(TDataModuleMain &Module)
{
    ReportProgress(0);
    for (int number = 1;; ++number) {
        EditReleaseAndTracks(Module, number);
        ReportProgress(number);
    }
}

int RunChild(const QString &Mode, const QString &FileName)
{
    LoadLanguage(QStringLiteral("English"));
    TDataModuleMain module;
    module.OpenDatabase(FileName);
    if (!module.Connected()) {
        std::fprintf(stderr, "%s did not open\n", qPrintable(FileName));
        return 1;
    }
    return Mode == QLatin1String(StoreMode) ? StoreReleasesUntilKilled(module) : EditUntilKilled(module);
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString FPath;

    // Starts the child writing FPath and kills it with SIGKILL DelayMs after it reported
    // Progress; Reported is the last progress it reported.
    void KillWriterAfter(const char *Mode, int Progress, int DelayMs, int &Reported)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(Mode), FPath});
        Reported = -1;
        while (Reported < Progress) {
            if (!child.canReadLine())
                QVERIFY2(child.waitForReadyRead(60000), "the writer stopped before the kill");
            while (child.canReadLine())
                Reported = child.readLine().trimmed().toInt();
        }
        // A few milliseconds on, the kill mostly lands inside the next transaction.
        QThread::msleep(DelayMs);
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        while (child.canReadLine())
            Reported = child.readLine().trimmed().toInt();
    }

    // Opens the killed file for writing, which rolls back the journal a stopped transaction
    // left; opening it read-only first would depend on the module accepting a hot journal.
    QVariant Scalar(const QString &Sql, const TSQLParams &Params = {})
    {
        TSQLiteConnection db;
        db.Open(FPath, TOpenMode::Existing);
        return db.ExecScalar(Sql, Params);
    }

    void VerifySoundFileThatOpens()
    {
        QCOMPARE(Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QVERIFY(Scalar(QStringLiteral("PRAGMA foreign_key_check")).isNull());
        TDataModuleMain module;
        module.OpenDatabase(FPath);
        QVERIFY(module.Connected());
        QCOMPARE(module.qReleasesMain.RecordCount(), Scalar(QStringLiteral("SELECT COUNT(*) FROM Releases")).toInt());
    }

    void CreateCollection()
    {
        TDataModuleMain module;
        module.CreateDatabase(FPath, TDataModuleMain::GetNewDatabaseScript());
    }

private slots:
    void initTestCase() { QVERIFY(LoadLanguage("English")); }
    void init()
    {
        FPath = FDir.filePath(QStringLiteral("%1.db").arg(QTest::currentDataTag()));
        CreateCollection();
    }

    void killedWhileStoringReleasesKeepsEachWholeOrAbsent_data()
    {
        QTest::addColumn<int>("storedBeforeKill");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("early") << 0 << 2;
        QTest::newRow("middle") << ReleasesToStore / 2 << 4;
        QTest::newRow("late") << ReleasesToStore - 20 << 6;
    }
    void killedWhileStoringReleasesKeepsEachWholeOrAbsent()
    {
        QFETCH(int, storedBeforeKill);
        QFETCH(int, delayMs);
        int reported = 0;
        KillWriterAfter(StoreMode, storedBeforeKill, delayMs, reported);
        if (QTest::currentTestFailed())
            return;
        VerifySoundFileThatOpens();

        const int stored = Scalar(QStringLiteral("SELECT COUNT(*) FROM Releases")).toInt();
        QVERIFY2(stored >= reported, "a release reported as stored is gone");
        QVERIFY(stored <= reported + 1);
        const QString partial = QStringLiteral(
            "SELECT COUNT(*) FROM Releases r WHERE"
            " (SELECT COUNT(*) FROM Tracks WHERE ReleaseId = r.ID) <> %1"
            " OR (SELECT COUNT(*) FROM LargePictures WHERE ReleaseId = r.ID AND length(Picture) = %2) <> 1"
            " OR (SELECT COUNT(*) FROM LargePictures WHERE ReleaseId = r.ID) <> 1"
            " OR (SELECT COUNT(*) FROM ThumbPictures WHERE ReleaseId = r.ID AND length(Picture) > 0) <> 1");
        QCOMPARE(Scalar(partial.arg(TracksPerRelease).arg(CoverJPEG().size())).toInt(), 0);
        for (const char *table : {"Tracks", "LargePictures", "ThumbPictures"})
            QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ReleaseId NOT IN (SELECT ID FROM Releases)")
                                .arg(QLatin1String(table)))
                         .toInt(),
                     0);
    }

    void killedWhilePostingAnEditKeepsTheOldOrTheNew_data()
    {
        QTest::addColumn<int>("editsBeforeKill");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("first") << 0 << 1;
        QTest::newRow("after a few") << 10 << 2;
        QTest::newRow("after many") << 100 << 4;
    }
    void killedWhilePostingAnEditKeepsTheOldOrTheNew()
    {
        QFETCH(int, editsBeforeKill);
        QFETCH(int, delayMs);
        {
            TDataModuleMain module;
            module.OpenDatabase(FPath);
            QVERIFY(module.AddAlbumRelease(*FoundRelease(0, CoverJPEG())).Stored);
            EditReleaseAndTracks(module, 0);
        }
        int reported = 0;
        KillWriterAfter(EditMode, editsBeforeKill, delayMs, reported);
        if (QTest::currentTestFailed())
            return;
        VerifySoundFileThatOpens();

        const QString title = Scalar(QStringLiteral("SELECT ReleaseName FROM Releases")).toString();
        const int number = title.section(u' ', 1).toInt();
        QVERIFY2(title == EditTitle(number) && number >= reported && number <= reported + 1, qPrintable(title));
        QCOMPARE(Scalar(QStringLiteral("SELECT Artist || '|' || Comments FROM Releases")).toString(),
                 QStringLiteral("Artist %1|").arg(number) + EditComments(number));
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Tracks WHERE TrackTitle = :Title"),
                        {{QStringLiteral("Title"), title}})
                     .toInt(),
                 TracksPerRelease);
    }
};

int main(int argc, char **argv)
{
    krvtest::TTestEnvironment environment;
    QApplication app(argc, argv);
    if (argc == 3 && (qstrcmp(argv[1], StoreMode) == 0 || qstrcmp(argv[1], EditMode) == 0))
        return RunChild(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    TestCrashSafety tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_crashsafety.moc"
