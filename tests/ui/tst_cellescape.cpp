// Escape in a cell edited in place takes back what was typed there, in every window whose
// grid stores each key at once: the options' default values, the dictionaries, the loan
// manager (also grouped) and the release's credits. The field gets its value from before the cell opened;
// a row that was not being edited before leaves edit state, one that was keeps its other
// changes. The window stays open, and what it then stores is read back from the file.
// The other way round, OK or Save clicked while a cell is still open stores what the cell
// shows, in those windows, the track's credits and the main window's filter builder.
// Closed after an edit whose Escape was taken back, every window with editors in place or
// boxes is destroyed without an editor's handler running on an editor being destroyed.

#include "core/db/TDataSetModel.h"
#include "core/dmImages.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "support/TUiTestHelpers.h"
#include "support/TWhenModal.h"
#include "ui/dialogs/frmOptions.h"
#include "ui/editing/frmEditRelease.h"
#include "ui/editing/frmEditTrack.h"
#include "ui/frmRibbonEditor.h"
#include "ui/lists/frmDictionaries.h"
#include "ui/lists/frmLoanManager.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/editors/TClearableComboBox.h"
#include "ui/widgets/editors/TCreditsGrid.h"
#include "ui/widgets/editors/TLookupComboBox.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TFilterBuilderDialog.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridFilterBox.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/ribbon/TRibbonButton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace {

// The first cell under Parent that shows FieldName (a vertical grid shows a field a row, a
// grouped table its rows under their groups).
QModelIndex CellOf(const QAbstractItemModel &Model, const QString &FieldName, const QModelIndex &Parent = {})
{
    for (int row = 0; row < Model.rowCount(Parent); ++row) {
        for (int column = 0; column < Model.columnCount(Parent); ++column)
            if (Model.index(row, column, Parent).data(TDataSetModel::FieldNameRole) == FieldName)
                return Model.index(row, column, Parent);
        const QModelIndex inside = CellOf(Model, FieldName, Model.index(row, 0, Parent));
        if (inside.isValid())
            return inside;
    }
    return {};
}

// The ribbon's button of Action.
QWidget *RibbonButton(const QWidget &Window, const QAction *Action)
{
    for (TRibbonButton *button : Window.findChildren<TRibbonButton *>())
        if (button->defaultAction() == Action && button->isVisibleTo(&Window))
            return button;
    qFatal("no ribbon button of %s", qPrintable(Action->objectName()));
}

// Picks Entry from the combo box's drop-down list with the mouse.
void PickFromList(QComboBox &Combo, const QString &Entry)
{
    const int row = Combo.findText(Entry);
    QVERIFY2(row >= 0, qPrintable(Entry));
    Combo.showPopup();
    QAbstractItemView &list = *Combo.view();
    QTRY_VERIFY(list.isVisible());
    const QModelIndex entry = list.model()->index(row, Combo.modelColumn(), list.rootIndex());
    list.scrollTo(entry);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(entry).center());
    QTRY_VERIFY(!list.isVisible());
    QCOMPARE(Combo.currentText(), Entry);
}

// The same in a dictionary's list, which the cell then shows.
void PickFromList(TValueEditor *Editor, const QString &Entry)
{
    auto *lookup = qobject_cast<TLookupComboBox *>(Editor);
    QVERIFY(lookup);
    PickFromList(*lookup->ComboBox(), Entry);
    QCOMPARE(Editor->DisplayText(), Entry);
}

} // namespace

class TestCellEscape : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;
    QStringList FMessages;

    TDataModuleMain &Module() { return FCollection->Module; }
    QVariant Stored(const QString &Sql) const { return FCollection->Scalar(Sql); }

    // A window with a grid edited in place, the cell to type in and what stores the window.
    struct TGridWindow
    {
        std::unique_ptr<QDialog> Window;
        QAbstractItemView *View = nullptr;
        QModelIndex Cell;
        TDataSet *DataSet = nullptr;
        QString Field;     // the field of the cell
        QString Other;     // another field of its row, changed before the cell opens
        QVariant OtherValue;
        QString Table; // where the row is stored
        std::function<void()> Store;
        QWidget *OK = nullptr; // the button that stores and closes
    };

    TGridWindow Open(const QString &Name)
    {
        TGridWindow open;
        if (Name == QLatin1String("default values")) {
            auto options = std::make_unique<TOptionsForm>();
            options->LayoutControlGroup->setCurrentWidget(options->tsDefaultValues);
            open.View = options->vgDefaultValues;
            open.Store = [form = options.get()] { form->btnOK->click(); };
            open.OK = options->btnOK;
            open.Window = std::move(options);
            open.DataSet = &Module().qDefaultValues;
            open.Field = QStringLiteral("Currency");
            open.Other = QStringLiteral("PurchaseStore");
            open.OtherValue = QStringLiteral("Shop");
            open.Table = QStringLiteral("DefaultValues");
        } else if (Name == QLatin1String("dictionaries")) {
            auto dictionaries = std::make_unique<TDictionaryForm>(nullptr);
            dictionaries->SetActiveLevel(dlGenres);
            dictionaries->SetSingleDictionary(true);
            open.View = dictionaries->ActiveView()->ItemView();
            open.Store = [form = dictionaries.get()] { form->btnOK->click(); };
            open.OK = dictionaries->btnOK;
            open.Window = std::move(dictionaries);
            open.DataSet = &Module().qGenres;
            open.Field = QStringLiteral("Genre");
            open.Table = QStringLiteral("Genres");
        } else if (Name.startsWith(QLatin1String("loan manager"))) {
            auto manager = std::make_unique<TLoanManagerForm>(nullptr);
            if (Name.endsWith(QLatin1String("grouped by friend")))
                manager->GridDBTableView->GroupBy(manager->GridDBTableView->Name() + QStringLiteral("FriendID"));
            open.View = manager->GridDBTableView->ItemView();
            open.Store = [form = manager.get()] {
                form->UpdateActions(); // nothing left to save closes without a question
                form->IsModified() ? form->actSaveAndClose->trigger() : form->reject();
            };
            open.OK = RibbonButton(*manager, manager->actSaveAndClose);
            open.Window = std::move(manager);
            open.DataSet = &Module().qLoans;
            open.Field = QStringLiteral("Description");
            open.Other = QStringLiteral("DueDate");
            open.OtherValue = QStringLiteral("2026-12-17");
            open.Table = QStringLiteral("Loans");
        } else if (Name == QLatin1String("filter builder")) {
            TFilterCriterion criterion;
            criterion.ItemName = criterion.FieldName = QStringLiteral("DatePurchased");
            criterion.Operator = TFilterOperator::Equal;
            criterion.Value = QDate(2024, 2, 29);
            const TFilterField field{criterion.ItemName, criterion.FieldName, QStringLiteral("Date purchased"),
                                     TFilterValueKind::Ordered, nullptr, ftDate};
            auto builder = std::make_unique<TFilterBuilderDialog>(
                TFilterNode::Group(TFilterGroupKind::And, {TFilterNode::Leaf(criterion)}), std::vector{field});
            open.View = builder->Tree();
            open.OK = builder->findChild<QPushButton *>(QStringLiteral("btnOK"));
            open.Window = std::move(builder);
            open.Field = criterion.FieldName;
            open.Cell = open.View->model()->index(0, 2, open.View->model()->index(0, 0)); // the value column
            return open;
        } else if (Name.startsWith(QLatin1String("track"))) { // its credits, or its editor's boxes
            auto editor = std::make_unique<TEditTrackForm>(nullptr);
            editor->BindDataSource(&Module().dsTracksDetail);
            if (Name == QLatin1String("track credits"))
                editor->pcMain->setCurrentIndex(editor->pcMain->count() - 1);
            open.View = editor->GridMusicians;
            open.OK = RibbonButton(*editor, editor->actSave);
            open.Window = std::move(editor);
            open.DataSet = &Module().qMusiciansPerTrack;
            open.Field = QStringLiteral("Musician");
            open.Table = QStringLiteral("Musicians");
        } else { // the release's credits, or its editor's boxes
            auto editor = std::make_unique<TReleaseEditForm>(nullptr);
            if (Name == QLatin1String("credits"))
                editor->LayoutControlGroup_Root->setCurrentWidget(editor->findChild<QWidget *>(QStringLiteral("tsCredits")));
            open.View = editor->GridMusicians;
            open.Store = [form = editor.get()] {
                form->UpdateActions(); // nothing left to save closes without a question
                form->IsModified() ? form->actSaveAndClose->trigger() : form->reject();
            };
            open.OK = RibbonButton(*editor, editor->actSaveAndClose);
            open.Window = std::move(editor);
            open.DataSet = &Module().qMusiciansPerRelease;
            open.Field = QStringLiteral("Musician");
            open.Other = QStringLiteral("InstrumentId");
            open.OtherValue = 2;
            open.Table = QStringLiteral("Musicians");
        }
        open.Cell = CellOf(*open.View->model(), open.Field);
        return open;
    }

    // Advanced search, Add condition, Field picked, Entry picked or typed in its value cell, OK:
    // the filter bar reads the condition and the view shows the releases of that value.
    void BuilderTakesTheOpenCell(const QString &Field, const QString &Entry, bool Picked)
    {
        Module().ExecSQL(QStringLiteral("UPDATE Releases SET MediaTypeId = 2 WHERE ID = 1;"
                                        "INSERT INTO Releases (ID, Artist, ReleaseName, MediaTypeId) VALUES"
                                        " (2, 'B', 'Second', 1), (3, 'C', 'Third', 2)"));
        DBPath = FCollection->Path();
        CurrentView = mvAlbumTable;
        TKRVMainForm form;
        form.show();
        TGridView &view = *form.GridMain->FocusedView();
        QTRY_COMPARE(view.Rows().rowCount(), 3);
        int matching = 0;
        for (int row = 0; row < view.DataSet()->RowCount(); ++row)
            matching += view.Display().RowText(row, view.Display().ColumnOf(Field)) == Entry;
        QVERIFY(matching > 0 && matching < 3);
        QString caption;
        bool ran = false;
        WhenModal([&](QDialog &Dialog) {
            auto &builder = static_cast<TFilterBuilderDialog &>(Dialog);
            QVERIFY(QTest::qWaitForWindowActive(&builder));
            const TFilterField *field = builder.FindField(view.Name() + Field);
            QVERIFY(field);
            caption = field->Caption;
            for (QPushButton *button : builder.findChildren<QPushButton *>())
                if (button->text() == QLatin1String("Add &condition"))
                    QTest::mouseClick(button, Qt::LeftButton);
            QTreeWidget &tree = *builder.Tree();
            QCOMPARE(tree.currentItem()->parent(), tree.topLevelItem(0));
            const QModelIndex fieldCell = tree.currentIndex().siblingAtColumn(0);
            tree.setFocus();
            tree.setCurrentIndex(fieldCell);
            tree.edit(fieldCell);
            auto *fields = qobject_cast<QComboBox *>(tree.indexWidget(fieldCell));
            QVERIFY(fields);
            PickFromList(*fields, caption);
            const QModelIndex value = fieldCell.siblingAtColumn(2);
            tree.setCurrentIndex(value); // as a click on the value cell
            tree.edit(value);
            auto *editor = qobject_cast<TValueEditor *>(tree.indexWidget(value));
            QVERIFY(editor);
            if (Picked)
                PickFromList(editor, Entry);
            else
                QTest::keyClicks(QApplication::focusWidget(), Entry);
            QTest::mouseClick(builder.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
            ran = true;
        });
        form.Commands->Action(QStringLiteral("actAdvancedSearch"))->trigger();
        QVERIFY(ran);
        QCOMPARE(view.findChild<TGridFilterBox *>()->Text(), QStringLiteral("(%1 = %2)").arg(caption, Entry));
        QCOMPARE(view.Rows().rowCount(), matching);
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

    void init()
    {
        FMessages.clear();
        FCollection.reset();
        FCollection = std::make_unique<krvtest::TNewCollection>();
        Module().ExecSQL(QStringLiteral("INSERT INTO Releases (ID, Artist, ReleaseName) VALUES (1, 'A', 'First')"));
        Module().ExecSQL(QStringLiteral("INSERT INTO Friends (ID, Name) VALUES (1, 'Pat')"));
        Module().ExecSQL(QStringLiteral("INSERT INTO Loans (ID, FriendID, ReleaseId, Description) VALUES (1, 1, 1, 'open')"));
        Module().ExecSQL(QStringLiteral("INSERT INTO Musicians (ID, ReleaseId, Musician) VALUES (1, 1, 'Ann')"));
        Module().ExecSQL(QStringLiteral("INSERT INTO Tracks (ID, ReleaseId, TrackNo, TrackTitle) VALUES (1, 1, 1, 'One')"));
        Module().ExecSQL(QStringLiteral("INSERT INTO Musicians (ID, TrackId, Musician) VALUES (2, 1, 'Cy')"));
        for (TDataSet *each : {&Module().qReleasesMain, &Module().qLoans, &Module().qMusiciansPerRelease, &Module().qFriends})
            each->Active() ? each->Refresh() : each->Open();
        QVERIFY(Module().qReleasesMain.LocateKey(1));
    }

    void cleanup()
    {
        QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join(u'\n')));
        FCollection.reset();
    }

    void cleanupTestCase()
    {
        FreeDataModuleImages();
        FinalizeGlobals();
    }

    void escapeTakesBackTheTypedText_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("rowEditedBefore");
        for (const char *window :
             {"default values", "dictionaries", "loan manager", "loan manager grouped by friend", "credits"})
            for (const bool edited : {false, true})
                if (!edited || qstrcmp(window, "dictionaries") != 0) // a genre has no other field to edit
                    QTest::addRow("%s, %s", window, edited ? "row edited before" : "row unedited")
                        << QString::fromLatin1(window) << edited;
    }

    void escapeTakesBackTheTypedText()
    {
        QFETCH(QString, window);
        QFETCH(bool, rowEditedBefore);
        TGridWindow open = Open(window);
        QVERIFY(open.Cell.isValid());
        open.Window->show();
        open.Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(open.Window.get()));
        open.View->setFocus();
        open.View->setCurrentIndex(open.Cell); // the data set follows to the cell's row
        const QString stored = QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3")
                                   .arg("%1", open.Table, open.DataSet->KeyField()->AsString());
        const QVariant before = Stored(stored.arg(open.Field));
        QVERIFY(!before.toString().isEmpty());
        if (rowEditedBefore) {
            open.DataSet->Edit();
            open.DataSet->FieldByName(open.Other)->SetValue(open.OtherValue);
        }

        if (!open.View->viewport()->findChild<TValueEditor *>()) // unless the focus opened it
            open.View->edit(open.Cell);
        QWidget *input = QApplication::focusWidget();
        QVERIFY(input && qobject_cast<TValueEditor *>(input->parentWidget()));
        QTest::keyClicks(input, QStringLiteral("ABC"));
        QCOMPARE(open.DataSet->FieldByName(open.Field)->Value().toString(), QStringLiteral("ABC")); // typed over
        QTest::keyClick(input, Qt::Key_Escape);

        QVERIFY(open.Window->isVisible()); // Escape closed the cell, not the window
        QTRY_VERIFY(open.View->viewport()->findChildren<TValueEditor *>().isEmpty()); // released later
        QCOMPARE(open.DataSet->FieldByName(open.Field)->Value(), before);
        QCOMPARE(open.DataSet->IsEditing(), rowEditedBefore);
        QCOMPARE(open.Cell.data(Qt::DisplayRole).toString(), before.toString());
        if (auto *ribbonWindow = qobject_cast<TRibbonEditorForm *>(open.Window.get())) {
            // Save and Cancel stand as before the cell opened.
            ribbonWindow->UpdateActions();
            for (const char *action : {"actSaveAndClose", "actCancel"})
                QCOMPARE(ribbonWindow->findChild<QAction *>(QLatin1String(action))->isEnabled(), rowEditedBefore);
        }
        open.Store();
        QVERIFY(!open.Window->isVisible());
        QCOMPARE(Stored(stored.arg(open.Field)), before);
        if (rowEditedBefore)
            QCOMPARE(Stored(stored.arg(open.Other)).toString(), open.OtherValue.toString());
    }

    // A value typed or picked in a cell, then at once a click on OK or Save (no Return, no
    // move to another cell): what the cell shows is stored.
    void okStoresTheOpenCell_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field"); // the cell's field; empty: the window's own
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("picked"); // from the cell's list, else typed
        QTest::newRow("filter builder, picked") << "filter builder" << "MediaTypeId" << "Vinyl" << true;
        QTest::newRow("filter builder, typed") << "filter builder" << "Artist" << "C" << false;
        QTest::newRow("default values, typed") << "default values" << "" << "EUR" << false;
        QTest::newRow("dictionaries, typed") << "dictionaries" << "" << "Zydeco" << false;
        QTest::newRow("loan manager, typed") << "loan manager" << "" << "lent at the door" << false;
        QTest::newRow("loan manager, picked") << "loan manager" << "FriendID" << "Sam" << true;
        QTest::newRow("credits, typed") << "credits" << "" << "Bo" << false;
        QTest::newRow("credits, picked") << "credits" << "InstrumentId" << "Marimba" << true;
        QTest::newRow("track credits, typed") << "track credits" << "" << "Di" << false;
    }

    void okStoresTheOpenCell()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, entry);
        QFETCH(bool, picked);
        if (window == QLatin1String("filter builder"))
            return BuilderTakesTheOpenCell(field, entry, picked);
        Module().ExecSQL(QStringLiteral("INSERT INTO Friends (ID, Name) VALUES (2, 'Sam')"));
        Module().qFriends.Refresh();
        TGridWindow open = Open(window);
        if (!field.isEmpty()) {
            open.Field = field;
            open.Cell = CellOf(*open.View->model(), field);
        }
        QVERIFY(open.Cell.isValid());
        open.Window->show();
        open.Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(open.Window.get()));
        open.View->setFocus();
        open.View->setCurrentIndex(open.Cell);
        const QString stored = QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3")
                                   .arg(open.Field, open.Table, open.DataSet->KeyField()->AsString());

        if (!open.View->indexWidget(open.Cell)) // unless the focus opened it
            open.View->edit(open.Cell);
        auto *editor = qobject_cast<TValueEditor *>(open.View->indexWidget(open.Cell));
        QVERIFY(editor);
        if (picked) {
            PickFromList(editor, entry);
        } else {
            QWidget *input = QApplication::focusWidget();
            QVERIFY(input && input->parentWidget() == editor);
            QTest::keyClicks(input, entry);
        }
        const QVariant shown = editor->Value();
        QTRY_VERIFY(open.OK->isEnabled()); // a ribbon's Save follows the change while idle
        QTest::mouseClick(open.OK, Qt::LeftButton);

        QTRY_VERIFY(!open.Window->isVisible());
        QCOMPARE(Stored(stored).toString(), shown.toString());
        if (!picked)
            QCOMPARE(shown.toString(), entry);
    }

    // en_GB; a cell opened with a double click (or a box clicked into), Ctrl+A, the text typed,
    // Tab, Escape: a window that asks to save gets Cancel from the real message box, which takes
    // the focus and gives it back; then the window's own button closes it, and the window is
    // destroyed at once, as on the stack of the command that ran it, while the focus may still
    // be in an editor of it. Under the sanitizer build a handler run on an editor being
    // destroyed is reported. What the window stored is read back.
    void closingAfterAnEscapeTakenBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field"); // the cell's field, or the box's of edt + field
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asks"); // Escape asks to save, and the window stays for its button
        QTest::addColumn<QString>("query"); // the stored value after the close; empty: none
        QTest::addColumn<QString>("stored");
        const auto row = [](const char *Name, const char *Window, const char *Field, const char *Typed, bool Asks,
                            const char *Query, const char *Stored) {
            QTest::newRow(Name) << QString::fromLatin1(Window) << QString::fromLatin1(Field)
                                << QString::fromLatin1(Typed) << Asks << QString::fromLatin1(Query)
                                << QString::fromLatin1(Stored);
        };
        row("loan manager, due date", "loan manager", "DueDate", "1/12/26", true,
            "SELECT DueDate FROM Loans WHERE ID = 1", "2026-12-01");
        row("loan manager grouped, due date", "loan manager grouped by friend", "DueDate", "1/12/26", true,
            "SELECT DueDate FROM Loans WHERE ID = 1", "2026-12-01");
        row("release credits", "credits", "Musician", "Bo", true, "SELECT Musician FROM Musicians WHERE ID = 1", "Bo");
        row("track credits", "track credits", "Musician", "Di", true, "SELECT Musician FROM Musicians WHERE ID = 2",
            "Di");
        row("release editor, date purchased", "release editor", "DatePurchased", "1/12/26", true,
            "SELECT DatePurchased FROM Releases WHERE ID = 1", "2026-12-01");
        row("release editor, price", "release editor", "Price", "77", true, "SELECT Price FROM Releases WHERE ID = 1",
            "77");
        row("track editor, length", "track editor", "TrackLength", "3:25", true,
            "SELECT CAST(round(TrackLength * 86400) AS INTEGER) FROM Tracks WHERE ID = 1", "205");
        // no question: Escape closes the window, keeping nothing, or the cell Tab opened, and OK
        // stores what was typed
        row("dictionaries", "dictionaries", "Genre", "Zydeco", false,
            "SELECT count(*) FROM Genres WHERE Genre = 'Zydeco'", "0");
        row("default values", "default values", "Quantity", "3", false, "SELECT Quantity FROM DefaultValues", "3");
        row("filter builder", "filter builder", "DatePurchased", "1/12/26", false, "", "");
    }

    void closingAfterAnEscapeTakenBack()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, asks);
        QFETCH(QString, query);
        QFETCH(QString, stored);
        const QLocale locale;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(locale); });
        const bool inBox = window.endsWith(QLatin1String("editor"));
        TGridWindow open = Open(window);
        QDialog &dialog = *open.Window;
        int asked = -1;
        WhenModal([&](QDialog &) {
            const auto drive = [&] {
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                QWidget *input = nullptr;
                if (inBox) {
                    auto *box = dialog.findChild<TValueEditor *>(QStringLiteral("edt") + field);
                    QVERIFY(box);
                    ShowPageOf(dialog, box);
                    input = box->focusProxy();
                    QTest::mouseClick(input, Qt::LeftButton);
                } else {
                    const QModelIndex cell = open.Field == field ? open.Cell : CellOf(*open.View->model(), field);
                    QVERIFY(cell.isValid());
                    open.View->scrollTo(cell);
                    QTest::mouseDClick(open.View->viewport(), Qt::LeftButton, {}, open.View->visualRect(cell).center());
                    if (!open.View->indexWidget(cell)) // a click on the current cell opens it already
                        open.View->edit(cell);
                    QVERIFY(open.View->indexWidget(cell));
                    input = open.View->indexWidget(cell)->focusProxy();
                }
                QTRY_VERIFY(input->hasFocus());
                QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(input, typed);
                QTest::keyClick(input, Qt::Key_Tab);
                asked = AnsweringCancel([&] {
                    QWidget *focused = QApplication::focusWidget();
                    QTest::keyClick(focused ? focused : &dialog, Qt::Key_Escape);
                });
                if (dialog.isVisible()) {
                    QTRY_VERIFY(open.OK->isEnabled()); // a ribbon's Save follows the change while idle
                    QTest::mouseClick(open.OK, Qt::LeftButton);
                }
            };
            drive();
            if (dialog.isVisible()) // a failed step must not leave the test waiting
                dialog.done(QDialog::Rejected);
        });
        dialog.exec();
        open.Window.reset(); // at once, the focus maybe still inside
        QCOMPARE(asked, asks ? 1 : 0);
        if (!query.isEmpty())
            QCOMPARE(Stored(query).toString(), stored);
    }

    // Typed in place, a grouped row keeps its editor while its groups stay, and goes under
    // its new group when the group's own column changes.
    void groupedRowsFollowTheirGroupValue()
    {
        Module().ExecSQL(QStringLiteral("INSERT INTO Friends (ID, Name) VALUES (2, 'Sam')"));
        Module().qFriends.Refresh();
        TGridWindow open = Open(QStringLiteral("loan manager grouped by friend"));
        open.Window->show();
        QAbstractItemModel &model = *open.View->model();
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(model.index(0, 0).data().toString().contains(QStringLiteral("Pat")));

        QVERIFY(model.setData(CellOf(model, QStringLiteral("Description")), QStringLiteral("typed")));
        QVERIFY(model.index(0, 0).data().toString().contains(QStringLiteral("Pat")));
        QVERIFY(model.setData(CellOf(model, QStringLiteral("FriendID")), 2));
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(model.index(0, 0).data().toString().contains(QStringLiteral("Sam")));
        QCOMPARE(CellOf(model, QStringLiteral("Description")).data().toString(), QStringLiteral("typed"));
        open.Store();
        QCOMPARE(Stored(QStringLiteral("SELECT FriendID || Description FROM Loans WHERE ID = 1")).toString(),
                 QStringLiteral("2typed"));
    }
};

KRV_TEST_MAIN(TestCellEscape)
#include "tst_cellescape.moc"
