/*
 * Drives the friend form through its own widgets and compares three things afterwards: whether the
 * form is still visible, whether qFriends is still editing, and what the Friends table holds. init
 * creates a collection for each data row and appends the blank friend that the form then works on.
 * The typed-text test cancels that friend and prepares its own starting row.
 */
#include "ui/lists/frmAddFriend.h"

#include <QPushButton>

#include "core/uDialogs.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/widgets/editors/TMemoEdit.h"
#include "ui/widgets/editors/TPictureEdit.h"
#include "ui/widgets/editors/TValueEditor.h"

// The friend dialog on a freshly appended friend: a blank name keeps it open with the row
// unposted, a name is stored as typed, and every way of leaving without OK stores nothing.
class TestAddFriend : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;
    // Handed to RecordMessages once, in initTestCase, so init clears this same list between tests.
    QStringList FMessages;

private slots:
    void initTestCase()
    {
        QVERIFY(LoadLanguage("English"));
        krvtest::RecordMessages(FMessages);
    }
    void init()
    {
        FMessages.clear();
        FCollection = std::make_unique<krvtest::TNewCollection>();
        FCollection->Module.qFriends.Append();
    }
    // The form is a local of the test function and is gone by now, so it never outlives the
    // collection it edits.
    void cleanup() { FCollection.reset(); }

    void nameIsRequiredAndKeptAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stored");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("surrounding blanks kept") << "  Ann Lee " << true;
    }
    void nameIsRequiredAndKeptAsTyped()
    {
        QFETCH(QString, name);
        QFETCH(bool, stored);
        TAddFriendForm form(nullptr);
        form.show();
        // The "empty" row passes a null QVariant and the "blanks only" row a string of three
        // blanks, so a missing value and a blank text are both tried.
        form.edtName->SetValue(name.isEmpty() ? QVariant() : QVariant(name));
        form.memDesc->SetValue(QStringLiteral("Neighbour"));
        // The same bytes are compared with the Picture column below, so the picture must be stored
        // as loaded, without being encoded again.
        const QByteArray picture = krvtest::EncodedImage(QSize(4, 3), Qt::red);
        QVERIFY(form.imgPic->LoadBytes(picture));
        form.btnOK->click();
        QCOMPARE(FMessages, stored ? QStringList() : QStringList{"Please enter the friend's name."});
        QCOMPARE(form.isVisible(), !stored);
        QCOMPARE(FCollection->Module.qFriends.IsEditing(), !stored);
        QCOMPARE(FCollection->Count("Friends"), stored ? 1 : 0);
        if (stored) {
            // In SQL, joining with NULL gives NULL, so a missing description fails this check as
            // well. The stored row reads "  Ann Lee |Neighbour", blanks included.
            QCOMPARE(FCollection->Scalar("SELECT Name || '|' || Description FROM Friends").toString(),
                     name + "|Neighbour");
            QCOMPARE(FCollection->Scalar("SELECT Picture FROM Friends").toByteArray(), picture);
        }
    }

    // Typed into the dialog as the friends dialog opens it (a new row, or a stored friend put
    // into edit state), each box keeps what is typed and OK stores it.
    void typedTextIsStored_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        // Two states times two boxes make four rows. The box's first letter picks the column to
        // check: "edtName" gives Name, "memDesc" gives Description.
        for (const bool stored : {false, true})
            for (const char *box : {"edtName", "memDesc"})
                QTest::addRow("%s, %s", box, stored ? "stored friend" : "new friend")
                    << stored << QString::fromLatin1(box) << QString::fromLatin1(box[0] == 'e' ? "Name" : "Description");
    }
    void typedTextIsStored()
    {
        QFETCH(bool, stored);
        QFETCH(QString, box);
        QFETCH(QString, field);
        TDataSet &friends = FCollection->Module.qFriends;
        // Drops the blank friend appended by init, so that each case starts from its own row and
        // the table ends with a single friend.
        friends.Cancel();
        if (stored) {
            FCollection->Module.ExecSQL("INSERT INTO Friends (Name, Description) VALUES ('Old', 'Old')");
            // The insert went straight to the database; the data set has to reload before Locate
            // can find the row.
            friends.Refresh();
            QVERIFY(friends.Locate("Name", "Old"));
            friends.Edit();
        } else {
            friends.Append();
            // A name is needed even when only the description is typed, or OK would refuse the row
            // and keep the form open.
            friends.FieldByName("Name")->SetValue("Old");
        }
        TAddFriendForm form(nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // keyClick sends keys to exactly the widget it is given, so they must go to the inner
        // input that takes the editor's focus, not to the editor around it.
        QWidget *input = form.findChild<TValueEditor *>(box)->focusProxy();
        input->setFocus();
        // Selects the old text so that typing replaces it: the result is "ABC", not "OldABC".
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, "ABC");
        form.btnOK->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(FCollection->Scalar("SELECT " + field + " FROM Friends").toString(), QString("ABC"));
    }

    void leavingWithoutOkStoresNothing_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("Esc") << 2;
    }
    void leavingWithoutOkStoresNothing()
    {
        QFETCH(int, way);
        TAddFriendForm form(nullptr);
        form.show();
        // A valid name, so that only the way of leaving can be the reason nothing is stored.
        form.edtName->SetValue(QStringLiteral("Bob"));
        if (way == 0)
            form.btnCancel->click();
        else if (way == 1)
            form.close();
        else
            QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QVERIFY(!FCollection->Module.qFriends.IsEditing());
        // The data set is checked as well as the table: a row left behind in memory would not show
        // in the SQL count.
        QCOMPARE(FCollection->Module.qFriends.RecordCount(), 0);
        QCOMPARE(FCollection->Count("Friends"), 0);
    }
};

KRV_TEST_MAIN(TestAddFriend)
#include "tst_addfriend.moc"
