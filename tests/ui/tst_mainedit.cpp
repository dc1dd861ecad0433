// The main window's add, remove and thumbnail commands on a real collection read back by a
// second connection: a refused delete keeps every selected release, a release added by hand
// and answered No leaves nothing, and rebuilt thumbnails take the current size.

#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uStringUtils.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TUiTestHelpers.h"
#include "ui/editing/frmEditRelease.h"
#include "ui/mainwindow/frmDetails.h"
#include "ui/editing/frmEditTrack.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/grid/TGridView.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

namespace {

} // namespace

// Each test, and each data row, works on its own collection, reached through the globals DBPath
// and CurrentView and through FModule. The form is a local of the test, so it is gone before
// cleanup() drops the module.
class TestMainEdit : public QObject
{
    Q_OBJECT

    QTemporaryDir FFiles;
    // The data module of the running test. No second TDataModuleMain lives beside it: init() and
    // the thumbnail test prepare the collection with a temporary one first.
    std::unique_ptr<TDataModuleMain> FModule;
    // Replies to the message boxes, taken from the front in the order the questions come. With
    // none left, a box is answered mrOk.
    QList<int> FAnswers;
    // Texts of the boxes shown since init(), oldest first.
    QStringList FMessages;

    // Reads one value through a fresh read-only connection, which sees only what has been
    // committed. A change still held in the module's open transaction does not show here.
    QVariant Stored(const QString &Sql) const
    {
        TSQLiteConnection probe;
        probe.Open(DBPath, TOpenMode::ReadOnly);
        return probe.ExecScalar(Sql);
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        // Later tests compare captions such as "All", so the language is fixed and a failed load
        // stops the run here.
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        krvtest::RecordMessages(FMessages, [this] { return FAnswers.isEmpty() ? int(mrOk) : FAnswers.takeFirst(); });
    }

    // Gives each test a new numbered database, c1.db, c2.db and so on, so no rows or triggers
    // carry over from an earlier one.
    void init()
    {
        static int number = 0;
        DBPath = FFiles.filePath(QStringLiteral("c%1.db").arg(++number));
        {
            // Lives only in this block, so its connection is gone before FModule is made.
            TDataModuleMain module;
            module.CreateDatabase(DBPath, TDataModuleMain::GetNewDatabaseScript());
            module.OpenDatabase(DBPath);
            // A new database numbers the releases from 1, so Third has ID 3, which later tests
            // rely on. Each release gets one track, musician, picture and loan, giving a delete
            // something to clear in each of these tables.
            module.ExecSQL(QStringLiteral(
                "INSERT INTO Friends (Name) VALUES ('Pat');"
                "INSERT INTO Releases (Artist, ReleaseName) VALUES ('A', 'First'), ('B', 'Second'), ('C', 'Third');"
                "INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) SELECT ID, 1, 't' FROM Releases;"
                "INSERT INTO Musicians (ReleaseId, Musician) SELECT ID, 'm' FROM Releases;"
                "INSERT INTO OtherPictures (ReleaseId, Picture) SELECT ID, x'00' FROM Releases;"
                "INSERT INTO Loans (FriendID, ReleaseId) SELECT 1, ID FROM Releases"));
        }
        FModule = std::make_unique<TDataModuleMain>();
        FMessages.clear();
        FAnswers.clear();
        // Has to be set before a form is made; a test that needs another view overwrites it before
        // creating its form.
        CurrentView = mvAlbumTable;
    }

    // An answer left in the queue means that a question the test expected was never asked.
    void cleanup()
    {
        QVERIFY(FAnswers.isEmpty());
        FModule.reset();
    }

    void cleanupTestCase() { FinalizeGlobals(); }

    // Runs the same command twice, first with one release that the database refuses to delete and
    // then without the obstacle, and looks at the stored rows as well as the grid.
    void removeIsAllOrNothing()
    {
        TKRVMainForm form;
        // The grid may fill only after the constructor returns, so the count is polled, here and
        // in the tests below.
        QTRY_COMPARE(form.GridMain->ItemCount(), 3);
        // Only Third is refused, so the deletes of First and Second can succeed before the error
        // and have to be undone with it.
        FModule->ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Releases WHEN OLD.ReleaseName = 'Third' "
                                        "BEGIN SELECT RAISE(ABORT, 'kept by a test trigger'); END"));
        form.GridMain->SelectAll();
        FAnswers << mrYes;
        form.Commands->Action(QStringLiteral("actRemoveSelected"))->trigger();
        // The first message is the question, the second the error, which must carry the trigger's
        // own text.
        QCOMPARE(FMessages.size(), 2);
        QVERIFY(FMessages[1].contains(QStringLiteral("kept by a test trigger")));
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Releases")).toInt(), 3);
        QCOMPARE(form.GridMain->ItemCount(), 3);

        FModule->ExecSQL(QStringLiteral("DROP TRIGGER refuse"));
        form.GridMain->SelectAll();
        FAnswers << mrYes;
        form.Commands->Action(QStringLiteral("actRemoveSelected"))->trigger();
        // Each of these tables held three rows, so zero in all five shows that the dependent rows
        // went with their releases.
        for (const char *table : {"Releases", "Tracks", "Musicians", "OtherPictures", "Loans"})
            QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(), 0);
        // No transaction may stay open, neither from the refused delete nor from the one that
        // succeeded.
        QCOMPARE(FModule->ADConnection.TransactionLevel(), 0);
    }

    // Remove selected deletes exactly the selected releases, with their tracks: Select all
    // (the command or Ctrl+A in the table) takes the releases of collapsed groups too, one
    // range per group; in a sorted view, and in one artist's group, the selected rows lie
    // scattered in the data set.
    void removeTakesExactlyTheSelection_data()
    {
        // The word picks the branch that builds the selection; "command" and "keys" share the last
        // branch and differ only in how everything gets selected.
        QTest::addColumn<QString>("selection");
        QTest::newRow("Select all, a group collapsed") << "command";
        QTest::newRow("Ctrl+A, a group collapsed") << "keys";
        QTest::newRow("every other row of a sorted view") << "sorted";
        QTest::newRow("one artist's group among many, others collapsed") << "group";
        QTest::newRow("one run of the data set, row by row through the groups") << "scattered";
    }
    // Each branch selects rows in the view and collects the keys of the same releases in expected.
    // After the command, the database, the data set and the view must all hold exactly the other
    // releases.
    void removeTakesExactlyTheSelection()
    {
        QFETCH(QString, selection);
        {
            // Adds the extra rows before the form exists, so the form loads them with the rest,
            // and closes with the block.
            TSQLiteConnection writer;
            writer.Open(DBPath, TOpenMode::Existing);
            // Three releases become nine: four by A, three by B and two by C. All nine get a
            // second track.
            writer.ExecSQL(QStringLiteral(
                "INSERT INTO Releases (Artist, ReleaseName) VALUES ('A', 'a2'), ('B', 'b2'), ('C', 'c2'), ('A', 'a3'),"
                " ('B', 'b3'), ('A', 'a4');"
                "INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) SELECT ID, 2, 't' FROM Releases"));
            // Even numbers go to A and odd ones to Z, so A gains 100 releases, 104 in all, and no
            // two of the new ones are neighbours in ID order.
            if (selection == QLatin1String("group"))
                writer.ExecSQL(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                    "INSERT INTO Releases (Artist, ReleaseName) SELECT CASE i % 2 WHEN 0 THEN 'A' ELSE 'Z' END, 'r' || i FROM n"));
            // The artist cycles through A to E: i = 1 gives B, i = 4 gives E and i = 5 gives A.
            // Releases with neighbouring IDs thus fall into different groups.
            if (selection == QLatin1String("scattered"))
                writer.ExecSQL(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                    "INSERT INTO Releases (Artist, ReleaseName) SELECT char(65 + i % 5), 'r' || i FROM n"));
        }
        const bool many = selection == QLatin1String("group") || selection == QLatin1String("scattered");
        // The 200 generated rows join the nine, with IDs running from 1 to 209 without gaps.
        const int total = many ? 209 : 9;
        TKRVMainForm form;
        form.show();
        QTRY_COMPARE(form.GridMain->ItemCount(), total);
        auto &albums = static_cast<TGridTableView &>(*form.GridMain->View(mvAlbumTable));
        auto &tree = static_cast<QTreeView &>(*albums.ItemView());
        TDataSet &releases = FModule->qReleasesMain;
        QSet<qint64> expected;
        // Takes view rows 0, 2, 4, 6 and 8. Each is mapped back through the sorted model to its
        // data set row to read the key, because the row numbers of the two differ.
        if (selection == QLatin1String("sorted")) {
            albums.SortBy(QStringLiteral("GridMainDBTableViewReleaseName"), false);
            QItemSelection rows;
            for (int row = 0; row < albums.RowCount(); row += 2) {
                rows.select(tree.model()->index(row, 0), tree.model()->index(row, 0));
                expected << *releases.RowKey(albums.Rows().mapToSource(albums.Rows().index(row, 0)).row());
            }
            // The Rows flag widens each single cell to its whole row, and ClearAndSelect drops
            // what was selected before.
            tree.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        } else if (selection == QLatin1String("group")) {
            // Takes the first group as artist A's. Expected is collected separately from the
            // Artist field of the data set, and the size check at the end fails if the first group
            // is another artist's.
            albums.GroupBy(QStringLiteral("GridMainDBTableViewArtist"));
            const QModelIndex artistA = tree.model()->index(0, 0);
            tree.collapse(tree.model()->index(1, 0));
            QItemSelection rows;
            for (int row = 0; row < tree.model()->rowCount(artistA); ++row)
                rows.select(tree.model()->index(row, 0, artistA), tree.model()->index(row, 0, artistA));
            tree.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            for (int row = 0; row < releases.RowCount(); ++row)
                if (releases.RowValue(row, releases.FieldByName(QStringLiteral("Artist"))->Index()).toString() == u'A')
                    expected << *releases.RowKey(row);
            QCOMPARE(expected.size(), tree.model()->rowCount(artistA));
        } else if (selection == QLatin1String("scattered")) {
            // Releases 20 to 119 follow each other in the data set; grouped by artist, each
            // is selected as a range of its own.
            albums.GroupBy(QStringLiteral("GridMainDBTableViewArtist"));
            QItemSelection rows;
            for (int group = 0; group < tree.model()->rowCount(); ++group) {
                const QModelIndex artist = tree.model()->index(group, 0);
                for (int row = 0; row < tree.model()->rowCount(artist); ++row) {
                    // FlatRow turns a position inside a group into a row of the ungrouped model,
                    // and mapToSource turns that into the data set row that holds the key.
                    const int flat = albums.Grouping().FlatRow(tree.model()->index(row, 0, artist));
                    const qint64 key = *releases.RowKey(albums.Rows().mapToSource(albums.Rows().index(flat, 0)).row());
                    if (key >= 20 && key < 120) {
                        rows.select(tree.model()->index(row, 0, artist), tree.model()->index(row, 0, artist));
                        expected << key;
                    }
                }
            }
            tree.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // Keys 20 to 119 are 100 releases. Each was added as a range of its own, and
            // neighbouring rows of a group are not joined.
            QCOMPARE(tree.selectionModel()->selection().size(), 100);
        } else {
            // Collapses the first group before selecting, so its rows are hidden when everything
            // is selected; they must still be in the selection and be removed.
            albums.GroupBy(QStringLiteral("GridMainDBTableViewArtist"));
            tree.collapse(tree.model()->index(0, 0));
            QVERIFY(!tree.isExpanded(tree.model()->index(0, 0)));
            if (selection == QLatin1String("keys"))
                QTest::keyClick(&tree, Qt::Key_A, Qt::ControlModifier);
            else
                form.Commands->Action(QStringLiteral("actSelectAll"))->trigger();
            // One range covers the three group rows at the top level, and one more covers the rows
            // under each of A, B and C.
            QCOMPARE(tree.selectionModel()->selection().size(), 1 + 3); // the groups, and the rows of each
            for (int row = 0; row < releases.RowCount(); ++row)
                expected << *releases.RowKey(row);
        }
        // Group rows may be part of the tree's selection but must not count as records, while rows
        // of collapsed groups must.
        QCOMPARE(albums.SelectedRecords().size(), expected.size());
        QVERIFY(albums.HasSelectedRecords());

        // Grouped, rows scattered through the view go in one reset, not a rebuild per run.
        QSignalSpy removals(&albums.Rows(), &QAbstractItemModel::rowsRemoved);
        FAnswers << mrYes;
        form.Commands->Action(QStringLiteral("actRemoveSelected"))->trigger();
        // A model reset emits no rowsRemoved, so zero signals tells the single reset from removals
        // run by run.
        if (selection == QLatin1String("scattered"))
            QCOMPARE(removals.size(), 0);
        // The inner query fixes the order of the IDs. With no release left the result is null,
        // which reads as an empty string and matches an empty list joined below.
        const QString ids = Stored(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM Releases ORDER BY ID)")).toString();
        QStringList left;
        for (qint64 id = 1; id <= total; ++id)
            if (!expected.contains(id))
                left << QString::number(id);
        QCOMPARE(ids, left.join(u','));
        // Counts tracks whose release is gone. When all releases were removed, 0 takes the place
        // of the list; no release has that ID, so any track left behind is counted.
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM Tracks WHERE ReleaseId NOT IN (%1)").arg(ids.isEmpty() ? QStringLiteral("0") : ids)).toInt(), 0);
        QCOMPARE(releases.RowCount(), left.size());
        QCOMPARE(albums.RowCount(), left.size());
        // An empty data set reports -1; otherwise its current record must be the one focused in
        // the view.
        QCOMPARE(releases.RecNo(), left.isEmpty() ? -1 : albums.FocusedRecord());
        if (albums.Grouped()) {
            // Adds up the rows under each group, which shows that the grouped tree was brought up
            // to date along with the flat view.
            int grouped = 0;
            for (int group = 0; group < tree.model()->rowCount(); ++group)
                grouped += tree.model()->rowCount(tree.model()->index(group, 0));
            QCOMPARE(grouped, left.size());
        }
    }

    // Opens the editor for a new release, closes it and answers No to the question; the new row
    // must vanish from the database and from the data set.
    void addedByHandAndAnsweredNoLeavesNothing()
    {
        TKRVMainForm form;
        QTRY_COMPARE(form.GridMain->ItemCount(), 3);
        bool editorShown = false;
        // Set up before the trigger, because the command does not return until the dialog is
        // closed. The answer is queued inside, ready for the question that reject() raises.
        WhenModal([&](QDialog &Dialog) {
            auto &editor = static_cast<TReleaseEditForm &>(Dialog);
            editorShown = editor.IsModified(); // a new release is modified from the start
            FAnswers << mrNo;
            editor.reject();
        });
        form.Commands->Action(QStringLiteral("actAddReleaseManually"))->trigger();
        // Stays false if no dialog came up, so the unchanged counts below cannot pass merely
        // because nothing happened.
        QVERIFY(editorShown);
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Releases")).toInt(), 3);
        QCOMPARE(FModule->qReleasesMain.RowCount(), 3);
        QCOMPARE(FModule->ADConnection.TransactionLevel(), 0);
    }

    // What is found online, like what is added by hand, has nowhere to go without a
    // collection: the add commands follow whether one is open.
    void addCommandsNeedACollection()
    {
        TKRVMainForm form;
        // Lists which of the five add commands are enabled at the moment of the call. It is
        // polled, as the states may follow the connection only after a while.
        const auto enabled = [&form] {
            QStringList names;
            for (const char *name : {"actAddMain", "actAddMusic", "actAddByBarcode", "actAddByCDROM", "actAddReleaseManually"})
                if (form.Commands->Action(QLatin1String(name))->isEnabled())
                    names << QLatin1String(name);
            return names;
        };
        QTRY_COMPARE(enabled().size(), 5);
        FModule->Disconnect();
        QTRY_COMPARE(enabled(), QStringList());
        FModule->OpenDatabase(DBPath);
        QTRY_COMPARE(enabled().size(), 5);
    }

    // A release added by hand and saved shows in the details pane at once.
    void detailsShowTheSavedNewRelease()
    {
        TKRVMainForm form;
        QTRY_COMPARE(form.GridMain->ItemCount(), 3);
        // The fields are set straight on the release data set while the editor is open on the new
        // record, and the editor's own command then saves them.
        WhenModal([this](QDialog &Dialog) {
            TDataSet &releases = FModule->qReleasesMain;
            releases.FieldByName(QStringLiteral("Artist"))->SetValue(QStringLiteral("D"));
            releases.FieldByName(QStringLiteral("ReleaseName"))->SetValue(QStringLiteral("Fourth"));
            releases.FieldByName(QStringLiteral("Rating"))->SetValue(7);
            static_cast<TReleaseEditForm &>(Dialog).actSaveAndClose->trigger();
        });
        form.Commands->Action(QStringLiteral("actAddReleaseManually"))->trigger();
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Releases")).toInt(), 4);
        // Only this line waits. Once the name has arrived, the artist and the rating must belong
        // to the same release.
        QTRY_COMPARE(form.FrameDetails->InfoText(QStringLiteral("ReleaseName")), QStringLiteral("Fourth"));
        QCOMPARE(form.FrameDetails->InfoText(QStringLiteral("Artist")), QStringLiteral("D"));
        QCOMPARE(FModule->qReleaseInfo.FieldByName(QStringLiteral("Rating"))->Value().toInt(), 7);
    }

    // A track added in the tracks view belongs to the focused track's release, not to the
    // release list's hidden current one.
    void newTrackTakesTheFocusedTracksRelease()
    {
        // In this view the add command opens the track editor instead of the release editor.
        CurrentView = mvTracks;
        TKRVMainForm form;
        QTRY_COMPARE(form.GridMain->ItemCount(), 3);
        TGridView &tracks = *form.GridMain->View(mvTracks);
        // Looks for the row whose track belongs to release 3, since the order of the tracks view
        // need not follow the release IDs.
        int third = -1;
        for (int row = 0; row < FModule->qTracksAll.RowCount(); ++row)
            if (FModule->qTracksAll.RowValue(row, FModule->qTracksAll.FieldByName(QStringLiteral("ReleaseId"))->Index()).toInt() == 3)
                third = row;
        QVERIFY(tracks.FocusRecord(third));
        // Moves the release list on its own after the track has been focused, so the two no longer
        // agree through the focus change alone.
        FModule->qReleasesMain.First();
        WhenModal([](QDialog &Dialog) {
            auto &editor = static_cast<TEditTrackForm &>(Dialog);
            // Brings the action states up to date by hand, because trigger() does nothing while
            // the save action is disabled.
            editor.UpdateActions();
            editor.actSave->trigger();
        });
        form.Commands->Action(QStringLiteral("actAddReleaseManually"))->trigger();
        // The highest ID is the track just added.
        QCOMPARE(Stored(QStringLiteral("SELECT ReleaseId FROM Tracks ORDER BY ID DESC LIMIT 1")).toInt(), 3);
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM Tracks")).toInt(), 4);
    }

    // Refresh reads the dictionaries' names again: the status menu names a renamed status, and
    // its check mark stays on the status the filter holds ("All" without one).
    void refreshRenamesTheStatusEntries_data()
    {
        // The number is the ID of the status to filter by, with 0 for no filter; the text is the
        // caption that must carry the check mark after the refresh.
        QTest::addColumn<int>("filtered");
        QTest::addColumn<QString>("checked");
        QTest::newRow("status filter") << 4 << "Lent out";
        QTest::newRow("no status filter") << 0 << "All";
    }
    void refreshRenamesTheStatusEntries()
    {
        QFETCH(int, filtered);
        QFETCH(QString, checked);
        TKRVMainForm form;
        form.show(); // builds the status menu
        QTRY_COMPARE(form.GridMain->ItemCount(), 3);
        // Each entry keeps its status ID as data, so the entry is found by ID, not by a caption
        // that is about to change.
        for (QAction *entry : form.Commands->StatusFilterGroup->actions())
            if (filtered != 0 && entry->data() == filtered)
                entry->trigger();
        // Changes the name by SQL, past the menu, which leaves the refresh command to bring it in.
        FModule->ExecSQL(QStringLiteral("UPDATE Statuses SET Status = 'Lent out' WHERE ID = 4"));
        form.Commands->Action(QStringLiteral("actRefresh"))->trigger();
        QStringList entries;
        for (QAction *entry : form.Commands->rpmStatusFilter->actions())
            entries << entry->text();
        QVERIFY(entries.contains(QStringLiteral("Lent out")));
        QVERIFY(!entries.contains(QStringLiteral("For sale")));
        // Asked for only after the refresh, since the entries may have been rebuilt and a pointer
        // taken earlier could be stale.
        const QAction *mark = form.Commands->StatusFilterGroup->checkedAction();
        QVERIFY(mark);
        // The caption may hold an access key marker, which is removed before the comparison.
        QCOMPARE(WithoutMnemonics(mark->text()), checked);
    }

    // Stores large pictures for two of the three releases, rebuilds the thumbnails at a changed
    // size and checks their number, their size and the moment the grid repaints.
    void regeneratedThumbnailsTakeTheCurrentSize()
    {
        // Drops the module that init() made, so the pictures are stored before the module used by
        // the form is created.
        FModule.reset();
        {
            TDataModuleMain module;
            module.OpenDatabase(DBPath);
            // The same bound picture goes to releases 1 and 3. Release 2 gets none, so two
            // thumbnails are expected, not three.
            module.ExecSQL(QStringLiteral("INSERT INTO LargePictures (ReleaseId, Picture) VALUES (1, :Picture), (3, :Picture)"),
                           {{QStringLiteral("Picture"), krvtest::EncodedImage(QSize(400, 400), Qt::darkBlue)}});
        }
        FModule = std::make_unique<TDataModuleMain>();
        CurrentView = mvThumbs;
        TKRVMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.GridMain->ItemCount(), 3);
        // The size is global to the program. It is put back right after the command and before the
        // checks, because a failed check leaves the test at once and would pass the 90 on to later
        // tests.
        const int oldWidth = LargeWidth;
        const int oldHeight = LargeHeight;
        LargeWidth = LargeHeight = 90;
        FAnswers << mrYes;
        // The grid does not follow each thumbnail; it paints once the command is done.
        QWidget &cards = *form.GridMain->FocusedView()->ItemView()->viewport();
        // Item views paint on their viewport, so the counter watches that widget and not the view.
        TPaintCounter paints(cards);
        form.Commands->Action(QStringLiteral("actRegenerateThumbnails"))->trigger();
        LargeWidth = oldWidth;
        LargeHeight = oldHeight;
        // Read before control returns to the event loop: no paint during the command, then at
        // least one once events run again.
        QCOMPARE(paints.Count, 0);
        QTRY_VERIFY(paints.Count > 0);
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM ThumbPictures")).toInt(), 2);
        QCOMPARE(Stored(QStringLiteral("SELECT count(*) FROM LargePictures")).toInt(), 2);
        QBuffer thumb;
        thumb.setData(Stored(QStringLiteral("SELECT Picture FROM ThumbPictures WHERE ReleaseId = 3")).toByteArray());
        // The source is a 400 by 400 square, so it fills the 90 by 90 limit exactly. QImageReader
        // reads this size from the stored bytes.
        QCOMPARE(QImageReader(&thumb).size(), QSize(90, 90));
        // Bulk mode and the transaction must both have ended with the command.
        QVERIFY(!FModule->FBulkUpdate);
        QCOMPARE(FModule->ADConnection.TransactionLevel(), 0);
    }
};

KRV_TEST_MAIN(TestMainEdit)
#include "tst_mainedit.moc"
