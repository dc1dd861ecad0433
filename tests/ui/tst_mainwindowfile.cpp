// The main window and its collection file as another program sees it: a cover changed through
// the pane's picture menu is in the file at once, with its thumbnail, or (refused) stays
// pending until the picture is left; an idle window leaves the file free for other writers.

#include "core/db/TDataSet.h"
#include "core/db/TSQLiteStatement.h"
#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TOtherWriter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TUiTestHelpers.h"
#include "ui/mainwindow/frmDetails.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridView.h"

#include <memory>
#include <optional>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>

namespace {

constexpr int ManyReleases = 1000; // more than the first reads of a data set (256 rows each)

QAction *Action(const TKRVMainForm &Form, const char *Name)
{
    return Form.Commands->Action(QLatin1String(Name));
}

// Right-clicks the pane's picture and picks Entry from its menu, as the user does.
void PickFromPictureMenu(TKRVMainForm &Form, const QString &Entry)
{
    auto *picture = Form.FrameDetails->findChild<QWidget *>(QStringLiteral("imgLargePic"));
    QVERIFY(picture && picture->isEnabled());
    const bool picked = PickFromMenu(
        [picture] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), picture->mapToGlobal(QPoint(20, 20)));
            QApplication::sendEvent(picture, &event);
        },
        Entry);
    QVERIFY2(picked, qPrintable(Entry));
}

// Focuses the release named Name in the thumbnail view, coming from another release: the
// pane's picture is enabled once the user has focused a release.
void FocusRelease(TKRVMainForm &Form, const QString &Name)
{
    TGridView &thumbs = *Form.GridMain->View(0);
    TDataSet &releases = *thumbs.DataSet();
    releases.FetchAll();
    const int field = releases.FieldByName(QStringLiteral("ReleaseName"))->Index();
    for (int record = 0; record < releases.RowCount(); ++record)
        if (releases.RowValue(record, field).toString() == Name) {
            QVERIFY(thumbs.FocusRecord(record == 0 ? 1 : 0));
            QVERIFY(thumbs.FocusRecord(record));
            QCOMPARE(releases.FieldByName(QStringLiteral("ReleaseName"))->AsString(), Name);
            return;
        }
    QFAIL(qPrintable(Name));
}

// The size of a stored picture; an invalid size for NULL.
QSize PictureSize(const QVariant &Bytes)
{
    const QByteArray bytes = Bytes.toByteArray();
    return bytes.isEmpty() ? QSize() : QImage::fromData(bytes).size();
}

// Another program's write: a release with one track.
const QString OtherProgramsRelease = QStringLiteral(
    "INSERT INTO Releases (Artist, ReleaseName) VALUES ('Other', 'Program');"
    "INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) VALUES (last_insert_rowid(), 1, 'Written elsewhere')");

// Whether another program writes Sql into File at once.
bool OtherProgramWrites(const QString &File, const QString &Sql = OtherProgramsRelease)
{
    return krvtest::OtherProgramWrites(File, Sql);
}

// The keys of a data set's rows, each once; a key read twice makes the set smaller.
QSet<qint64> RowKeys(const TDataSet &DataSet)
{
    QSet<qint64> keys;
    for (int row = 0; row < DataSet.RowCount(); ++row)
        keys.insert(DataSet.RowKey(row).value_or(0));
    return keys;
}

} // namespace

class TestMainWindowFile : public QObject
{
    Q_OBJECT

    QTemporaryDir FFiles;
    std::unique_ptr<TDataModuleMain> FModule;
    QStringList FMessages;
    QStringList FChosen; // answers of the file dialogs, in turn
    QString FCoverFile;  // a 300 x 120 picture file

    QVariant Stored(const QString &Sql, const QString &File = DBPath) const
    {
        TSQLiteConnection probe;
        probe.Open(File, TOpenMode::ReadOnly);
        return probe.ExecScalar(Sql);
    }
    QVariant StoredPicture(const char *Table, const QString &Release) const
    {
        return Stored(QStringLiteral("SELECT P.Picture FROM %1 P JOIN Releases R ON R.ID = P.ReleaseId "
                                     "WHERE R.ReleaseName = '%2'")
                          .arg(QLatin1String(Table), Release));
    }
    int StoredRows(const char *Table, const QString &Release) const
    {
        return Stored(QStringLiteral("SELECT COUNT(*) FROM %1 P JOIN Releases R ON R.ID = P.ReleaseId "
                                     "WHERE R.ReleaseName = '%2'")
                          .arg(QLatin1String(Table), Release))
            .toInt();
    }

    QSet<qint64> StoredKeys(const char *Table) const
    {
        TSQLiteConnection probe;
        probe.Open(DBPath, TOpenMode::ReadOnly);
        TSQLiteStatement keys(probe, QStringLiteral("SELECT ID FROM %1").arg(QLatin1String(Table)));
        QSet<qint64> stored;
        while (keys.Step())
            stored.insert(keys.Int64(0));
        return stored;
    }

    // A collection at a new path, made by Sql; the collection the next window opens stays.
    QString NewCollection(const QString &Sql)
    {
        static int number = 0;
        const QString path = FFiles.filePath(QStringLiteral("c%1.db").arg(++number));
        const QString kept = DBPath;
        TDataModuleMain module;
        module.CreateDatabase(path, TDataModuleMain::GetNewDatabaseScript());
        module.OpenDatabase(path);
        module.ExecSQL(Sql);
        DBPath = kept;
        return path;
    }

    // Two releases: "Covered" with a 40 x 40 cover and its thumbnail, "Bare" with none.
    void UseCoveredAndBare()
    {
        DBPath = NewCollection(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName) VALUES ('A', 'Covered'), "
                                              "('B', 'Bare');"
                                              "INSERT INTO LargePictures (ReleaseId, Picture) VALUES (1, x'%1');"
                                              "INSERT INTO ThumbPictures (ReleaseId, Picture) VALUES (1, x'%1')")
                                   .arg(QString::fromLatin1(
                                       krvtest::EncodedImage(QSize(40, 40), Qt::blue, "JPEG").toHex())));
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        krvtest::RecordMessages(FMessages);
        SetFileDialogHandler([this](QWidget *, const TFileDialogRequest &) {
            return FChosen.isEmpty() ? QString() : FChosen.takeFirst();
        });
        FCoverFile = FFiles.filePath(QStringLiteral("cover.png"));
        krvtest::WriteFileBytes(FCoverFile, krvtest::EncodedImage(QSize(300, 120), Qt::darkGreen));
    }

    void init()
    {
        FModule = std::make_unique<TDataModuleMain>();
        CurrentView = 0;
        FMessages.clear();
        FChosen.clear();
    }

    void cleanup() { FModule.reset(); }
    void cleanupTestCase() { FinalizeGlobals(); }

    // Load, Paste and Delete of the pane's picture menu store the picture and its rebuilt
    // thumbnail at once: read back without moving anywhere, and again after the window closed.
    void pictureMenuStoresAtOnce_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QSize>("picture"); // stored; empty: NULL
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("load over a cover") << "Covered" << "Load..." << QSize(300, 120) << QSize(250, 250);
        QTest::newRow("load a first cover") << "Bare" << "Load..." << QSize(300, 120) << QSize(250, 250);
        QTest::newRow("paste") << "Covered" << "Paste" << QSize(80, 60) << QSize(80, 60);
        QTest::newRow("delete") << "Covered" << "Delete" << QSize() << QSize();
        QTest::newRow("cut") << "Covered" << "Cut" << QSize() << QSize();
    }

    void pictureMenuStoresAtOnce()
    {
        QFETCH(QString, release);
        QFETCH(QString, entry);
        QFETCH(QSize, picture);
        QFETCH(QSize, thumbnail);
        UseCoveredAndBare();
        QImage copied(80, 60, QImage::Format_RGB32);
        copied.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(copied);
        FChosen << FCoverFile;
        {
            TKRVMainForm form;
            FocusRelease(form, release);
            PickFromPictureMenu(form, entry);
            QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join(QLatin1Char('\n'))));
            QCOMPARE(FModule->qLargeImages.State(), dsBrowse);

            QCOMPARE(StoredRows("LargePictures", release), 1);
            QCOMPARE(PictureSize(StoredPicture("LargePictures", release)), picture);
            QCOMPARE(StoredPicture("LargePictures", release).isNull(), picture.isEmpty());
            if (entry == QLatin1String("Load..."))
                QCOMPARE(StoredPicture("LargePictures", release).toByteArray(), krvtest::ReadFileBytes(FCoverFile));
            QCOMPARE(StoredRows("ThumbPictures", release), 1);
            QCOMPARE(PictureSize(StoredPicture("ThumbPictures", release)), thumbnail);
            QCOMPARE(StoredPicture("ThumbPictures", release).isNull(), thumbnail.isEmpty());
            QCOMPARE(form.FrameDetails->LargePictureBytes().isEmpty(), picture.isEmpty());
            QVERIFY(form.close());
        }
        QCOMPARE(PictureSize(StoredPicture("LargePictures", release)), picture);
        QCOMPARE(PictureSize(StoredPicture("ThumbPictures", release)), thumbnail);
        QVERIFY(FMessages.isEmpty());
    }

    // Another program holds the file: writing it (the write lock is refused) or reading it (the
    // commit is refused). The picture's change fails with the message of leaving the picture,
    // nothing of it is in the file, and the pane keeps it waiting. Leaving the picture later
    // (closing the window, opening another collection, saving) stores it whole.
    void refusedPictureIsStoredWhenLeft_data()
    {
        QTest::addColumn<QString>("holding");
        QTest::addColumn<int>("release"); // 1 "Covered", 2 "Bare"
        QTest::addColumn<QString>("leaving");
        QTest::newRow("close box") << "writing" << 2 << "close";
        QTest::newRow("exit") << "writing" << 2 << "actExit";
        QTest::newRow("open another collection") << "writing" << 2 << "actOpenDatabase";
        QTest::newRow("save") << "writing" << 2 << "actSaveDatabase";
        QTest::newRow("read beside, a first cover") << "reading" << 2 << "close";
        QTest::newRow("read beside, over a cover") << "reading" << 1 << "actSaveDatabase";
    }

    void refusedPictureIsStoredWhenLeft()
    {
        QFETCH(QString, holding);
        QFETCH(int, release);
        QFETCH(QString, leaving);
        UseCoveredAndBare();
        const QString first = DBPath;
        const QString other = NewCollection(QStringLiteral("INSERT INTO Releases (ReleaseName) VALUES ('Elsewhere')"));
        const QString pictureSql = QStringLiteral("SELECT Picture FROM LargePictures WHERE ReleaseId = %1").arg(release);
        const QString thumbnailSql = QStringLiteral("SELECT Picture FROM ThumbPictures WHERE ReleaseId = %1").arg(release);
        const QVariant pictureBefore = Stored(pictureSql);
        const QVariant thumbnailBefore = Stored(thumbnailSql);
        TKRVMainForm form;
        FModule->ADConnection.SetBusyTimeout(100);
        FocusRelease(form, release == 1 ? QStringLiteral("Covered") : QStringLiteral("Bare"));
        {
            TSQLiteConnection holder;
            holder.Open(first, TOpenMode::Existing);
            std::optional<TSQLiteStatement> reading;
            if (holding == QLatin1String("writing")) {
                holder.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
            } else {
                reading.emplace(holder, QStringLiteral("SELECT * FROM Releases"));
                QVERIFY(reading->Step());
            }
            FChosen << FCoverFile;
            PickFromPictureMenu(form, QStringLiteral("Load..."));
            QVERIFY2(FMessages.size() == 1, qPrintable(FMessages.join(QLatin1Char('\n'))));
            QCOMPARE(FMessages.constFirst(),
                     QStringLiteral("The collection \"%1\" is in use by another program: the change was not saved. "
                                    "Try again later.")
                         .arg(first));
            QCOMPARE(holder.ExecScalar(pictureSql), pictureBefore);
            QCOMPARE(holder.ExecScalar(thumbnailSql), thumbnailBefore);
            QVERIFY(FModule->qLargeImages.IsEditing());
            QCOMPARE(form.FrameDetails->LargePictureBytes(), krvtest::ReadFileBytes(FCoverFile));
            if (!reading)
                holder.ExecSQL(QStringLiteral("ROLLBACK"));
        }
        FMessages.clear();
        if (leaving == QLatin1String("close")) {
            QVERIFY(form.close());
        } else {
            FChosen << other;
            Action(form, qPrintable(leaving))->trigger();
        }
        QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join(QLatin1Char('\n'))));
        QCOMPARE(Stored(pictureSql, first).toByteArray(), krvtest::ReadFileBytes(FCoverFile));
        QCOMPARE(PictureSize(Stored(thumbnailSql, first)), QSize(250, 250));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM LargePictures WHERE ReleaseId = %1").arg(release), first), 1);
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM LargePictures"), other), 0);
    }

    // With more rows than one read, the data set of the views not shown stays half-read. Once
    // the background reading of the focused view stops, another program writes at once; the
    // half-read data set keeps its rows and current row, and reads on from there when its view
    // shows, every stored row once, whatever the other program added or deleted (a row it
    // deleted after the window read it may stay until a refresh). A refresh that reads such a
    // data set again leaves the file free too.
    void idleWindowLeavesTheFileToOthers_data()
    {
        QTest::addColumn<int>("view"); // the window opens on it
        QTest::addColumn<QString>("otherView");
        QTest::addColumn<QString>("laterWrite"); // the other program's, after the refresh
        QTest::newRow("album table") << 3 << "actTracksView" << OtherProgramsRelease;
        QTest::newRow("thumbnails") << 0 << "actTracksView" << OtherProgramsRelease;
        QTest::newRow("tracks") << 4 << "actAlbumTableView" << OtherProgramsRelease;
        QTest::newRow("album table, a track read deleted") << 3 << "actTracksView" << "DELETE FROM Tracks WHERE ID = 5";
        QTest::newRow("tracks, a release read deleted") << 4 << "actAlbumTableView"
                                                        << "DELETE FROM Releases WHERE ID = 10";
    }

    void idleWindowLeavesTheFileToOthers()
    {
        QFETCH(int, view);
        QFETCH(QString, otherView);
        QFETCH(QString, laterWrite);
        DBPath = NewCollection(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                              "INSERT INTO Releases (Artist, ReleaseName) SELECT 'Artist', 'Release ' || i FROM n;"
                                              "INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) "
                                              "SELECT R.ID, T.No, 'Track' FROM Releases R, (SELECT 1 AS No UNION SELECT 2) T")
                                   .arg(ManyReleases));
        CurrentView = view;
        TKRVMainForm form;
        TDataSet &shown = *form.GridMain->FocusedView()->DataSet();
        TDataSet &hidden = &shown == &FModule->qTracksAll ? FModule->qReleasesMain : FModule->qTracksAll;
        QTRY_VERIFY(shown.AllFetched());
        QVERIFY(!hidden.AllFetched());
        QVERIFY(hidden.GotoRow(200));
        const int rowsRead = hidden.RowCount();
        const qint64 current = hidden.KeyField()->AsLargeInt();

        bool written = false;
        QTRY_VERIFY_WITH_TIMEOUT(written = written || OtherProgramWrites(DBPath), 2000);
        QCOMPARE(hidden.RowCount(), rowsRead);
        QCOMPARE(hidden.RecNo(), 200);
        QCOMPARE(hidden.KeyField()->AsLargeInt(), current);

        Action(form, "actRefresh")->trigger();
        QVERIFY(!hidden.AllFetched());
        const QSet<qint64> readBefore = RowKeys(hidden);
        written = false;
        QTRY_VERIFY_WITH_TIMEOUT(written = written || OtherProgramWrites(DBPath, laterWrite), 2000);
        QVERIFY(FMessages.isEmpty());

        Action(form, qPrintable(otherView))->trigger();
        QTRY_VERIFY(hidden.AllFetched());
        QCOMPARE(form.GridMain->FocusedView()->RowCount(), hidden.RowCount());
        const QSet<qint64> held = RowKeys(hidden);
        QCOMPARE(held.size(), hidden.RowCount());
        const QSet<qint64> stored = StoredKeys(&hidden == &FModule->qTracksAll ? "Tracks" : "Releases");
        QCOMPARE(QSet<qint64>(stored).subtract(held), QSet<qint64>());
        QCOMPARE(QSet<qint64>(held).subtract(stored).subtract(readBefore), QSet<qint64>());
        QVERIFY(FMessages.isEmpty());
    }
};

KRV_TEST_MAIN(TestMainWindowFile)
#include "tst_mainwindowfile.moc"
