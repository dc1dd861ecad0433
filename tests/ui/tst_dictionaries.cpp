/*
 * Drives the dictionaries dialog the way a user does, through its actions, the keyboard and the OK
 * and Cancel buttons, and then looks at what was stored. Each test gets a new collection and a
 * snapshot of its genres. The helpers open the dialog on the genres and type a new name; the test
 * closes it and compares the Genres table, the lookup list FGenres and the recorded messages with
 * what it expects. The dialog is often held in an inner block, so that it is destroyed before the
 * results are read.
 */
#include "ui/lists/frmDictionaries.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QAction>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

#include "core/db/TTransactionLevel.h"
#include "core/dmImages.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "core/uZRTypes.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TUiTestHelpers.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridTableView.h"

// The dictionaries dialog: names typed in place and stored as custom rows by OK, everything
// undone by Cancel (also nested in a caller's level, whose own changes survive), a refused
// post shown with the dialog left open and nothing committed.
class TestDictionaries : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;
    // Filled by the recorder set up in initTestCase and emptied before each test, so a count here
    // belongs to the running test alone.
    QStringList FMessages;
    // Taken from the new collection before the test touches it; an undone edit must give exactly
    // this text again.
    QString FGenresBefore;

    QString StoredGenres() const
    {
        // Joins the genres into one text of ID:Genre:IsCustom entries parted by commas. The inner
        // query orders them by ID, so two equal tables give equal texts.
        return FCollection->Scalar("SELECT group_concat(ID || ':' || Genre || ':' || IsCustom, ',') FROM"
                                   " (SELECT * FROM Genres ORDER BY ID)")
            .toString();
    }
    // Types Name into a new row of the genres, as the user does after Ins, and leaves the cell.
    static void AddGenre(TDictionaryForm &Form, const QString &Name)
    {
        Form.actAdd->trigger();
        // The add action puts the focus into the new cell's editor, which is reached through the
        // application's focus widget. This works only while the dialog is the active window, as
        // ShowGenres makes sure.
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor);
        // An empty Name leaves the cell as it is; refusedPostKeepsTheDialogOpen uses this to get a
        // row without a name.
        if (!Name.isEmpty())
            QTest::keyClicks(editor, Name);
        // Leaving the cell (for the OK button) hands the typed name to the row.
        Form.btnOK->setFocus();
    }
    static void ShowGenres(TDictionaryForm &Form)
    {
        Form.SetActiveLevel(dlGenres);
        // With a single dictionary the tab bar is hidden and only the level chosen above can be
        // edited.
        Form.SetSingleDictionary(true);
        Form.show();
        QApplication::setActiveWindow(&Form);
        QVERIFY(QTest::qWaitForWindowActive(&Form));
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        CreateDataModuleImages();
        QVERIFY(LoadLanguage("English"));
        // Registered once for the whole run; init only empties the list.
        krvtest::RecordMessages(FMessages);
    }
    void init()
    {
        FMessages.clear();
        FCollection = std::make_unique<krvtest::TNewCollection>();
        // The snapshot must come after the new collection is made, because it is read from that
        // collection.
        FGenresBefore = StoredGenres();
    }
    void cleanup() { FCollection.reset(); }
    void cleanupTestCase()
    {
        FreeDataModuleImages();
        FinalizeGlobals();
    }

    void addedGenreIsCustomAndInTheLookups()
    {
        {
            TDictionaryForm form(nullptr);
            ShowGenres(form);
            QVERIFY(!form.Grid->tabBar()->isVisible());
            QCOMPARE(form.windowTitle(), QString("Genres - Edit"));
            AddGenre(form, "Zydeco");
            form.btnOK->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        // The stored row and the lookup list are checked separately: the list must know the new
        // genre without the database being opened again.
        QCOMPARE(FCollection->Scalar("SELECT IsCustom FROM Genres WHERE Genre = 'Zydeco'").toInt(), 1);
        QVERIFY(FCollection->Module.FGenres->FindByName("Zydeco"));
    }

    void cancelUndoesAddRenameRemove_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("alone") << false;
        QTest::newRow("inside a caller's level") << true;
    }
    void cancelUndoesAddRenameRemove()
    {
        QFETCH(bool, nested);
        // Stands for a caller that already has a transaction level open. It is begun only in the
        // nested case.
        TTransactionLevel outer(FCollection->Module.ADConnection);
        if (nested) {
            outer.Begin();
            FCollection->Module.ExecSQL("INSERT INTO Releases (ID, ReleaseName) VALUES (1, 'Kept')");
        }
        {
            TDictionaryForm form(nullptr);
            ShowGenres(form);
            AddGenre(form, "Zydeco");
            // Three kinds of change are made before Cancel: the added genre, a rename of the row
            // with ID 1 and the removal of two rows. All of them must be undone together.
            TDataSet &genres = FCollection->Module.qGenres;
            QVERIFY(genres.LocateKey(1));
            genres.Edit();
            genres.FieldByName("Genre")->SetAsString("Renamed");
            genres.Post();
            SelectRecords(*form.ActiveView(), "Genre", {"Acid", "Acid Jazz"});
            form.actRemove->trigger();
            form.btnCancel->click();
        }
        if (nested) {
            // Cancel may roll back only the dialog's own level. The caller's is still active, and
            // committing it keeps the release "Kept", so one release is counted when nested and
            // none otherwise.
            QVERIFY(outer.Active());
            outer.Commit();
        }
        QCOMPARE(StoredGenres(), FGenresBefore);
        QCOMPARE(FCollection->Count("Releases"), nested ? 1 : 0);
        // The lookup list has to follow the rollback too: old name back, removed genre present,
        // added one gone.
        QCOMPARE(FCollection->Module.FGenres->FindById(1)->Name, "A Cappella");
        QVERIFY(FCollection->Module.FGenres->FindByName("Acid"));
        QVERIFY(!FCollection->Module.FGenres->FindByName("Zydeco"));
    }

    void refusedPostKeepsTheDialogOpen()
    {
        TDictionaryForm form(nullptr);
        ShowGenres(form);
        AddGenre(form, "");
        // The nameless row cannot be posted, so OK reports one message and the dialog stays
        // visible. Cancel must then still restore the genres.
        form.btnOK->click();
        QCOMPARE(FMessages.size(), 1);
        QVERIFY(form.isVisible());
        form.btnCancel->click();
        QCOMPARE(StoredGenres(), FGenresBefore);
    }

    void removeNeedsASelectionAndAsksNothing()
    {
        {
            TDictionaryForm form(nullptr);
            ShowGenres(form);
            // With nothing selected there is nothing to remove, so the action is disabled; a
            // selection enables it again.
            form.ActiveView()->ClearSelection();
            QVERIFY(!form.actRemove->isEnabled());
            SelectRecords(*form.ActiveView(), "Genre", {"Acid", "Acid Jazz"});
            QVERIFY(form.actRemove->isEnabled());
            form.actRemove->trigger();
            form.btnOK->click();
        }
        // An empty list means that the removal asked for no confirmation and reported no error.
        QCOMPARE(FMessages, QStringList());
        QCOMPARE(FCollection->Scalar("SELECT COUNT(*) FROM Genres WHERE Genre IN ('Acid', 'Acid Jazz')").toInt(), 0);
        // The entries in the snapshot are one more than its commas, less the two removed: 10
        // entries have 9 commas, so 9 + 1 - 2 leaves 8. This holds as long as no genre name
        // contains a comma.
        QCOMPARE(FCollection->Count("Genres"), FGenresBefore.count(',') + 1 - 2);
    }

    // A new row not yet posted is dropped by Remove when selected; unselected it stays and
    // is stored by OK.
    void removeDropsASelectedNewRow_data()
    {
        QTest::addColumn<bool>("newRowSelected");
        QTest::newRow("the new row selected") << true;
        QTest::newRow("another row selected") << false;
    }
    void removeDropsASelectedNewRow()
    {
        QFETCH(bool, newRowSelected);
        {
            TDictionaryForm form(nullptr);
            ShowGenres(form);
            AddGenre(form, "Zydeco");
            TGridView &view = *form.ActiveView();
            if (!newRowSelected) {
                // Selected without moving the focus, which would post the new row.
                TDataSet &genres = FCollection->Module.qGenres;
                int acid = 0;
                // Reads the rows by number without moving the data set's current record. The loop
                // ends only at "Acid", which a new collection must therefore contain.
                while (genres.RowValue(acid, genres.FieldByName("Genre")->Index()).toString() != "Acid")
                    ++acid;
                // The number is a row of the data set, while the view shows its rows through a
                // proxy model, so the index is mapped before it is selected.
                const QModelIndex row = view.Rows().mapFromSource(view.Display().index(acid, 0));
                view.ItemView()->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
            }
            // One record is selected in both cases: the new row, which is selected after it was
            // added, or "Acid" in its place.
            QCOMPARE(view.SelectedRecords().size(), 1);
            form.actRemove->trigger();
            form.btnOK->click();
        }
        QCOMPARE(FMessages, QStringList());
        // Exactly one of the two genres is left: removing the new row spares "Acid", and removing
        // "Acid" lets OK store "Zydeco".
        QCOMPARE(FCollection->Scalar("SELECT COUNT(*) FROM Genres WHERE Genre = 'Zydeco'").toInt(), newRowSelected ? 0 : 1);
        QCOMPARE(FCollection->Scalar("SELECT COUNT(*) FROM Genres WHERE Genre = 'Acid'").toInt(), newRowSelected ? 1 : 0);
    }

    void allDictionariesOnTabsCaptionFollows()
    {
        TDictionaryForm form(nullptr);
        form.SetSingleDictionary(false);
        form.show();
        QVERIFY(form.Grid->tabBar()->isVisible());
        QCOMPARE(form.Grid->count(), 7);
        // The dialog starts on the media types. The comparison relies on the tab's position being
        // equal to the level's value.
        QCOMPARE(form.Grid->currentIndex(), int(dlMediaTypes));
        form.SetActiveLevel(dlStatuses);
        QCOMPARE(form.windowTitle(), QString("Statuses - Edit"));
        // Every tab in sight, none behind scroll buttons.
        const QTabBar &tabs = *form.Grid->tabBar();
        for (int tab = 0; tab < tabs.count(); ++tab)
            QVERIFY2(tabs.rect().contains(tabs.tabRect(tab)), qPrintable(tabs.tabText(tab)));
        // No header menu: it would group, hide the name column or show the group-by box.
        for (TGridTableView *view : form.Views) {
            // The header belongs to the tree view inside the grid's view, so the item view is cast
            // to reach it.
            auto *tree = qobject_cast<QTreeView *>(view->ItemView());
            QVERIFY(tree);
            QCOMPARE(tree->header()->contextMenuPolicy(), Qt::NoContextMenu);
        }
    }
};

KRV_TEST_MAIN(TestDictionaries)
#include "tst_dictionaries.moc"
