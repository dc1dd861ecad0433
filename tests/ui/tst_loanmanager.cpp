/*
 * Runs the loan manager over five loans whose dates surround a fixed current day, so that each
 * status and filter result is known beforehand. The tests act through the form's actions or
 * directly on the data module's datasets, then compare what the grid shows with what the
 * collection stores. The two can differ while the form is open, because its changes are stored
 * only when it is saved. Message boxes are recorded and answered from a field, and nested dialogs
 * are handled by callbacks registered before the action that opens them.
 */
#include "ui/lists/frmLoanManager.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uLoanStatus.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "ui/lists/frmFriends.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TUiTestHelpers.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/report/TGridReport.h"
#include "ui/widgets/ribbon/TKeyboardStatePanel.h"

// The loan manager: statuses from the dates against a pinned today, filters that list exactly
// the rows of a status, a transaction level that Cancel rolls back, and the printed list.
class TestLoanManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;
    QStringList FMessages;
    // The answer given to message boxes. The recorder's callback reads it at the moment of the
    // question, so a test can set it at any time before; init puts it back to Yes.
    int FAnswer = mrYes;

    // The status column's text of every row the view shows, in the view's order.
    static QStringList ShownStatuses(TLoanManagerForm &Form)
    {
        TGridTableView &view = *Form.GridDBTableView;
        const int column = view.Display().ColumnOf("ColumnStatus");
        QStringList statuses;
        // A row of the view is not a row of the display model, since filters leave rows out. Each
        // view row is therefore mapped to its source row before its text is read.
        for (int row = 0; row < view.RowCount(); ++row)
            statuses << view.Display().RowText(view.Rows().mapToSource(view.Rows().index(row, 0)).row(), column);
        return statuses;
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        CreateDataModuleImages();
        QVERIFY(LoadLanguage("English"));
        // Without a fixed day the expected statuses would change with the calendar.
        // cleanupTestCase removes the replacement again.
        SetLoanToday([] { return QDate(2024, 5, 10); });
        krvtest::RecordMessages(FMessages, [this] { return FAnswer; });
    }
    void init()
    {
        FMessages.clear();
        FAnswer = mrYes;
        FCollection = std::make_unique<krvtest::TNewCollection>();
        // Returned (although overdue), no due date, due yesterday, today and tomorrow.
        FCollection->Module.ExecSQL(
            "INSERT INTO Friends (ID, Name) VALUES (1, 'Ann');"
            "INSERT INTO Releases (ID, ReleaseName) VALUES (1, 'One');"
            "INSERT INTO Loans (ID, FriendID, ReleaseId, LoanDate, DueDate, ReturnDate, Description) VALUES"
            " (1, 1, 1, '2024-04-01', '2024-05-01', '2024-05-05', 'returned'),"
            " (2, 1, 1, '2024-04-01', NULL, NULL, 'open'),"
            " (3, 1, 1, '2024-04-01', '2024-05-09', NULL, 'yesterday'),"
            " (4, 1, 1, '2024-04-01', '2024-05-10', NULL, 'today'),"
            " (5, 1, 1, '2024-04-01', '2024-05-11', NULL, 'tomorrow');");
        // The rows were inserted by plain SQL, past these datasets, so they have to be read again
        // before a form is built on them.
        FCollection->Module.qLoans.Refresh();
        FCollection->Module.qFriends.Refresh();
        FCollection->Module.qReleasesMain.Refresh();
        FCollection->Module.TranslateFieldLabels();
    }
    void cleanup() { FCollection.reset(); }
    void cleanupTestCase()
    {
        SetLoanToday({});
        FreeDataModuleImages();
        FinalizeGlobals();
    }

    // With 10 May as today, loan 1 counts as returned although it came back after its due date,
    // and loan 3, due on 9 May, is overdue. Loan 2 without a due date, loan 4 due today and loan 5
    // due tomorrow are on loan. An overdue loan is not listed under "on loan", so the three
    // filters split the five loans into 3, 1 and 1.
    void statusColumnAndFiltersAgree_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("statuses");
        QTest::newRow("all") << "actShowAllLoans"
                             << QStringList{"Returned", "On loan", "Overdue", "On loan", "On loan"};
        QTest::newRow("on loan") << "actShowOnLoan" << QStringList{"On loan", "On loan", "On loan"};
        QTest::newRow("returned") << "actShowReturnedLoans" << QStringList{"Returned"};
        QTest::newRow("overdue") << "actShowOverdueLoans" << QStringList{"Overdue"};
    }
    void statusColumnAndFiltersAgree()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, statuses);
        TLoanManagerForm form(nullptr);
        form.show();
        QVERIFY(form.actShowAllLoans->isChecked());
        QVERIFY(!form.StatusPanelKeyboard->isVisibleTo(&form)); // the count and the text panel only
        QAction *action = form.findChild<QAction *>(command);
        QVERIFY(action);
        action->trigger();
        QVERIFY(action->isChecked());
        QCOMPARE(ShownStatuses(form), statuses);
        QCOMPARE(form.StatusPanelItems->text(), QString("%1 items").arg(statuses.size()));
        form.GridDBTableView->GroupBy("GridDBTableViewColumnStatus"); // group rows count too
        // Grouping adds one row for each distinct status: all loans give 5 + 3 = 8 items, the
        // loans on loan 3 + 1 = 4. The set removes the repeated statuses.
        QCOMPARE(form.StatusPanelItems->text(),
                 QString("%1 items").arg(statuses.size() + QSet<QString>(statuses.begin(), statuses.end()).size()));
        form.GridDBTableView->Ungroup("GridDBTableViewColumnStatus"); // the layout is stored
        form.actShowAllLoans->trigger();
        QCOMPARE(form.GridDBTableView->RowCount(), 5);
        // Filtering, grouping and ungrouping only change what is shown and must not count as a
        // change to the loans.
        QVERIFY(!form.IsModified());
    }

    // The title is the command's caption without its mnemonic mark.
    void titleWithoutMnemonic()
    {
        TLoanManagerForm form(nullptr);
        QCOMPARE(form.windowTitle(), "Loan manager");
    }

    // Rows of a collapsed group are not shown, so they leave the count; its group row stays.
    // Opening on a stored grouping counts once the groups are expanded.
    void countLeavesOutCollapsedRows()
    {
        {
            // The inner block destroys this form before the next one is created, so the next one
            // finds the stored grouping.
            TLoanManagerForm grouping(nullptr);
            grouping.GridDBTableView->GroupBy("GridDBTableViewColumnStatus"); // stored on closing
        }
        TLoanManagerForm form(nullptr);
        QCOMPARE(form.StatusPanelItems->text(), "8 items"); // three groups, five loans
        form.show();
        QAbstractItemView &tree = *form.GridDBTableView->ItemView();
        const QAbstractItemModel &groups = *tree.model();
        const int status = form.GridDBTableView->Display().ColumnOf("ColumnStatus");
        // Groups are the top-level rows of the tree and loans their children. The only group with
        // three children is "On loan", with loans 2, 4 and 5.
        QModelIndex onLoan;
        for (int row = 0; row < groups.rowCount(); ++row)
            if (groups.rowCount(groups.index(row, 0)) == 3)
                onLoan = groups.index(row, status);
        QVERIFY(onLoan.isValid());
        // A click on the group row toggles it. Collapsing hides three loans, 8 - 3 = 5, and the
        // second click brings them back.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(onLoan).center());
        QCOMPARE(form.StatusPanelItems->text(), "5 items");
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(onLoan).center());
        QCOMPARE(form.StatusPanelItems->text(), "8 items");
        form.GridDBTableView->Ungroup("GridDBTableViewColumnStatus"); // the layout is stored
        // Again 5, but for another reason than above: the five loans without group rows.
        QCOMPARE(form.StatusPanelItems->text(), "5 items");
    }

    // Cancel rolls back edits and removals: the file and the grid show the stored loans.
    // The friend column names the friend of its row as the friends list holds it now: after a
    // rename, for a friend added later, and not at all once the friend is deleted.
    void friendNamesFollowTheFriendsList()
    {
        TLoanManagerForm form(nullptr);
        TGridDisplayModel &display = form.GridDBTableView->Display();
        const int column = display.ColumnOf("FriendID");
        TDataSet &friends = FCollection->Module.qFriends;
        TDataSet &loans = FCollection->Module.qLoans;
        QCOMPARE(display.RowText(0, column), "Ann");
        QVERIFY(friends.LocateKey(1));
        friends.Edit();
        friends.FieldByName("Name")->SetAsString("Anne");
        friends.Post();
        QCOMPARE(display.RowText(0, column), "Anne");
        friends.Append();
        friends.FieldByName("Name")->SetAsString("Bob");
        friends.Post();
        // The key is read only after Post, since the test gave the new friend no ID. Loan 2 is
        // then pointed at it.
        const qint64 bob = friends.FieldByName("ID")->Value().toLongLong();
        QVERIFY(loans.LocateKey(2));
        loans.Edit();
        loans.FieldByName("FriendID")->SetValue(bob);
        loans.Post();
        // Loan 2 is still the current record, so its record number serves as the display row.
        QCOMPARE(display.RowText(loans.RecNo(), column), "Bob");
        QVERIFY(friends.LocateKey(bob));
        // The cell must become empty, not keep the name it showed before.
        friends.Delete();
        QCOMPARE(display.RowText(loans.RecNo(), column), "");
    }

    // Makes two kinds of change, an edited description and the removal of all the rows, so that
    // one Cancel has to undo both, in the tables as well as in the dataset the grid reads.
    void cancelLeavesStoredLoans()
    {
        TLoanManagerForm form(nullptr);
        form.show();
        TDataSet &loans = DataModuleMain->qLoans;
        QVERIFY(loans.LocateKey(2));
        loans.Edit();
        loans.FieldByName("Description")->SetValue("changed");
        loans.Post();
        QVERIFY(form.IsModified());
        form.GridDBTableView->FocusRecord(0);
        form.GridDBTableView->SelectAll();
        // Brings the enabled states of the actions up to date with the selection. Triggering a
        // disabled QAction does nothing, so the tests call this before they trigger an action that
        // depends on the current state.
        form.UpdateActions();
        form.actRemoveSelected->trigger();
        QCOMPARE(form.GridDBTableView->RowCount(), 0);
        form.UpdateActions();
        QVERIFY(form.actCancel->isEnabled());
        form.actCancel->trigger();
        // The recorder answers Yes, which lets Cancel go on. As this is the only message, removing
        // the loans asked nothing.
        QCOMPARE(FMessages, QStringList{Translate("cSConfirmCancelChanges")});
        QVERIFY(!form.isVisible());
        QCOMPARE(FCollection->Count("Loans"), 5);
        QCOMPARE(FCollection->Scalar("SELECT Description FROM Loans WHERE ID = 2").toString(), QString("open"));
        QCOMPARE(loans.RecordCount(), 5);
        QVERIFY(loans.LocateKey(2));
        QCOMPARE(loans.FieldByName("Description")->AsString(), QString("open"));
    }

    // Add loan opens the new row's first cell for typing; Save and close stores the row.
    void addLoanEditsInPlace()
    {
        TLoanManagerForm form(nullptr);
        form.show();
        // The test expects a cell editor to be open, so the window has to be on screen before the
        // row is added.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.actAddLoan->trigger();
        TDataSet &loans = DataModuleMain->qLoans;
        QCOMPARE(loans.State(), dsInsert);
        QCOMPARE(form.GridDBTableView->RowCount(), 6);
        QAbstractItemView &cells = *form.GridDBTableView->ItemView();
        // The editor for typing in place is a child of the grid's viewport, so finding one shows
        // that the cell is open for input.
        QVERIFY(!cells.viewport()->findChildren<TValueEditor *>().isEmpty());
        QCOMPARE(cells.currentIndex().column(), form.GridDBTableView->Display().ColumnOf("FriendID"));
        QVERIFY(form.IsModified());
        // Filling in the friend and the release makes this a real loan. Save then has to post the
        // insert that is still pending, which gives 5 + 1 = 6 stored loans.
        loans.FieldByName("FriendID")->SetValue(1);
        loans.FieldByName("ReleaseId")->SetValue(1);
        form.UpdateActions();
        form.actSaveAndClose->trigger();
        QCOMPARE(FCollection->Count("Loans"), 6);
    }

    // Under any filter Add loan shows every loan and opens the new row; a new row left as it
    // came is dropped, not stored, by Save, a filter change or the close box.
    void addLoanShowsEveryLoanAndDropsAnUntouchedRow_data()
    {
        // The filter is the one active before Add loan, and the ending is the way in which the
        // untouched row is left. Both limited filters would hide some of the loans, so Add loan
        // has to switch to showing all of them.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("ending");
        QTest::newRow("returned, save") << "actShowReturnedLoans" << "save";
        QTest::newRow("overdue, filter change") << "actShowOverdueLoans" << "filter";
        QTest::newRow("all, close box") << "actShowAllLoans" << "close";
    }
    void addLoanShowsEveryLoanAndDropsAnUntouchedRow()
    {
        QFETCH(QString, filter);
        QFETCH(QString, ending);
        TLoanManagerForm form(nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.findChild<QAction *>(filter)->trigger();
        form.actAddLoan->trigger();
        TDataSet &loans = DataModuleMain->qLoans;
        QCOMPARE(loans.State(), dsInsert);
        QVERIFY(form.actShowAllLoans->isChecked());
        // The five stored loans and the new row, which so far exists only in the dataset.
        QCOMPARE(form.GridDBTableView->RowCount(), 6);
        QCOMPARE(form.StatusPanelItems->text(), QString("6 items"));
        QVERIFY(!form.GridDBTableView->ItemView()->viewport()->findChildren<TValueEditor *>().isEmpty());
        // Changing the filter must drop the row at once: the dataset is back in browse state with
        // five records before anything is saved. The form is then closed by Save, as in the first
        // case.
        if (ending == "filter") {
            form.actShowOnLoan->trigger();
            QCOMPARE(loans.State(), dsBrowse);
            QCOMPARE(loans.RecordCount(), 5);
        }
        if (ending == "close") {
            form.close();
        } else {
            form.UpdateActions();
            form.actSaveAndClose->trigger();
        }
        QVERIFY(!form.isVisible());
        QCOMPARE(FCollection->Count("Loans"), 5);
    }

    // Removing a friend removes the friend's loans: the loan list and "Loaned to" show them gone.
    void removedFriendTakesTheLoansAlong()
    {
        TDataSet &info = DataModuleMain->qReleaseInfo;
        info.SetParamValue("ReleaseId", 1);
        // The query may still be open from earlier work, and then it has to be refreshed to take
        // up the new parameter.
        info.Active() ? info.Refresh() : info.Open();
        // The starting point: release 1 is lent to friend 1. Without it the null check after the
        // removal would prove nothing.
        QCOMPARE(info.FieldByName("LoanedByFriendId")->Value().toInt(), 1);
        TLoanManagerForm form(nullptr);
        form.show();
        // Removes the first friend, Ann, who has all five loans. The question this raises is
        // answered Yes by the recorder.
        WhenModal([](QDialog &Dialog) {
            auto &friends = static_cast<TFriendsForm &>(Dialog);
            friends.ActiveView()->FocusRecord(0);
            friends.actRemove->trigger();
            friends.btnOK->click();
        });
        form.actEditFriends->trigger();
        QCOMPARE(DataModuleMain->qLoans.RecordCount(), 0);
        QCOMPARE(form.GridDBTableView->RowCount(), 0);
        // The test doesn't refresh this query itself, so the value is null only if the removal has
        // brought it up to date.
        QVERIFY(info.FieldByName("LoanedByFriendId")->IsNull());
        form.UpdateActions();
        form.actSaveAndClose->trigger();
        // Five loans belong to Ann and four of them have no return date; loan 1 came back.
        // Comparing the whole list also shows that saving asked nothing more.
        QCOMPARE(FMessages, QStringList{"Do you want to delete the selected records? 5 loan(s) of these friends are "
                                        "deleted with them, 4 of them for releases still out."});
        QCOMPARE(FCollection->Count("Loans"), 0);
    }

    // Save and close commits what the window did.
    void saveKeepsChanges()
    {
        TLoanManagerForm form(nullptr);
        form.show();
        form.GridDBTableView->FocusRecord(0);
        form.UpdateActions();
        form.actRemoveSelected->trigger();
        form.UpdateActions();
        form.actSaveAndClose->trigger();
        QVERIFY(FMessages.isEmpty());
        // Only the focused loan was removed, so four of the five remain stored.
        QCOMPARE(FCollection->Count("Loans"), 4);
    }

    // The close box asks only after a change: Yes stores, No undoes, Cancel stays open.
    void closeBoxAsksAfterAChange_data()
    {
        // The column "open" says whether the form stays open, while the text "open" under "stored"
        // is the original description of loan 2. Only Yes may replace that with "changed".
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("stored");
        QTest::newRow("unchanged") << false << int(mrYes) << 0 << false << "open";
        QTest::newRow("Yes") << true << int(mrYes) << 1 << false << "changed";
        QTest::newRow("No") << true << int(mrNo) << 1 << false << "open";
        QTest::newRow("Cancel") << true << int(mrCancel) << 1 << true << "open";
    }
    void closeBoxAsksAfterAChange()
    {
        QFETCH(bool, edit);
        QFETCH(int, answer);
        QFETCH(int, questions);
        QFETCH(bool, open);
        QFETCH(QString, stored);
        FAnswer = answer;
        TLoanManagerForm form(nullptr);
        form.show();
        if (edit) {
            TDataSet &loans = DataModuleMain->qLoans;
            QVERIFY(loans.LocateKey(2));
            loans.Edit();
            loans.FieldByName("Description")->SetValue("changed");
        }
        form.close();
        QCOMPARE(FMessages.size(), questions);
        QCOMPARE(form.isVisible(), open);
        // After the answer Cancel the form still holds its uncommitted change. Leaving through the
        // action that asks nothing undoes it, so the stored text is compared in a finished state.
        if (open)
            form.actCancelQuiet->trigger();
        QCOMPARE(FCollection->Scalar("SELECT Description FROM Loans WHERE ID = 2").toString(), stored);
    }

    // Friends edited from here are undone with the loans.
    void friendsEditedHereFollowCancel()
    {
        TLoanManagerForm form(nullptr);
        form.show();
        // Adds a friend while the friends window is up and accepts that window. Its OK must not
        // store the friend for good, because the loan manager can still be cancelled.
        WhenModal([](QDialog &Dialog) {
            TDataSet &friends = DataModuleMain->qFriends;
            friends.Append();
            friends.FieldByName("Name")->SetValue("Bob");
            friends.Post();
            static_cast<TFriendsForm &>(Dialog).btnOK->click();
        });
        form.actEditFriends->trigger();
        // The dataset already has Ann and Bob, while the collection's own count stays at 1 until
        // the manager saves.
        QCOMPARE(DataModuleMain->qFriends.RecordCount(), 2);
        QCOMPARE(FCollection->Count("Friends"), 1); // still inside the manager's level
        QVERIFY(form.IsModified());
        form.actCancelQuiet->trigger();
        QCOMPARE(FCollection->Count("Friends"), 1);
        // Cancel must also reset the dataset, or Bob would still be offered although he was never
        // stored.
        QCOMPARE(DataModuleMain->qFriends.RecordCount(), 1);
    }

    void printedPdfHoldsTheLoans()
    {
        TLoanManagerForm form(nullptr);
        form.show();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("loans.pdf");
        WritePdfReport(pdf, [&form](QPagedPaintDevice &Device) { form.PrintGrid(Device); });
        QProcess run;
        // Needs the pdftotext program on the PATH. The "-" sends the text to standard output, and
        // -layout keeps the columns of the page in place.
        run.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(run.waitForFinished());
        const QString text = QString::fromUtf8(run.readAllStandardOutput());
        // The words stand for different parts of the print: a column heading, the friend's name
        // looked up by its key, two descriptions and two statuses worked out from the dates.
        for (const char *expected : {"Friend", "Ann", "yesterday", "tomorrow", "Overdue", "Returned"})
            QVERIFY2(text.contains(expected), qPrintable(text));
    }
};

KRV_TEST_MAIN(TestLoanManager)
#include "tst_loanmanager.moc"
