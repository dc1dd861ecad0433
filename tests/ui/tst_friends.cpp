/*
 * Drives the friends dialog through its buttons, actions and views and then reads the database to
 * see what was really stored. Each test gets a new collection from init, opens a TFriendsForm on
 * it, and ends the form with OK, Cancel or the close box before checking names and loans. Message
 * boxes are not shown to anyone: they are recorded in FMessages and answered with FAnswer. Nested
 * modal dialogs are handled by a WhenModal callback, which has to be set up before the step that
 * opens the dialog.
 */
#include "ui/lists/frmFriends.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

#include "core/db/TTransactionLevel.h"
#include "core/dmImages.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TUiTestHelpers.h"
#include "support/TestEnvironment.h"
#include "ui/lists/frmAddFriend.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridCardView.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridTableView.h"

// The friends dialog keeps everything in a level of its own: OK stores, Cancel (and the close
// box) stores nothing, also nested inside a caller's open level, whose changes survive.
class TestFriends : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;
    // Texts of the message boxes raised during the current test. init empties it, so a test can
    // compare the whole list and thereby also prove how often it was asked.
    QStringList FMessages;
    // The answer for the next message box. The recorder's callback reads it when a box comes up,
    // so a test may change it at any time before that.
    int FAnswer = mrYes;

    // The friends in the database as one text, such as "Ann,Bob,Cy". The inner query fixes the
    // order by ID, which makes the result comparable as a string.
    QString StoredNames() const
    {
        return FCollection->Scalar("SELECT group_concat(Name, ',') FROM (SELECT Name FROM Friends ORDER BY ID)")
            .toString();
    }

    // Adds a friend through the friend dialog, which OK closes.
    static void AddFriend(TFriendsForm &Form, const QString &Name)
    {
        // The callback is registered first because the trigger below stays inside the modal dialog
        // until it closes. The cast relies on that dialog being the friend form.
        WhenModal([Name](QDialog &Dialog) {
            auto &friendForm = static_cast<TAddFriendForm &>(Dialog);
            friendForm.edtName->SetValue(Name);
            friendForm.btnOK->click();
        });
        Form.actAdd->trigger();
    }

private slots:
    // Sets up what all tests share; cleanupTestCase takes the images and globals down in the
    // reverse order. English is loaded because the tests compare the wording of the questions.
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        CreateDataModuleImages();
        QVERIFY(LoadLanguage("English"));
        krvtest::RecordMessages(FMessages, [this] { return FAnswer; });
    }
    void init()
    {
        FMessages.clear();
        FAnswer = mrYes;
        FCollection = std::make_unique<krvtest::TNewCollection>();
        // Bob's loan has no ReturnDate, so it counts as a release still out in the questions
        // below.
        FCollection->Module.ExecSQL("INSERT INTO Friends (ID, Name) VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cy');"
                                    "INSERT INTO Releases (ID, ReleaseName) VALUES (1, 'One');"
                                    "INSERT INTO Loans (FriendID, ReleaseId) VALUES (2, 1);");
        // The rows were written by plain SQL, past the data set, which has to read them again
        // before a form shows them.
        FCollection->Module.qFriends.Refresh();
    }
    void cleanup() { FCollection.reset(); }
    void cleanupTestCase()
    {
        FreeDataModuleImages();
        FinalizeGlobals();
    }

    void okStoresAndCancelUndoes_data()
    {
        QTest::addColumn<int>("ending");
        QTest::addColumn<QString>("stored");
        // The blanks around "Dee" are expected in the database too: the name is stored as typed.
        QTest::newRow("OK") << 0 << "Ann,Bob,Cy,  Dee ";
        QTest::newRow("Cancel") << 1 << "Ann,Bob,Cy";
        QTest::newRow("close box") << 2 << "Ann,Bob,Cy";
    }
    void okStoresAndCancelUndoes()
    {
        QFETCH(int, ending);
        QFETCH(QString, stored);
        TFriendsForm form(nullptr);
        form.show();
        AddFriend(form, "  Dee ");
        // The new friend is listed while the dialog is open, before OK or Cancel decides whether
        // it stays.
        QCOMPARE(form.GridDBCardView->RowCount(), 4);
        if (ending == 0)
            form.btnOK->click();
        else if (ending == 1)
            form.btnCancel->click();
        else
            form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(StoredNames(), stored);
        // n names have n - 1 commas between them, so "Ann,Bob,Cy" means 3 records. After Cancel
        // the data set must have dropped the fourth row as well, not just the database.
        QCOMPARE(FCollection->Module.qFriends.RecordCount(), stored.count(',') + 1);
    }

    void removeAsksOnceForAllSelected_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("loans");
        QTest::newRow("Yes") << int(mrYes) << "Cy" << 0;
        QTest::newRow("No") << int(mrNo) << "Ann,Bob,Cy" << 1;
    }
    void removeAsksOnceForAllSelected()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(int, loans);
        FAnswer = answer;
        TFriendsForm form(nullptr);
        form.show();
        form.Grid->setCurrentWidget(form.GridDBTableView);
        // Starts from no selection at all, the state in which Remove has to be disabled.
        form.GridDBTableView->ClearSelection();
        QVERIFY(!form.actRemove->isEnabled());
        SelectRecords(*form.GridDBTableView, "Name", {"Ann", "Bob"});
        QVERIFY(form.actRemove->isEnabled());
        form.actRemove->trigger();
        // The list has a single entry although two friends are selected: one question covers both.
        // The loan it counts is Bob's.
        QCOMPARE(FMessages, QStringList{"Do you want to delete the selected records? 1 loan(s) of these friends are "
                                        "deleted with them, 1 of them for releases still out."});
        // OK is pressed after "No" as well, which shows that the refusal left nothing behind to be
        // stored.
        form.btnOK->click();
        QCOMPARE(StoredNames(), stored);
        QCOMPARE(FCollection->Count("Loans"), loans);
    }

    // The question names the loans that go with the selected friends and how many of those
    // releases are still out; Yes takes the loans with the friends.
    void removeQuestionCountsTheLoans_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("loansLeft");
        // Four loans exist in this test, Bob's one and Dee's three, and neither Ann nor Cy has
        // any, so the loan sentence is left out.
        QTest::newRow("no loans") << QStringList{"Ann", "Cy"} << "Do you want to delete the selected records?" << 4;
        QTest::newRow("three loans, one out")
            << QStringList{"Dee"}
            << "Do you want to delete the selected records? 3 loan(s) of these friends are deleted with them, 1 of "
               "them for releases still out."
            << 1;
        // Bob's open loan and Dee's third one make 2 releases out of 4 loans.
        QTest::newRow("two friends")
            << QStringList{"Bob", "Dee"}
            << "Do you want to delete the selected records? 4 loan(s) of these friends are deleted with them, 2 of "
               "them for releases still out."
            << 0;
    }
    void removeQuestionCountsTheLoans()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, question);
        QFETCH(int, loansLeft);
        // Two of Dee's loans have a ReturnDate and the third has NULL, which gives the "3 loan(s),
        // 1 still out" of the data rows.
        FCollection->Module.ExecSQL("INSERT INTO Friends (ID, Name) VALUES (4, 'Dee');"
                                    "INSERT INTO Releases (ID, ReleaseName) VALUES (2, 'Two'), (3, 'Three');"
                                    "INSERT INTO Loans (FriendID, ReleaseId, LoanDate, ReturnDate) VALUES"
                                    " (4, 1, '2026-01-02', '2026-02-01'), (4, 2, '2026-03-02', '2026-04-01'),"
                                    " (4, 3, '2026-05-02', NULL);");
        FCollection->Module.qFriends.Refresh();
        TFriendsForm form(nullptr);
        form.show();
        // Selects in the card view and uses the button, where removeAsksOnceForAllSelected goes
        // through the table view and the action.
        SelectRecords(*form.GridDBCardView, "Name", selected);
        form.btnRemove->click();
        QCOMPARE(FMessages, QStringList{question});
        form.btnOK->click();
        QCOMPARE(FCollection->Count("Friends"), 4 - int(selected.size()));
        QCOMPARE(FCollection->Count("Loans"), loansLeft);
    }

    // Opened inside a caller's level (the loan manager, the release editor), Cancel ends
    // only the dialog's own level.
    void nestedCancelKeepsTheCallersLevel()
    {
        TTransactionLevel outer(FCollection->Module.ADConnection);
        outer.Begin();
        // Written in the caller's level before the dialog opens; this is the change that Cancel
        // must not take along.
        FCollection->Module.ExecSQL("INSERT INTO Releases (ID, ReleaseName) VALUES (2, 'Two')");
        {
            // The form lives in a block of its own, so it is destroyed before the outer level is
            // examined.
            TFriendsForm form(nullptr);
            form.show();
            AddFriend(form, "Dee");
            form.btnCancel->click();
        }
        QVERIFY(outer.Active());
        outer.Commit();
        // 'One' from init and 'Two' from the outer level are both there, while Dee is gone with
        // the dialog's level.
        QCOMPARE(FCollection->Count("Releases"), 2);
        QCOMPARE(StoredNames(), "Ann,Bob,Cy");
    }

    void tableRowsAreEighteenPixelsHigh()
    {
        TFriendsForm form(nullptr);
        form.Grid->setCurrentWidget(form.GridDBTableView);
        form.show();
        const QAbstractItemView &rows = *form.GridDBTableView->ItemView();
        const int name = form.GridDBTableView->Display().ColumnOf("Name");
        for (int row = 0; row < rows.model()->rowCount(); ++row)
            QCOMPARE(rows.visualRect(rows.model()->index(row, name)).height(), 18);
        // The third row starts after two rows of 18 pixels, at 36, so there is no gap or grid line
        // between rows.
        QCOMPARE(rows.visualRect(rows.model()->index(2, name)).top(), 36);
    }

    void doubleClickOnEmptyListAdds_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("cards") << 0;
        QTest::newRow("table") << 1;
    }
    void doubleClickOnEmptyListAdds()
    {
        QFETCH(int, level);
        FCollection->Module.ExecSQL("DELETE FROM Friends");
        FCollection->Module.qFriends.Refresh();
        TFriendsForm form(nullptr);
        // The tab index picks the view: 0 for the cards, 1 for the table.
        form.Grid->setCurrentIndex(level);
        form.show();
        QCOMPARE(form.GridDBCardView->NoDataText(), Translate("cSNoDataToDisplay"));
        // Grouping is off: no header menu offers it.
        auto *tree = qobject_cast<QTreeView *>(form.GridDBTableView->ItemView());
        QVERIFY(tree);
        QCOMPARE(tree->header()->contextMenuPolicy(), Qt::NoContextMenu);
        // Set up ahead of the double click, since the friend dialog it opens is modal.
        WhenModal([](QDialog &Dialog) {
            auto &friendForm = static_cast<TAddFriendForm &>(Dialog);
            friendForm.edtName->SetValue(QStringLiteral("Eve"));
            friendForm.btnOK->click();
        });
        // The click goes to the viewport, the widget that receives mouse events in an item view.
        // With no friends left, the point lies on no record.
        QTest::mouseDClick(form.ActiveView()->ItemView()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        form.btnOK->click();
        QCOMPARE(StoredNames(), "Eve");
    }
};

KRV_TEST_MAIN(TestFriends)
#include "tst_friends.moc"
