/*
 * Drives the main window's lending command, its side windows and the status filter menu against a
 * small collection created afresh for each test. A command that opens a modal dialog blocks until
 * the dialog ends, so each test first registers a callback with WhenModal, which inspects and
 * closes the dialog, and only then triggers the action. What the callback saw is kept in local
 * variables and compared after the trigger returns. Results are then read from the window and from
 * the collection's tables.
 */
#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TUiTestHelpers.h"
#include "support/TestEnvironment.h"
#include "ui/lists/frmAddLoan.h"
#include "ui/lists/frmDictionaries.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridView.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

// Lending from the main window: the selected releases (a track stands for its release, each
// release once) go into the add-loan dialog, checked, and OK stores one loan per release.
class TestLending : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;
    // Texts of the message boxes shown, added by the recorder that initTestCase installs once. It
    // is emptied before each test, so comparing it with an empty list proves that the command ran
    // without a message.
    QStringList FMessages;

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        CreateDataModuleImages();
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        krvtest::RecordMessages(FMessages);
    }
    void init()
    {
        FMessages.clear();
        FCollection = std::make_unique<krvtest::TNewCollection>();
        // Release 1 has two tracks and release 2 has one, which gives the cases where several
        // selected tracks stand for one release. The fixed IDs let the tests compare stored keys
        // directly.
        FCollection->Module.ExecSQL(
            "INSERT INTO Releases (ID, Artist, ReleaseName) VALUES (1, 'A', 'One'), (2, 'B', 'Two'), (3, 'C', 'Three'),"
            " (4, 'D', 'Four');"
            "INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) VALUES (1, 1, 'a'), (1, 2, 'b'), (2, 1, 'c');"
            "INSERT INTO Friends (ID, Name) VALUES (1, 'Ann');");
        // The rows were inserted by plain SQL, so the collection is opened again before a window
        // is built over it.
        FCollection->Module.OpenDatabase(FCollection->Path());
    }
    void cleanup() { FCollection.reset(); }
    void cleanupTestCase()
    {
        FreeDataModuleImages();
        FinalizeGlobals();
    }

    // Tracks a and b belong to release 1 and c to release 2, so selecting a, c and b must list two
    // releases, not three. With nothing selected the list is empty, but the dialog still has to
    // open.
    void selectedReleasesAreListed_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("three releases") << int(mvAlbumTable) << "ReleaseName" << QStringList{"One", "Three", "Four"}
                                        << QStringList{"A - One", "C - Three", "D - Four"};
        QTest::newRow("two tracks of one release") << int(mvTracks) << "TrackTitle" << QStringList{"a", "b"}
                                                   << QStringList{"A - One"};
        QTest::newRow("tracks of two releases") << int(mvTracks) << "TrackTitle" << QStringList{"a", "c", "b"}
                                                << QStringList{"A - One", "B - Two"};
        QTest::newRow("nothing selected") << int(mvAlbumTable) << "ReleaseName" << QStringList{} << QStringList{};
    }
    void selectedReleasesAreListed()
    {
        QFETCH(int, view);
        QFETCH(QString, nameField);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, listed);
        // Set before the window is built, so that it starts in the view whose rows the test
        // selects.
        CurrentView = view;
        TKRVMainForm main;
        TGridView &grid = *main.GridMain->FocusedView();
        QTRY_VERIFY(main.GridMain->ItemCount() > 0);
        if (selected.isEmpty())
            grid.ClearSelection();
        else
            SelectRecords(grid, nameField, selected);
        QStringList shown;
        bool allChecked = true;
        // Starts as true and only the callback can clear it, so the check below also fails if no
        // dialog opened at all. allChecked can't show that, as it stays true for an empty list.
        bool gridPainting = true;
        WhenModal([&](QDialog &Dialog) {
            auto &form = static_cast<TAddLoanForm &>(Dialog);
            for (int row = 0; row < form.clbAlbums->count(); ++row) {
                shown << form.clbAlbums->item(row)->text();
                allChecked = allChecked && form.clbAlbums->item(row)->checkState() == Qt::Checked;
            }
            gridPainting = grid.updatesEnabled();
            // Ends the modal loop, without which the trigger below would not return.
            form.btnCancel->click();
        });
        main.Commands->Action(QStringLiteral("actLoanSelected"))->trigger();
        QCOMPARE(shown, listed);
        QVERIFY(allChecked);
        // The grid must have been frozen while the dialog was up and must paint again afterwards.
        QVERIFY(!gridPainting);
        QVERIFY(grid.updatesEnabled());
        QCOMPARE(FCollection->Count("Loans"), 0);
    }

    void okStoresTheLoansAndCountsThemOnLoan()
    {
        CurrentView = mvAlbumTable;
        TKRVMainForm main;
        TGridView &grid = *main.GridMain->FocusedView();
        QTRY_VERIFY(main.GridMain->ItemCount() > 0);
        SelectRecords(grid, "ReleaseName", {"Two", "Four"});
        // Fills in friend 1 (Ann) and a date, then accepts. The releases are left as the dialog
        // offers them, so what is stored comes from the selection alone.
        WhenModal([](QDialog &Dialog) {
            auto &form = static_cast<TAddLoanForm &>(Dialog);
            form.cbLoanTo->SetValue(1);
            form.edtLoanDate->SetValue(QDate(2026, 5, 1));
            form.btnOK->click();
        });
        main.Commands->Action(QStringLiteral("actLoanSelected"))->trigger();
        QCOMPARE(FMessages, QStringList());
        // Releases Two and Four have the IDs 2 and 4. The inner query orders the loans by ID, so
        // the joined text follows the order in which they were stored.
        QCOMPARE(FCollection->Scalar("SELECT group_concat(ReleaseId, ',') FROM (SELECT * FROM Loans ORDER BY ID)")
                     .toString(),
                 "2,4");
    }

    // Each side window runs modally over a view that does not paint meanwhile and is gone
    // when its command ends.
    void sideWindowsOpenAndEnd_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("friends") << "actEditFriends" << "FriendsForm";
        QTest::newRow("statistics") << "actShowStats" << "StatsForm";
        QTest::newRow("loan manager") << "actLoanManager" << "LoanManagerForm";
    }
    void sideWindowsOpenAndEnd()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        CurrentView = mvAlbumTable;
        TKRVMainForm main;
        TGridView &grid = *main.GridMain->FocusedView();
        QTRY_VERIFY(main.GridMain->ItemCount() > 0);
        QString opened;
        bool gridPainting = true;
        // Rejecting ends each of the three windows in the same way, so no cast to its own form
        // class is needed. The object name tells which window the command opened.
        WhenModal([&](QDialog &Dialog) {
            opened = Dialog.objectName();
            gridPainting = grid.updatesEnabled();
            Dialog.reject();
        });
        main.Commands->Action(command)->trigger();
        QCOMPARE(opened, window);
        QVERIFY(!gridPainting);
        QVERIFY(grid.updatesEnabled());
        // A dialog that was merely hidden would still be found among the children of the main
        // window, so this checks that it was destroyed.
        QVERIFY(main.findChildren<QDialog *>().isEmpty());
        QCOMPARE(FMessages, QStringList());
    }

    // OK in the statuses (alone or among all dictionaries) builds the status menu again from
    // the stored statuses; Cancel leaves it as it was.
    void statusMenuFollowsTheStatuses_data()
    {
        // The last row names a member of the commands object, not an action to look up by name,
        // and the test tells the two apart by the "act" prefix.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("statuses, OK") << "actEditStatuses" << true << true;
        QTest::newRow("statuses, Cancel") << "actEditStatuses" << false << false;
        QTest::newRow("all dictionaries, OK") << "BarDictionariesCaptionButtons0" << true << true;
    }
    void statusMenuFollowsTheStatuses()
    {
        QFETCH(QString, command);
        QFETCH(bool, accept);
        QFETCH(bool, renamed);
        TKRVMainForm main;
        QTRY_VERIFY(main.GridMain->ItemCount() > 0);
        // Renames status 1 and clicks the button while the record is still being edited, with no
        // Post. OK therefore has to store the pending edit as well, and Cancel has to drop it.
        WhenModal([accept](QDialog &Dialog) {
            auto &form = static_cast<TDictionaryForm &>(Dialog);
            form.SetActiveLevel(dlStatuses);
            TDataSet &statuses = DataModuleMain->qStatuses;
            QVERIFY(statuses.LocateKey(1));
            statuses.Edit();
            statuses.FieldByName("Status")->SetAsString("On the shelf");
            (accept ? form.btnOK : form.btnCancel)->click();
        });
        QAction *action = command.startsWith("act") ? main.Commands->Action(command)
                                                    : main.Commands->BarDictionariesCaptionButtons0;
        action->trigger();
        QStringList entries;
        // The first two entries of the menu don't stand for statuses. The rest must match the
        // Statuses table in number, as checked at the end after OK.
        for (QAction *entry : main.Commands->rpmStatusFilter->actions().mid(2))
            entries << entry->text();
        // The menu and the stored table are compared with the same expectation, so neither may
        // change without the other.
        QCOMPARE(entries.contains("On the shelf"), renamed);
        QCOMPARE(FCollection->Scalar("SELECT Status FROM Statuses WHERE ID = 1").toString() == "On the shelf", renamed);
        if (accept)
            QCOMPARE(entries.size(), FCollection->Count("Statuses"));
    }
};

KRV_TEST_MAIN(TestLending)
#include "tst_lending.moc"
