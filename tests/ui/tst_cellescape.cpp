// Escape in a cell edited in place takes back what was typed there, in every window whose
// grid stores each key at once: the options' default values, the dictionaries, the loan
// manager (also grouped) and the release's credits. The field gets its value from before the cell opened;
// a row that was not being edited before leaves edit state, one that was keeps its other
// changes. The window stays open, and what it then stores is read back from the file.

#include "core/db/TDataSetModel.h"
#include "core/dmImages.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "ui/dialogs/frmOptions.h"
#include "ui/editing/frmEditRelease.h"
#include "ui/frmRibbonEditor.h"
#include "ui/lists/frmDictionaries.h"
#include "ui/lists/frmLoanManager.h"
#include "ui/widgets/editors/TCreditsGrid.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridTableView.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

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
    };

    TGridWindow Open(const QString &Name)
    {
        TGridWindow open;
        if (Name == QLatin1String("default values")) {
            auto options = std::make_unique<TOptionsForm>();
            options->LayoutControlGroup->setCurrentWidget(options->tsDefaultValues);
            open.View = options->vgDefaultValues;
            open.Store = [form = options.get()] { form->btnOK->click(); };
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
            open.Window = std::move(manager);
            open.DataSet = &Module().qLoans;
            open.Field = QStringLiteral("Description");
            open.Other = QStringLiteral("DueDate");
            open.OtherValue = QStringLiteral("2026-12-17");
            open.Table = QStringLiteral("Loans");
        } else {
            auto editor = std::make_unique<TReleaseEditForm>(nullptr);
            editor->LayoutControlGroup_Root->setCurrentWidget(editor->findChild<QWidget *>(QStringLiteral("tsCredits")));
            open.View = editor->GridMusicians;
            open.Store = [form = editor.get()] {
                form->UpdateActions(); // nothing left to save closes without a question
                form->IsModified() ? form->actSaveAndClose->trigger() : form->reject();
            };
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
