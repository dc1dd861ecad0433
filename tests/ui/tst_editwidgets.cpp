// The shared editing widgets on a real collection: bound editors that edit only on a user
// change and follow a rebinding, memo text as stored and as text files, picture values that
// keep the file's bytes and refuse what is no picture, and cells edited in place.

#include "core/dmImages.h"
#include "core/uDialogs.h"
#include "core/uFormat.h"
#include "core/uZRStrings.h"
#include "support/TFileSizeLimit.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/dialogs/frmShowPicture.h"
#include "ui/widgets/editors/TBindingGroup.h"
#include "ui/widgets/editors/TMemoEdit.h"
#include "ui/widgets/editors/TPictureEdit.h"
#include "ui/widgets/editors/TPictureStrip.h"
#include "ui/widgets/editors/TRepositoryItemDelegate.h"
#include "ui/widgets/editors/TTextEdit.h"
#include "ui/widgets/grid/TGridDisplayModel.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

} // namespace

// Runs the value editors, the memo and picture helpers and the grid delegate against a real, newly
// created collection, so that edits pass through live datasets and the database. Qt Test calls
// init before each test function and each data row, which rebuilds the collection with two
// releases and leaves the cursor on the first. Tests then change an editor and check the dataset
// state, the field value or the stored row. Messages that would reach the user land in a shared
// list, which the tests compare by count or text.
class TestEditWidgets : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;
    // Registered once for the whole run and emptied in init, so a count checked in a test covers
    // that test or data row alone.
    QStringList FMessages;
    // Valid only after init has filled FCollection; initTestCase runs before that and must not use
    // it.
    TDataModuleMain &Module() { return FCollection->Module; }

private slots:
    // Runs once, before the first init. The language has to be loaded here because some tests
    // compare message texts, one of them with literal English.
    void initTestCase()
    {
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        CreateDataModuleImages();
        krvtest::RecordMessages(FMessages);
    }

    void init()
    {
        FMessages.clear();
        FCollection.reset(); // the new module becomes DataModuleMain
        FCollection = std::make_unique<krvtest::TNewCollection>();
        Module().ExecSQL(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName) VALUES ('A', 'First'), ('B', 'Second')"));
        // The rows were inserted by plain SQL, so the query has to be read again before First can
        // stand on 'First'.
        Module().qReleasesMain.Refresh();
        Module().qReleasesMain.First();
    }

    void boundEditorsEditOnlyOnUserChange()
    {
        QWidget owner;
        TBindingGroup group(&owner, &Module().dsReleasesMain);
        auto *name = new TTextEdit(&owner);
        group.Bind(name, QStringLiteral("ReleaseName"));
        TDataSet &releases = Module().qReleasesMain;
        QCOMPARE(name->DisplayText(), QStringLiteral("First"));
        releases.Next();
        QCOMPARE(name->DisplayText(), QStringLiteral("Second"));
        QCOMPARE(releases.State(), dsBrowse); // showing a row edits nothing

        // QLineEdit::setText emits textChanged but not textEdited, so it passes for typing only
        // while the editor does not depend on textEdited alone.
        name->LineEdit()->setText(QStringLiteral("Typed"));
        QCOMPARE(releases.State(), dsEdit);
        QCOMPARE(releases.FieldByName(QStringLiteral("ReleaseName"))->AsString(), QStringLiteral("Typed"));
        // Cancel drops the typed value, and the editor has to follow the dataset back to 'Second'
        // without being told directly.
        releases.Cancel();
        QCOMPARE(name->DisplayText(), QStringLiteral("Second"));

        // rebound, the editor follows the other source and leaves the first alone
        group.Rebind(&Module().dsReleaseInfo);
        QCOMPARE(name->DisplayText(), QString());
        group.Rebind(&Module().dsReleasesMain);
        QCOMPARE(name->DisplayText(), QStringLiteral("Second"));
    }

    // The rows from init give no ReleaseYear. After the refusal the editor must show that empty
    // value again, not the rejected text, and report exactly once.
    void refusedValueIsReportedAndLeavesTheEditor()
    {
        QWidget owner;
        TBindingGroup group(&owner, &Module().dsReleasesMain);
        auto *year = new TTextEdit(&owner);
        group.Bind(year, QStringLiteral("ReleaseYear"));
        year->LineEdit()->setText(QStringLiteral("not a year"));
        QCOMPARE(FMessages.size(), 1);
        QCOMPARE(year->DisplayText(), QString());
    }

    // The column names and types must match the QFETCH calls in textFileBytes. The expected texts
    // share one stored form: CR LF between lines and after the last one, whatever break the file
    // used.
    void textFileBytes_data()
    {
        QTest::addColumn<QByteArray>("File");
        QTest::addColumn<QString>("Text");
        QTest::newRow("LF, no final break") << QByteArray("a\nb") << "a\r\nb\r\n";
        QTest::newRow("CR") << QByteArray("a\rb\r") << "a\r\nb\r\n";
        // The literal is split after the BOM because a hex escape takes in all hex digits that
        // follow, and the 'a' would become part of it.
        QTest::newRow("CR LF and a BOM") << QByteArray("\xEF\xBB\xBF" "a\r\n\r\nb\r\n") << "a\r\n\r\nb\r\n";
        QTest::newRow("UTF-8") << QByteArray("K\xC3\xB6ln") << QString::fromUtf8("K\xC3\xB6ln\r\n");
        // No bytes means no lines, so no final break is added here, unlike in the row that lacks
        // one.
        QTest::newRow("empty") << QByteArray() << "";
    }

    void textFileBytes()
    {
        QFETCH(QByteArray, File);
        QFETCH(QString, Text);
        QCOMPARE(TextFromFileBytes(File), Text);
        TMemoEdit memo;
        memo.SetValue(Text);
        // QPlainTextEdit keeps its text with LF breaks, so the memo has to give back CR LF for the
        // value to compare equal.
        QCOMPARE(memo.Value().toString(), Text);
        const QByteArray saved = FileBytesFromLines(memo.Lines());
        QVERIFY(saved.startsWith("\xEF\xBB\xBF")); // also for an empty memo
        QCOMPARE(TextFromFileBytes(saved), Text);
    }

    void textFilesThatFailKeepWhatWasThere()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        // Must come before the file is written, as the load is expected to fail because nothing is
        // there yet.
        QVERIFY_THROWS_EXCEPTION(std::exception, LoadTextFile(file));
        krvtest::WriteFileBytes(file, "old");
        QVERIFY_THROWS_EXCEPTION(std::exception, SaveTextFile(dir.filePath(QStringLiteral("no/such/folder.txt")), {}));
        // The old content is replaced, not appended to: three BOM bytes, 'new' and a CR LF make up
        // the whole file.
        SaveTextFile(file, {QStringLiteral("new")});
        QCOMPARE(krvtest::ReadFileBytes(file), QByteArray("\xEF\xBB\xBFnew\r\n"));
    }

    // A comment or a picture saved to a file on a full disk leaves the old file as it was and no
    // working file beside it, and the message says why.
    void savedFilesOnAFullDiskKeepTheOldFile_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("comments") << false;
        QTest::newRow("picture") << true;
    }
    void savedFilesOnAFullDiskKeepTheOldFile()
    {
        QFETCH(bool, picture);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("saved"));
        krvtest::WriteFileBytes(file, "keep");
        // Four times the limit of 1024 set below, so the write cannot complete.
        const QByteArray bytes(4096, 'x');
        SetFileDialogHandler([&file](QWidget *, const TFileDialogRequest &) { return file; });
        // A failing QCOMPARE returns from the function early. The guard still removes the handler,
        // which holds a reference to the local file name.
        const auto restore = qScopeGuard([] { SetFileDialogHandler({}); });
        {
            const krvtest::TFileSizeLimit disk(1024);
            if (picture) {
                SavePictureToFile(nullptr, bytes);
            } else {
                // SaveTextFile throws where SavePictureToFile reports by itself. Adding the
                // exception text to the list lets one comparison serve both rows.
                try {
                    SaveTextFile(file, {QString::fromLatin1(bytes)});
                } catch (const std::exception &Error) {
                    FMessages << QString::fromUtf8(Error.what());
                }
            }
        }
        const QString expected = picture ? Translate(QStringLiteral("cSCannotWritePicture"))
                                         : Translate(QStringLiteral("cSCannotWriteTextFile"));
        QCOMPARE(FMessages, QStringList{FormatArgs(expected, file, Translate(QStringLiteral("cSWriteFileTooLarge")))});
        QCOMPARE(krvtest::ReadFileBytes(file), QByteArray("keep"));
        // Hidden files are listed too, so a leftover working file with a leading dot would also
        // fail the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saved")});
    }

    void memoReadsBlobsAsUtf8()
    {
        TMemoEdit memo;
        memo.SetValue(QByteArray("K\xC3\xB6ln\r\nline"));
        QCOMPARE(memo.PlainTextEdit()->toPlainText(), QString::fromUtf8("K\xC3\xB6ln\nline"));
    }

    void pictureKeepsTheFileBytesAndRefusesTheRest()
    {
        TPictureEdit picture;
        const QByteArray png = krvtest::EncodedImage(QSize(30, 20), Qt::darkGreen);
        QVERIFY(picture.LoadBytes(png));
        // The value must be the very bytes of the file; a picture decoded and encoded again could
        // differ.
        QCOMPARE(picture.Value().toByteArray(), png);
        QCOMPARE(picture.Picture().size(), QSize(30, 20));
        QVERIFY(!picture.LoadBytes("no picture at all"));
        QCOMPARE(FMessages.size(), 1);
        QVERIFY(FMessages[0].startsWith(QStringLiteral("The picture cannot be read")));
        QCOMPARE(picture.Value().toByteArray(), png);
        picture.Clear();
        QVERIFY(picture.Value().isNull());
    }

    void stripEditsTheRowOfThePicture()
    {
        TDataSet &releases = Module().qReleasesMain;
        const qint64 id = releases.KeyField()->AsLargeInt();
        // Both %1 are replaced by the one arg call. The one-byte blobs are no pictures, yet their
        // rows count in the strip, and their differing values tell the rows apart.
        Module().ExecSQL(QStringLiteral("INSERT INTO OtherPictures (ReleaseId, Picture) VALUES (%1, x'00'), (%1, x'01')").arg(id));
        TDataSet &pictures = Module().qOtherPictures;
        pictures.SetParamValue(QStringLiteral("ReleaseId"), id);
        // A new parameter value takes effect only when the query runs again, so an open dataset is
        // refreshed and a closed one opened.
        pictures.Active() ? pictures.Refresh() : pictures.Open();
        TPictureStrip strip(&Module().dsOtherPictures, QStringLiteral("Picture"));
        QCOMPARE(strip.PictureCount(), 2);
        const QByteArray png = krvtest::EncodedImage(QSize(5, 5), Qt::darkGreen);
        QVERIFY(strip.PictureAt(1)->LoadBytes(png));
        // The load must put the dataset on the record of that picture, or Post would write the
        // bytes to another row. The later SELECT takes the highest ID, which is the row inserted
        // last.
        QCOMPARE(pictures.RecNo(), 1);
        pictures.Post();
        QCOMPARE(strip.PictureCount(), 2);
        QCOMPARE(FCollection->Scalar(QStringLiteral("SELECT Picture FROM OtherPictures ORDER BY ID DESC LIMIT 1")).toByteArray(),
                 png);
    }

    // Typing reaches the row at once: a button taking the focus finds it there, the caret
    // stays where the user put it, and an editor only opened leaves the row unedited.
    void delegateHandsEachChangeToTheRow()
    {
        // Declared before the window so that it is destroyed after the view and the delegate that
        // refer to it.
        TGridDisplayModel display(&Module().dsReleasesMain);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new QTreeView(&window);
        auto *button = new QPushButton(QStringLiteral("OK"), &window);
        layout->addWidget(view);
        layout->addWidget(button);
        view->setModel(&display);
        view->setItemDelegate(new TRepositoryItemDelegate(display, view));
        window.show();
        window.activateWindow();
        // focusWidget below returns the cell editor only while the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        TDataSet &releases = Module().qReleasesMain;
        const QModelIndex name = display.index(0, display.ColumnOf(QStringLiteral("ReleaseName")));
        view->setCurrentIndex(name);
        view->edit(name);
        auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(line);
        QCOMPARE(releases.State(), dsBrowse);

        QTest::keyClick(line, Qt::Key_End); // opened with the text selected
        QTest::keyClicks(line, QStringLiteral("X"));
        QTest::keyClick(line, Qt::Key_Home);
        // Two characters are needed to catch a moving caret. From 'FirstX' with the caret at the
        // start, the result is 'ZYFirstX'; if the caret jumped to the end after the Z, it would be
        // 'ZFirstXY'.
        QTest::keyClicks(line, QStringLiteral("ZY"));
        QCOMPARE(line->text(), QStringLiteral("ZYFirstX"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The row holds the text but is still being edited, since leaving the cell does not post
        // it.
        QCOMPARE(releases.State(), dsEdit);
        QCOMPARE(releases.FieldByName(QStringLiteral("ReleaseName"))->AsString(), QStringLiteral("ZYFirstX"));
    }

    // Calls the delegate directly, without a view: the item set for the column decides the editor
    // class, and setModelData carries the editor's value into the current row.
    void delegateEditsWithTheColumnsItem()
    {
        TGridDisplayModel display(&Module().dsReleasesMain);
        display.SetFieldEditor(QStringLiteral("GenreId"), QStringLiteral("LookupComboBoxItemGenre"));
        TRepositoryItemDelegate delegate(display);
        QWidget parent;
        const QModelIndex genre = display.index(0, display.ColumnOf(QStringLiteral("GenreId")));
        // Declared after its parent widget, so it is deleted first and removes itself from the
        // parent, which then does not delete it again.
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, {}, genre));
        auto *value = qobject_cast<TValueEditor *>(editor.get());
        QVERIFY(value);
        QCOMPARE(value->metaObject()->className(), "TLookupComboBox");
        value->SetValue(2);
        delegate.setModelData(editor.get(), &display, genre);
        QCOMPARE(Module().qReleasesMain.FieldByName(QStringLiteral("GenreId"))->AsInteger(), 2);
        Module().qReleasesMain.Post();
        // Read back through SQL, which shows that Post stored the value in the row of 'First' and
        // not just in the dataset.
        QCOMPARE(FCollection->Scalar(QStringLiteral("SELECT GenreId FROM Releases WHERE ReleaseName = 'First'")).toInt(), 2);
    }
};

KRV_TEST_MAIN(TestEditWidgets)
#include "tst_editwidgets.moc"
