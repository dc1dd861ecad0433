/*
 * Fills the loan form with three releases, a friend and dates, triggers its OK action and reads
 * the outcome from the Loans table. The IDs that Fill passes to the form match the rows init
 * inserts with SQL, so the two must be changed together. Each test gets a new collection, and
 * messages are gathered in FMessages.
 */
#include "ui/lists/frmAddLoan.h"

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>

#include "core/uDialogs.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/editors/TValueEditor.h"

// The add-loan dialog: one row per checked release in list order, OK only when something can
// be lent, and a refused row leaving none stored.
class TestAddLoan : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;
    QStringList FMessages;

    // Leaves the form ready for OK: the added releases count as checked without further steps, so
    // tests only take away what they want missing. The friend value 1 is the ID of Ann.
    void Fill(TAddLoanForm &Form)
    {
        Form.AddRelease(1, "A - One");
        Form.AddRelease(2, "B - Two");
        Form.AddRelease(3, "C - Three");
        Form.cbLoanTo->SetValue(1);
        Form.edtLoanDate->SetValue(QDate(2026, 1, 10));
        Form.edtDueDate->SetValue(QDate(2026, 2, 10));
        Form.memDescription->setPlainText("Handle with care");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(LoadLanguage("English"));
        krvtest::RecordMessages(FMessages, 0);
    }
    void init()
    {
        FMessages.clear();
        FCollection = std::make_unique<krvtest::TNewCollection>();
        FCollection->Module.ExecSQL("INSERT INTO Releases (ID, Artist, ReleaseName) VALUES (1, 'A', 'One'),"
                                    " (2, 'B', 'Two'), (3, 'C', 'Three');"
                                    "INSERT INTO Friends (ID, Name) VALUES (1, 'Ann');");
        // The rows above were inserted with plain SQL, past the data sets, which must reload to
        // see them.
        FCollection->Module.qFriends.Refresh();
        FCollection->Module.qLoans.Refresh();
    }
    void cleanup() { FCollection.reset(); }

    void okNeedsReleaseFriendAndLoanDate_data()
    {
        QTest::addColumn<bool>("uncheckAll");
        QTest::addColumn<bool>("clearFriend");
        QTest::addColumn<bool>("clearLoanDate");
        QTest::addColumn<bool>("enabled");
        // After the complete case, each row removes just one requirement, so a failure points at
        // the condition that broke.
        QTest::newRow("all given") << false << false << false << true;
        QTest::newRow("nothing checked") << true << false << false << false;
        QTest::newRow("no friend") << false << true << false << false;
        QTest::newRow("no loan date") << false << false << true << false;
    }
    void okNeedsReleaseFriendAndLoanDate()
    {
        QFETCH(bool, uncheckAll);
        QFETCH(bool, clearFriend);
        QFETCH(bool, clearLoanDate);
        QFETCH(bool, enabled);
        TAddLoanForm form(nullptr);
        Fill(form);
        if (uncheckAll)
            for (int row = 0; row < form.clbAlbums->count(); ++row)
                form.clbAlbums->item(row)->setCheckState(Qt::Unchecked);
        if (clearFriend)
            form.cbLoanTo->Clear();
        if (clearLoanDate)
            form.edtLoanDate->Clear();
        QCOMPARE(form.actOK->isEnabled(), enabled);
        // Triggered even when disabled, to show that nothing is stored then. With everything
        // given, all three checked releases become loans, hence 3.
        form.actOK->trigger();
        QCOMPARE(FCollection->Count("Loans"), enabled ? 3 : 0);
    }

    void onlyCheckedReleasesAreLent()
    {
        TAddLoanForm form(nullptr);
        Fill(form);
        // Unchecking the first and last items leaves the middle one, release 2, so a mix-up
        // between list position and release ID would show.
        form.clbAlbums->item(0)->setCheckState(Qt::Unchecked);
        form.clbAlbums->item(2)->setCheckState(Qt::Unchecked);
        form.actOK->trigger();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(FCollection->Count("Loans"), 1);
        // A loan just made has no return date, and one NULL would turn the whole joined text into
        // NULL; IFNULL puts "none" in its place.
        QCOMPARE(FCollection->Scalar("SELECT ReleaseId || '|' || FriendID || '|' || LoanDate || '|' || DueDate || '|'"
                                     " || IFNULL(ReturnDate, 'none') || '|' || Description FROM Loans")
                     .toString(),
                 "2|1|2026-01-10|2026-02-10|none|Handle with care");
    }

    void aRefusedRowStoresNone()
    {
        TAddLoanForm form(nullptr);
        Fill(form);
        // Deleted after the form has listed it, so the form still tries to lend release 3. It is
        // last in the list, so the loans for releases 1 and 2 come before the refusal and must be
        // undone too.
        FCollection->Module.ExecSQL("DELETE FROM Releases WHERE ID = 3");
        form.actOK->trigger();
        QCOMPARE(FMessages.size(), 1);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(FCollection->Count("Loans"), 0);
        // The data set must not keep rows that the table no longer has.
        QCOMPARE(FCollection->Module.qLoans.RecordCount(), 0);
    }

    void emptyListOnCreation()
    {
        TAddLoanForm form(nullptr);
        // The form lists no releases by itself, although three exist in the collection; they come
        // in through AddRelease.
        QCOMPARE(form.clbAlbums->count(), 0);
        QVERIFY(!form.actOK->isEnabled());
        QCOMPARE(form.windowTitle(), "Add loan");
    }
};

KRV_TEST_MAIN(TestAddLoan)
#include "tst_addloan.moc"
