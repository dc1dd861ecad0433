#include "core/db/TSQLiteConnection.h"
#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TUiTestHelpers.h"
#include "support/TestEnvironment.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/editing/frmMultiEdit.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridSorting.h"
#include "ui/widgets/grid/TGridView.h"

#include <functional>
#include <memory>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Chooses the entry of Field in the dialog's list.
void ChooseField(TMultiEditForm &Form, const QString &Field)
{
    const int entry = Form.cbField->findData(Field);
    QVERIFY2(entry >= 0, qPrintable(Field));
    Form.cbField->setCurrentIndex(entry);
}

// Runs the multi-edit command on the focused view, setting the label to Value.
void MultiEditLabel(TKRVMainForm &Main, const QString &Value)
{
    WhenModal([Value](QDialog &Dialog) {
        auto &form = static_cast<TMultiEditForm &>(Dialog);
        ChooseField(form, "Label");
        form.FValueEditor->SetValue(Value);
        form.btnOK->click();
    });
    Main.Commands->Action(QStringLiteral("actMultiEdit"))->trigger();
}

} // namespace

class TestMultiEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FFiles;
    std::unique_ptr<TDataModuleMain> FModule;
    QStringList FMessages;

    // Table, ordered by ID, as "name=value" (NULL shown as "null").
    QString Stored(const QString &Table, const QString &NameColumn, const QString &Column) const
    {
        TSQLiteConnection probe;
        probe.Open(DBPath, TOpenMode::ReadOnly);
        return probe
            .ExecScalar(QStringLiteral("SELECT group_concat(%1 || '=' || IFNULL(%2, 'null'), ',') FROM "
                                       "(SELECT * FROM %3 ORDER BY ID)")
                            .arg(NameColumn, Column, Table))
            .toString();
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        CreateDataModuleImages();
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        krvtest::RecordMessages(FMessages);
    }

    // Each test writes to a collection of its own.
    void init()
    {
        FFiles = std::make_unique<QTemporaryDir>();
        DBPath = FFiles->filePath(QStringLiteral("collection.db"));
        {
            TDataModuleMain module;
            module.CreateDatabase(DBPath, TDataModuleMain::GetNewDatabaseScript());
            module.OpenDatabase(DBPath);
            module.ExecSQL(QStringLiteral(
                "INSERT INTO Releases (Artist, ReleaseName, Label, GenreId, IsLive) VALUES"
                " ('A', 'One', 'L1', 1, 0), ('B', 'Two', 'L2', 1, 0), ('C', 'Three', 'L3', 2, 0),"
                " ('D', 'Four', 'L4', 1, 0);"
                "INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle, IsLive) VALUES"
                " (1, 1, 'a', 0), (1, 2, 'b', 0), (2, 1, 'c', 0)"));
        }
        FModule = std::make_unique<TDataModuleMain>();
        FMessages.clear();
        CurrentView = mvAlbumTable;
    }

    void cleanup()
    {
        FModule.reset();
        FFiles.reset();
    }

    void cleanupTestCase()
    {
        FreeDataModuleImages();
        FinalizeGlobals();
    }

    void dialogTexts()
    {
        TMultiEditForm form(nullptr);
        QCOMPARE(form.windowTitle(), QString("Multi edit"));
        QCOMPARE(form.gbMain->title(), QString("Multi edit"));
        QCOMPARE(form.lField->text(), QString("Field"));
        QCOMPARE(form.lValue->text(), QString("Value"));
        QCOMPARE(form.btnOK->text(), QString("&OK"));
        QCOMPARE(form.btnCancel->text(), QString("&Cancel"));
        QVERIFY(form.btnOK->isDefault());
    }

    // Showing fills the list for releases or tracks and chooses its first entry; each entry
    // gets its own kind of editor, made anew (the old one freed) on each choice.
    void fieldsAndEditors_data()
    {
        QTest::addColumn<bool>("tracks");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("editor");
        QTest::newRow("release text") << false << 29 << "Artist" << "TTextEdit";
        QTest::newRow("release genre") << false << 29 << "GenreId" << "TLookupComboBox";
        QTest::newRow("release date") << false << 29 << "DatePurchased" << "TNullableDateEdit";
        QTest::newRow("release year") << false << 29 << "ReleaseYear" << "TNullableSpinEdit";
        QTest::newRow("release rating") << false << 29 << "Rating" << "TImageComboBox";
        QTest::newRow("release country") << false << 29 << "CountryCode" << "TImageComboBox";
        QTest::newRow("release spars") << false << 29 << "Spars" << "TListComboBox";
        QTest::newRow("release price") << false << 29 << "Price" << "TCurrencyEdit";
        QTest::newRow("release rare") << false << 29 << "IsRare" << "TNullableCheckBox";
        QTest::newRow("release orchestra") << false << 29 << "Orcherstra" << "TTextEdit";
        QTest::newRow("track length") << true << 14 << "TrackLength" << "TTrackLengthEdit";
        QTest::newRow("track number") << true << 14 << "TrackNo" << "TNullableSpinEdit";
        QTest::newRow("track live") << true << 14 << "IsLive" << "TNullableCheckBox";
        QTest::newRow("track orchestra") << true << 14 << "Orchestra" << "TTextEdit";
    }

    void fieldsAndEditors()
    {
        QFETCH(bool, tracks);
        QFETCH(int, count);
        QFETCH(QString, field);
        QFETCH(QString, editor);
        TKRVMainForm main;
        TMultiEditForm form(&main);
        form.FEditTracks = tracks;
        form.show();
        QCOMPARE(form.cbField->count(), count);
        QCOMPARE(form.cbField->currentIndex(), 0);
        QCOMPARE(form.cbField->currentData().toString(), QString("Artist"));
        QVERIFY(form.FValueEditor);
        const QPointer<TValueEditor> first = form.FValueEditor;
        ChooseField(form, field);
        QCOMPARE(form.FValueEditor->metaObject()->className(), editor.toLatin1());
        QCOMPARE(form.ChosenField()->FieldName(), field);
        QCOMPARE(form.cbField->currentText(), form.ChosenField()->DisplayLabel());
        if (auto *check = form.FValueEditor->findChild<QCheckBox *>())
            QCOMPARE(check->text(), form.cbField->currentText());
        if (field != QLatin1String("Artist"))
            QVERIFY(first.isNull());
        form.cbField->setCurrentIndex(-1);
        QVERIFY(!form.FValueEditor);
    }

    // What the command writes, to the selected records only, in the order the view lists
    // them; an error stops there with a message; empty values clear, but not a required
    // field; Cancel and an empty selection write nothing.
    void writing_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        const QVariant null;
        QTest::newRow("genre ID while sorted and filtered by genre")
            << int(mvAlbumTable) << "GenreId" << QVariant(2) << QStringList{"One", "Four"} << true
            << "One=2,Two=1,Three=2,Four=2" << "";
        QTest::newRow("empty value clears") << int(mvAlbumTable) << "Label" << null << QStringList{"Two", "Four"}
                                            << true << "One=L1,Two=null,Three=L3,Four=null" << "";
        QTest::newRow("check box") << int(mvThumbs) << "IsLive" << QVariant(true) << QStringList{"Two"} << true
                                   << "One=0,Two=1,Three=0,Four=0" << "";
        QTest::newRow("empty release name refused")
            << int(mvAlbumTable) << "ReleaseName" << QVariant("") << QStringList{"One", "Two"} << true
            << "One=One,Two=Two,Three=Three,Four=Four" << "The field \"Title\" must have a value.";
        QTest::newRow("cancel") << int(mvAlbumTable) << "Label" << QVariant("New") << QStringList{"One"} << false
                                << "One=L1,Two=L2,Three=L3,Four=L4" << "";
        QTest::newRow("nothing selected") << int(mvAlbumTable) << "Label" << QVariant("New") << QStringList{}
                                          << true << "One=L1,Two=L2,Three=L3,Four=L4" << "";
        QTest::newRow("tracks") << int(mvTracks) << "IsLive" << QVariant(true) << QStringList{"a", "c"} << true
                                << "a=1,b=0,c=1" << "";
    }

    void writing()
    {
        QFETCH(int, view);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QStringList, selected);
        QFETCH(bool, accept);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        CurrentView = view;
        TKRVMainForm main;
        TGridView &grid = *main.GridMain->FocusedView();
        QTRY_VERIFY(main.GridMain->ItemCount() > 0);
        const bool tracks = view == mvTracks;
        // Sorted and filtered by the genre: writing it moves records in and out of the view.
        if (!tracks) {
            ApplySortLevels(grid, {{grid.FindItemByFieldName("GenreId")->Name, false}});
            main.GridMain->AddFilterItem("GenreId", TFilterOperator::Equal, 1, "Genre 1");
        }
        SelectRecords(grid, tracks ? "TrackTitle" : "ReleaseName", selected);
        WhenModal([&](QDialog &Dialog) {
            auto &form = static_cast<TMultiEditForm &>(Dialog);
            QCOMPARE(form.FEditTracks, tracks);
            ChooseField(form, field);
            form.FValueEditor->SetValue(value);
            (accept ? form.btnOK : form.btnCancel)->click();
        });
        main.Commands->Action(QStringLiteral("actMultiEdit"))->trigger();
        QCOMPARE(Stored(tracks ? "Tracks" : "Releases", tracks ? "TrackTitle" : "ReleaseName", field), expected);
        QCOMPARE(FMessages, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(grid.updatesEnabled());
    }

    // The dialog driven by keys alone, as the user meets it: the field chosen by typing its
    // first letter, Tab to the value box, the value typed, Enter. The value reaches every
    // selected release, whatever kind of box the field makes.
    void keysOnly_data()
    {
        QTest::addColumn<QString>("fieldKey");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << "l" << "Label" << "ME-KEY" << "One=ME-KEY,Two=ME-KEY,Three=ME-KEY,Four=L4";
        QTest::newRow("number") << "q" << "Quantity" << "7" << "One=7,Two=7,Three=7,Four=null";
        QTest::newRow("date") << "d" << "DatePurchased" << "12/17/2026"
                              << "One=2026-12-17,Two=2026-12-17,Three=2026-12-17,Four=null";
        QTest::newRow("dictionary") << "g" << "GenreId" << "Acoustic" << "One=5,Two=5,Three=5,Four=1";
    }

    void keysOnly()
    {
        QFETCH(QString, fieldKey);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        TKRVMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        TGridView &grid = *main.GridMain->FocusedView();
        QTRY_COMPARE(main.GridMain->ItemCount(), 4);
        SelectRecords(grid, "ReleaseName", {"One", "Two", "Three"});
        QString chosen;
        WhenModal([&](QDialog &Dialog) {
            auto &form = static_cast<TMultiEditForm &>(Dialog);
            // the offscreen platform may hand the activation back to the main window, shown
            // just before: the keys go where the focus is, so it must be in the dialog's list
            form.activateWindow();
            if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == form.cbField; }))
                return form.reject();
            // typed as a person types: the window handles what is pending between two keys
            const int keyDelay = 20;
            QTest::keyClicks(QApplication::focusWidget(), fieldKey, Qt::NoModifier, keyDelay);
            chosen = form.cbField->currentData().toString();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::NoModifier, keyDelay);
            QTest::keyClicks(QApplication::focusWidget(), typed, Qt::NoModifier, keyDelay);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, keyDelay);
            if (form.isVisible())
                form.reject(); // Enter did not close it: the row fails below
        });
        main.Commands->Action(QStringLiteral("actMultiEdit"))->trigger();
        QCOMPARE(chosen, field);
        QCOMPARE(Stored("Releases", "ReleaseName", field), expected);
        QVERIFY(FMessages.isEmpty());
    }

    // Tab runs through the dialog as it shows: field, value, OK, Cancel; also once another
    // field has made another value box.
    void tabOrderFollowsTheScreen()
    {
        TKRVMainForm main;
        TMultiEditForm form(&main);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        for (const QString &field : {QStringLiteral("Artist"), QStringLiteral("GenreId"), QStringLiteral("IsLive"),
                                     QStringLiteral("DatePurchased")}) {
            ChooseField(form, field);
            form.cbField->setFocus();
            QStringList visited;
            for (int step = 0; step < 4; ++step) {
                QWidget *focus = QApplication::focusWidget();
                visited << (form.FValueEditor->isAncestorOf(focus) ? QStringLiteral("FValueEditor") : focus->objectName());
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            QCOMPARE(visited, (QStringList{"cbField", "FValueEditor", "btnOK", "btnCancel"}));
        }
    }

    // While the records are written the focus and the details stay where they are; then they
    // move once, to the last record written, whose details the pane shows.
    void focusMovesOnceToTheLastRecordWritten()
    {
        TKRVMainForm main;
        TGridView &grid = *main.GridMain->FocusedView();
        QTRY_COMPARE(main.GridMain->ItemCount(), 4);
        SelectRecords(grid, "ReleaseName", {"One", "Two", "Four"});
        QAbstractItemView &table = *grid.ItemView();
        table.selectionModel()->setCurrentIndex(table.model()->index(2, 0), QItemSelectionModel::NoUpdate);
        QCOMPARE(FModule->qReleasesMain.FieldByName("ReleaseName")->AsString(), QString("Three"));
        QSignalSpy focusMoves(&grid, &TGridView::FocusedRecordChanged);
        QSignalSpy trackReads(&FModule->qTracksDetail, &TDataSet::RowsInserted);
        MultiEditLabel(main, QStringLiteral("X"));
        QCOMPARE(Stored("Releases", "ReleaseName", "Label"), QString("One=X,Two=X,Three=L3,Four=X"));
        QCOMPARE(focusMoves.size(), 1);
        QCOMPARE(FModule->qReleasesMain.FieldByName("ReleaseName")->AsString(), QString("Four"));
        QCOMPARE(grid.FocusedRecord(), FModule->qReleasesMain.RecNo());
        QCOMPARE(FModule->qReleaseInfo.ParamValue("ReleaseId").toInt(), 4);
        // The tracks of One and Two were never read: Three and Four have none.
        QCOMPARE(FModule->qTracksDetail.ParamValue("ReleaseId").toInt(), 4);
        QCOMPARE(trackReads.size(), 0);
    }

    // A record the database refuses ends the loop there: those before it keep the value,
    // the rest stay untouched, and the message says how many were written.
    void refusedRecordStopsTheLoop()
    {
        {
            TSQLiteConnection connection;
            connection.Open(DBPath, TOpenMode::Existing);
            connection.ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Releases WHEN OLD.ReleaseName = "
                                              "'Three' BEGIN SELECT RAISE(ABORT, 'Three stays as it is'); END"));
        }
        TKRVMainForm main;
        TGridView &grid = *main.GridMain->FocusedView();
        QTRY_COMPARE(main.GridMain->ItemCount(), 4);
        ApplySortLevels(grid, {{grid.FindItemByFieldName("ReleaseName")->Name, false}});
        SelectRecords(grid, "ReleaseName", {"One", "Three", "Two"});
        MultiEditLabel(main, QStringLiteral("X"));
        QCOMPARE(Stored("Releases", "ReleaseName", "Label"), QString("One=X,Two=L2,Three=L3,Four=L4"));
        QCOMPARE(FMessages.size(), 1);
        QVERIFY2(FMessages[0].contains(QLatin1String("after 1 record")), qPrintable(FMessages[0]));
        QVERIFY2(FMessages[0].contains(QLatin1String("Three stays as it is")), qPrintable(FMessages[0]));
        QVERIFY(grid.updatesEnabled());
        QVERIFY(!FModule->qReleasesMain.IsEditing());
    }
};

KRV_TEST_MAIN(TestMultiEdit)
#include "tst_multiedit.moc"
