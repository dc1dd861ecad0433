/*
 * Checks sorting at two levels. The first tests build TSortForm alone and call its methods to
 * check texts, row moves, the cell editor and the refusal of duplicates. The later ones open the
 * main window over a small database, trigger its actions and answer the modal dialog from a
 * callback that WhenModal gets beforehand. Small helpers turn dialog rows, sort levels and shown
 * records into string lists for comparison. The database is made once, while init gives a test or
 * data row a new data module and resets the message list and the current view.
 */
#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TestEnvironment.h"
#include "support/TUiTestHelpers.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/editing/frmSorting.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridSorting.h"
#include "ui/widgets/grid/TGridCardView.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/grid/TGridView.h"

#include <functional>
#include <memory>

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace {

// One call of the message handler, kept whole so that a test can check it after the call has
// returned.
struct TShownMessage
{
    QString Text;
    QString Caption;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
};

// Callers use the result without a null check, so the name must be one that the form's commands
// know.
QAction *Action(const TKRVMainForm &Form, const char *Name)
{
    return Form.Commands->Action(QLatin1String(Name));
}

// "caption/item name" of the dialog's rows.
QStringList RowTexts(const TSortForm &Form)
{
    QStringList texts;
    // Item names are left out, so two columns with one caption look alike here; tests that must
    // tell them apart compare ItemName as well.
    for (const TSortForm::TSortRow &row : Form.Rows())
        texts << row.ColumnText + '/' + row.OrderText;
    return texts;
}

// The levels of a view as "field+" or "field-".
QStringList Levels(TGridView &View)
{
    QStringList levels;
    // The list keeps the order of the levels, the first being the main one. Item names are turned
    // into field names, which stay the same whatever the captions say.
    for (const TGridSortLevel &level : SortLevels(View))
        levels << View.FindItem(level.ItemName)->FieldName + (level.Descending ? '-' : '+');
    return levels;
}

// A column field of the records in the order the view shows them.
QStringList ShownValues(TGridView &View, const QString &FieldName)
{
    TDataSet &dataSet = *View.DataSet();
    const int field = dataSet.FieldByName(FieldName)->Index();
    QStringList values;
    for (int row = 0; row < View.Rows().rowCount(); ++row) {
        // The view's row is mapped back to its record number, and the value is then read from the
        // data set. That gives the shown order without relying on how a cell formats its text.
        const int record = View.Rows().mapToSource(View.Rows().index(row, 0)).row();
        values << dataSet.RowValue(record, field).toString();
    }
    return values;
}

// Entries 0 and 2 share the caption "Artist" but stand for the items A1 and A2. Tests pick an
// entry by its index here, so a change of order or number changes their expected results.
std::vector<TSortForm::TColumnEntry> ThreeColumns()
{
    return {{"Artist", "A1"}, {"Title", "T"}, {"Artist", "A2"}};
}

} // namespace

// The data module belongs to the fixture and the main form to the test function. The form is a
// local, so it is gone before cleanup drops the module it works with.
class TestSorting : public QObject
{
    Q_OBJECT

    QTemporaryDir FFiles;
    // Lies in FFiles, so the database is removed together with the temporary directory.
    QString FCollection;
    std::unique_ptr<TDataModuleMain> FModule;
    QList<TShownMessage> FMessages;

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        FCollection = FFiles.filePath(QStringLiteral("collection.db"));
        // Serves to create and fill the file and ends with this function; the tests get their own
        // module from init.
        TDataModuleMain module;
        module.CreateDatabase(FCollection, TDataModuleMain::GetNewDatabaseScript());
        module.OpenDatabase(FCollection);
        // Artists and genres repeat, so a second sort level has ties to break, while years and
        // release names all differ and make the resulting order readable. The three tracks have
        // three different artists.
        module.ExecSQL(QStringLiteral(
            "INSERT INTO Releases (Artist, ReleaseName, ReleaseYear, GenreId) VALUES"
            " ('Beta', 'Two', 1990, 1), ('Alpha', 'One', 1980, 2), ('Beta', 'Three', 2000, 2), ('Alpha', 'Four', 1970, 1);"
            "INSERT INTO Tracks (ReleaseId, Artist, TrackNo, TrackTitle) VALUES"
            " (1, 'Zed', 1, 'a'), (2, 'Moe', 1, 'b'), (3, 'Abe', 1, 'c')"));
        // Returns at once, so the warning about duplicate columns is recorded instead of waiting
        // for a click.
        SetMessageDlgHandler([this](QWidget *, const QString &Text, const QString &Caption, TMsgDlgType Type,
                                    TMsgDlgButtons Buttons) {
            FMessages.append({Text, Caption, Type, Buttons});
            return int(mrOk);
        });
    }

    void init()
    {
        FModule = std::make_unique<TDataModuleMain>();
        FMessages.clear();
        // Set before a test builds its main form. A test that wants another view overwrites
        // CurrentView, again before the form is made.
        DBPath = FCollection;
        CurrentView = mvAlbumTable;
    }

    void cleanup() { FModule.reset(); }

    void cleanupTestCase() { FinalizeGlobals(); }

    // The dialog's texts follow the loaded language, the order entries too.
    void dialogTexts_data()
    {
        QTest::addColumn<QString>("language");
        // The texts stand in the order in which dialogTexts reads them from the form. Index 3 is
        // the ascending entry, which is compared once more with AscendingText.
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English") << "English"
                                 << QStringList{"Sort data", "Column", "Order", "Ascending", "Descending",
                                                "&Add level", "&Delete level(s)", "&OK", "&Cancel"};
        QTest::newRow("Test") << "Test"
                              << QStringList{"Sortieren", "Spalte", "Reihenfolge", "Aufsteigend", "Absteigend",
                                             QString::fromUtf8("Ebene &hinzufügen"),
                                             QString::fromUtf8("Ebene(n) &löschen"), "&OK", "&Abbrechen"};
    }

    void dialogTexts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        const bool test = language == QLatin1String("Test");
        // The "Test" language comes from the test data folder, so the language source has to be
        // replaced before LoadLanguage looks for it by name.
        GlobalLanguage = TXMLLanguage(test ? krvtest::TestDataPath(QStringLiteral("lang/")) : QString());
        QVERIFY(LoadLanguage(language));
        TSortForm form(nullptr);
        // English is put back before the comparisons: a failed QCOMPARE leaves the function, and
        // later tests would then run with the wrong language. The form keeps the texts it took
        // when it was built.
        GlobalLanguage = TXMLLanguage(QString());
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        const QStringList shown{form.windowTitle(),
                                form.TLSort->headerItem()->text(0),
                                form.TLSort->headerItem()->text(1),
                                form.Orders().value(0),
                                form.Orders().value(1),
                                form.actAddLevel->text(),
                                form.actDeleteLevel->text(),
                                form.btnOK->text(),
                                form.btnCancel->text()};
        QCOMPARE(shown, texts);
        QCOMPARE(form.AscendingText(), texts[3]);
        QCOMPARE(form.actAddLevel->shortcut(), QKeySequence(Qt::Key_Insert));
        QCOMPARE(form.actDeleteLevel->shortcut(), QKeySequence(Qt::Key_Delete));
        QVERIFY(form.btnOK->isDefault());
    }

    // A new level takes the first column and the first order; Up, Down and Delete follow
    // the focused and selected rows.
    void levelsAddMoveAndDelete()
    {
        TSortForm form(nullptr);
        // With no columns set there is no caption to take, so the row has an empty one but still
        // gets the first order.
        form.actAddLevelExecute();
        QCOMPARE(RowTexts(form), QStringList{"/Ascending"});
        form.SetColumns(ThreeColumns());
        // Drops the row made without columns, so the three new ones start from the first entry,
        // Artist with item A1.
        form.TLSort->clear();
        for (int i = 0; i < 3; ++i)
            form.actAddLevelExecute();
        form.SetRowColumn(1, QStringLiteral("Title"));
        form.SetRowOrder(1, QStringLiteral("Descending"));
        // The third argument is the index of the entry. Index 2 selects A2, which the caption
        // "Artist" alone could not do.
        form.SetRowColumn(2, QStringLiteral("Artist"), 2);
        QCOMPARE(RowTexts(form), (QStringList{"Artist/Ascending", "Title/Descending", "Artist/Ascending"}));
        // Rows 0 and 2 have the same caption, so the item names show that they are different
        // columns.
        QCOMPARE(form.Rows()[0].ItemName, QString("A1"));
        QCOMPARE(form.Rows()[2].ItemName, QString("A2"));

        // Up and Down depend on the focused row: the first one can go down but not up, and after
        // two moves the reverse holds.
        form.TLSort->setCurrentItem(form.TLSort->topLevelItem(0));
        QVERIFY(!form.actUp->isEnabled());
        QVERIFY(form.actDown->isEnabled());
        // The items go from A1, T, A2 to T, A1, A2. The focus moves along with the row, so the
        // second call takes the same row on to T, A2, A1, and Up then brings back T, A1, A2.
        form.actDownExecute();
        QCOMPARE(form.Rows()[1].ItemName, QString("A1"));
        QCOMPARE(form.TLSort->indexOfTopLevelItem(form.TLSort->currentItem()), 1);
        form.actDownExecute();
        QCOMPARE(form.Rows()[2].ItemName, QString("A1"));
        QVERIFY(form.actUp->isEnabled());
        QVERIFY(!form.actDown->isEnabled());
        form.actUpExecute();
        QCOMPARE(RowTexts(form), (QStringList{"Title/Descending", "Artist/Ascending", "Artist/Ascending"}));
        QCOMPARE(form.Rows()[1].ItemName, QString("A1"));

        // Clearing the selection leaves the focused row as it is, so this shows that Delete
        // depends on the selection and not on the focus.
        form.TLSort->clearSelection();
        QVERIFY(!form.actDeleteLevel->isEnabled());
        form.TLSort->topLevelItem(0)->setSelected(true);
        form.TLSort->topLevelItem(2)->setSelected(true);
        QVERIFY(form.actDeleteLevel->isEnabled());
        // The rows are T, A1, A2 with the first and last selected. Both go in one call, though
        // removing the first shifts the others, and A1 is left.
        form.actDeleteLevelExecute();
        QCOMPARE(form.Rows().size(), size_t(1));
        QCOMPARE(form.Rows()[0].ItemName, QString("A1"));
    }

    // The combo of the column cell: a chosen entry keeps its own item even when another
    // entry has the same caption; a typed caption takes the first entry with it.
    void columnCellEditor()
    {
        TSortForm form(nullptr);
        form.SetColumns(ThreeColumns());
        form.actAddLevelExecute();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Opens the editor in the first row's column cell, lets the caller change the combo and
        // commits with Enter. The count of 3 shows that both "Artist" entries are offered. A
        // failed check in here leaves the lambda, not the test function.
        const auto edit = [&form](const std::function<void(QComboBox &)> &Change) {
            form.TLSort->editItem(form.TLSort->topLevelItem(0), 0);
            auto *combo = form.TLSort->viewport()->findChild<QComboBox *>();
            QVERIFY(combo);
            QCOMPARE(combo->count(), 3);
            Change(*combo);
            // Enter commits on the next turn of the event loop and drops the editor.
            QTest::keyClick(combo, Qt::Key_Return);
            QCoreApplication::processEvents();
            // Deletes the dropped editor now. If it were still a child of the viewport, the next
            // call could find the old combo instead of the new one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand.
        edit([](QComboBox &Combo) {
            Combo.setCurrentIndex(2);
            emit Combo.activated(2);
        });
        QCOMPARE(form.Rows()[0].ItemName, QString("A2"));
        // Opens and commits without a change. The editor must start on entry 2; if it looked up
        // the caption it would land on entry 0, and Enter would turn A2 into A1.
        edit([](QComboBox &Combo) { QCOMPARE(Combo.currentIndex(), 2); });
        QCOMPARE(form.Rows()[0].ItemName, QString("A2"));
        edit([](QComboBox &Combo) { Combo.setEditText(QStringLiteral("Title")); });
        QCOMPARE(form.Rows()[0].ItemName, QString("T"));
        // The index is cleared first so that no entry counts as chosen. The typed caption then
        // takes the first entry called "Artist", which is A1.
        edit([](QComboBox &Combo) {
            Combo.setCurrentIndex(-1);
            Combo.setEditText(QStringLiteral("Artist"));
        });
        QCOMPARE(form.Rows()[0].ItemName, QString("A1"));
        // Text that matches no column is kept as the caption, and the row has no item.
        edit([](QComboBox &Combo) { Combo.setEditText(QStringLiteral("Nothing")); });
        QCOMPARE(form.Rows()[0].ColumnText, QString("Nothing"));
        QCOMPARE(form.Rows()[0].ItemName, QString());
    }

    // Two rows on one item are refused with a warning and the dialog stays open; equal
    // captions of different items are not the same column.
    void duplicateColumns_data()
    {
        QTest::addColumn<QStringList>("texts");
        // The index into ThreeColumns that is passed for a row; -1 stands for a caption typed
        // without choosing an entry.
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same item") << QStringList{"Title", "Title"} << QList<int>{1, 1} << true;
        QTest::newRow("same caption, other items") << QStringList{"Artist", "Artist"} << QList<int>{0, 2} << false;
        // Entry 0 is A1, and the typed "Artist" finds A1 too, so both rows have one item. In the
        // next case the chosen entry is A2 and the typed caption still finds A1, so the rows
        // differ.
        QTest::newRow("typed caption takes the first") << QStringList{"Artist", "Artist"} << QList<int>{0, -1} << true;
        QTest::newRow("typed caption beside the second") << QStringList{"Artist", "Artist"} << QList<int>{2, -1}
                                                         << false;
        // No column is called "Year", so neither row has an item to compare and the texts decide.
        // They are compared with letter case, which is why "year" and "Year" pass in the next
        // case.
        QTest::newRow("same unknown text") << QStringList{"Year", "Year"} << QList<int>{-1, -1} << true;
        QTest::newRow("letter case counts") << QStringList{"year", "Year"} << QList<int>{-1, -1} << false;
        QTest::newRow("different") << QStringList{"Artist", "Title"} << QList<int>{0, 1} << false;
    }

    void duplicateColumns()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, entries);
        QFETCH(bool, refused);
        TSortForm form(nullptr);
        form.SetColumns(ThreeColumns());
        for (int i = 0; i < texts.size(); ++i) {
            form.actAddLevelExecute();
            form.SetRowColumn(i, texts[i], entries[i]);
        }
        const QStringList before = RowTexts(form);
        // Called directly, without exec, so the outcome is read from result(). A refused dialog
        // has not been accepted, and its result is still the one it started with.
        form.btnOKClick();
        QCOMPARE(form.result() == QDialog::Accepted, !refused);
        QCOMPARE(FMessages.size(), refused ? 1 : 0);
        // The rows must be the same after a refusal too, so that the user can correct them.
        QCOMPARE(RowTexts(form), before);
        if (refused) {
            QCOMPARE(FMessages[0].Text, Translate("cSDuplicateColumns"));
            QCOMPARE(FMessages[0].Caption, QString());
            QCOMPARE(FMessages[0].Type, mtWarning);
            QCOMPARE(FMessages[0].Buttons, mbOK);
        }
    }

    // The dialog lists every item but the pictures and shows the current levels; OK
    // applies its rows in order (grouping gone), Cancel keeps what there was.
    void sortCommandAppliesLevelsInOrder()
    {
        TKRVMainForm form;
        auto &view = *form.GridMain->GridMainDBTableView;
        // Waits with the event loop running until the four records are there; the checks below
        // need them loaded.
        QTRY_COMPARE(form.GridMain->ItemCount(), 4);
        QVERIFY(!Action(form, "actSortAsc")->isEnabled());
        // A grouped column counts as a sort level. That enables the quick commands and gives the
        // dialog its first row, "Genre/Ascending".
        view.GroupBy(view.FindItemByFieldName("GenreId")->Name);
        QVERIFY(Action(form, "actSortAsc")->isEnabled());

        QStringList offered;
        QStringList shownRows;
        // Must be set up before the trigger, which does not return while the dialog is open. The
        // callback also has to close the dialog, here through OK.
        WhenModal([&](QDialog &Dialog) {
            auto &sort = static_cast<TSortForm &>(Dialog);
            for (const TSortForm::TColumnEntry &column : sort.Columns())
                offered << view.FindItem(column.ItemName)->FieldName;
            shownRows = RowTexts(sort);
            // Removes the row that came from the grouping. As OK applies just the rows that are
            // left, the view ends up ungrouped.
            sort.TLSort->clear();
            sort.actAddLevelExecute();
            sort.SetRowColumn(0, view.ItemCaption(*view.FindItemByFieldName("Artist")));
            sort.actAddLevelExecute();
            sort.SetRowColumn(1, view.ItemCaption(*view.FindItemByFieldName("ReleaseYear")));
            sort.SetRowOrder(1, QStringLiteral("Descending"));
            sort.actAddLevelExecute();
            // A caption without a column does not keep OK from working; the row yields no level,
            // so two levels come out of three rows.
            sort.SetRowColumn(2, QStringLiteral("No such column"));
            sort.btnOKClick();
        });
        Action(form, "actSort")->trigger();
        QCOMPARE(shownRows, QStringList{"Genre/Ascending"});
        QVERIFY(!offered.contains("ThumbPicture"));
        QVERIFY(offered.contains("ID") && offered.contains("Barcode") && offered.contains("Artist"));
        // One less than the view's items: together with the check on ThumbPicture this shows that
        // nothing else is left out.
        QCOMPARE(offered.size(), int(view.Items().size()) - 1);
        QCOMPARE(Levels(view), (QStringList{"Artist+", "ReleaseYear-"}));
        QVERIFY(!view.Grouped());
        // Alpha comes before Beta, and within an artist the later year goes first: One (1980),
        // Four (1970), Three (2000), Two (1990).
        QCOMPARE(ShownValues(view, "ReleaseName"), (QStringList{"One", "Four", "Three", "Two"}));

        WhenModal([](QDialog &Dialog) {
            auto &sort = static_cast<TSortForm &>(Dialog);
            QCOMPARE(RowTexts(sort), (QStringList{"Artist/Ascending", "Year/Descending"}));
            // Emptying the list before Cancel makes the check worthwhile: had the rows been
            // applied, the view would have lost its levels.
            sort.TLSort->clear();
            sort.btnCancel->click();
        });
        Action(form, "actSort")->trigger();
        QCOMPARE(Levels(view), (QStringList{"Artist+", "ReleaseYear-"}));

        // Rows moved in the dialog give the new order; a typed order text sorts descending.
        WhenModal([](QDialog &Dialog) {
            auto &sort = static_cast<TSortForm &>(Dialog);
            // Moves the year above the artist, so row 1 in the next call is the artist row.
            sort.TLSort->setCurrentItem(sort.TLSort->topLevelItem(1));
            sort.actUpExecute();
            // Neither of the two order texts. Whatever is not the ascending text sorts descending,
            // so the artist level turns from "+" to "-".
            sort.SetRowOrder(1, QStringLiteral("upwards"));
            sort.btnOKClick();
        });
        Action(form, "actSort")->trigger();
        QCOMPARE(Levels(view), (QStringList{"ReleaseYear-", "Artist-"}));
        // The years are all different, so the first level settles the order alone: 2000, 1990,
        // 1980, 1970.
        QCOMPARE(ShownValues(view, "ReleaseName"), (QStringList{"Three", "Two", "One", "Four"}));

        // OK without rows leaves the view unsorted.
        WhenModal([](QDialog &Dialog) {
            auto &sort = static_cast<TSortForm &>(Dialog);
            sort.TLSort->clear();
            sort.btnOKClick();
        });
        Action(form, "actSort")->trigger();
        QVERIFY(Levels(view).isEmpty());
        QVERIFY(!Action(form, "actSortDesc")->isEnabled());
        // Starts with an entry so that the final check also fails if the dialog did not open and
        // the callback did not run.
        QStringList rowsOfUnsorted{"not shown"};
        WhenModal([&rowsOfUnsorted](QDialog &Dialog) {
            rowsOfUnsorted = RowTexts(static_cast<TSortForm &>(Dialog));
            Dialog.reject();
        });
        Action(form, "actSort")->trigger();
        QVERIFY(rowsOfUnsorted.isEmpty());
    }

    // A language may give two columns one caption: of the tracks view's two "Artist" columns,
    // the second one chosen is the one sorted.
    void equalCaptionsKeepTheirItems()
    {
        CurrentView = mvTracks;
        TKRVMainForm form;
        TGridView &view = *form.GridMain->GridMainDBTableViewTracks;
        QTRY_COMPARE(form.GridMain->ItemCount(), 3);
        const QString artist = view.ItemCaption(*view.FindItemByFieldName("Artist"));
        // Gives the release's artist column the same caption as the track's, so from here on the
        // caption no longer identifies one column.
        DataModuleMain->qTracksAll.FieldByName(QStringLiteral("ReleaseArtist"))->SetDisplayLabel(artist);
        QCOMPARE(view.ItemCaption(*view.FindItemByFieldName("ReleaseArtist")), artist);
        WhenModal([&](QDialog &Dialog) {
            auto &sort = static_cast<TSortForm &>(Dialog);
            // Looks for the entry by item name, since the captions are equal. If none matched, -1
            // would remain and the caption would pick the first entry.
            int second = -1;
            for (int i = 0; i < int(sort.Columns().size()); ++i)
                if (sort.Columns()[size_t(i)].ItemName == view.FindItemByFieldName("Artist")->Name)
                    second = i;
            sort.actAddLevelExecute();
            sort.SetRowColumn(0, artist, second);
            sort.btnOKClick();
        });
        Action(form, "actSort")->trigger();
        // Levels gives field names, so it can tell Artist from ReleaseArtist where the captions
        // could not.
        QCOMPARE(Levels(view), QStringList{"Artist+"});
        QCOMPARE(ShownValues(view, "Artist"), (QStringList{"Abe", "Moe", "Zed"}));
    }

    // The quick commands turn every level and keep them; clearing also ungroups. The card
    // views sort as well.
    void quickSortCommands()
    {
        CurrentView = mvThumbs;
        TKRVMainForm form;
        TGridView &thumbs = *form.GridMain->GridMainDBThumbView;
        QTRY_COMPARE(form.GridMain->ItemCount(), 4);
        QVERIFY(!Action(form, "actSortAsc")->isEnabled());
        // Applies an ascending level directly, without the dialog; the quick commands need at
        // least one level before they are enabled.
        ApplySortLevels(thumbs, {{thumbs.FindItemByFieldName("ReleaseYear")->Name, false}});
        QVERIFY(Action(form, "actSortAsc")->isEnabled());
        QVERIFY(Action(form, "actSortDesc")->isEnabled());
        QCOMPARE(ShownValues(thumbs, "ReleaseYear"), (QStringList{"1970", "1980", "1990", "2000"}));
        // Keeps the level's column and changes its direction, so the records come out in reverse.
        Action(form, "actSortDesc")->trigger();
        QCOMPARE(Levels(thumbs), QStringList{"ReleaseYear-"});
        QCOMPARE(ShownValues(thumbs, "ReleaseYear"), (QStringList{"2000", "1990", "1980", "1970"}));
        Action(form, "actClearSorting")->trigger();
        QVERIFY(Levels(thumbs).isEmpty());
        QVERIFY(!Action(form, "actSortAsc")->isEnabled());

        // From here the same actions work on the table view, where grouping adds a level of its
        // own.
        Action(form, "actAlbumTableView")->trigger();
        auto &table = *form.GridMain->GridMainDBTableView;
        table.GroupBy(table.FindItemByFieldName("GenreId")->Name);
        table.SortBy(table.FindItemByFieldName("Artist")->Name, true);
        // Both levels turn, the one from the grouping included, and their order stays: genre
        // first, then artist.
        Action(form, "actSortDesc")->trigger();
        QCOMPARE(Levels(table), (QStringList{"GenreId-", "Artist-"}));
        Action(form, "actSortAsc")->trigger();
        QCOMPARE(Levels(table), (QStringList{"GenreId+", "Artist+"}));
        // Removes the grouping together with the sort levels. Without levels there is nothing to
        // turn, so the quick commands are disabled again.
        Action(form, "actClearSorting")->trigger();
        QVERIFY(!table.Grouped());
        QVERIFY(Levels(table).isEmpty());
        QVERIFY(!Action(form, "actSortDesc")->isEnabled());
        // A click on a column header sorts as well.
        table.SortBy(table.FindItemByFieldName("ReleaseName")->Name, false);
        QVERIFY(Action(form, "actSortDesc")->isEnabled());
    }

    // Checks the commands beside sorting: selecting the four records and clearing the selection
    // again, then opening the column dialog, which has F9 as its shortcut.
    void selectionAndColumnCommands()
    {
        TKRVMainForm form;
        TGridView &view = *form.GridMain->FocusedView();
        QTRY_COMPARE(form.GridMain->ItemCount(), 4);
        Action(form, "actSelectAll")->trigger();
        QCOMPARE(view.SelectedRecords().size(), 4);
        Action(form, "actClearSelection")->trigger();
        QVERIFY(view.SelectedRecords().isEmpty());
        QCOMPARE(Action(form, "actCustomizeColumns")->shortcut(), QKeySequence(Qt::Key_F9));
        // Set by the callback, as a trigger that merely returns does not prove that a dialog came
        // up. The callback also rejects the dialog so that the trigger can return.
        bool opened = false;
        WhenModal([&opened](QDialog &Dialog) {
            opened = true;
            Dialog.reject();
        });
        Action(form, "actCustomizeColumns")->trigger();
        QVERIFY(opened);
    }
};

KRV_TEST_MAIN(TestSorting)
#include "tst_sorting.moc"
