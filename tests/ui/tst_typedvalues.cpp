// What the user types into the bound boxes of the release and track editors is what is stored:
// each kind of box (date, price, number, track length, one-line text, memo), empty and holding
// a value, under two locales, typed into as the first change of an unmodified record (the
// first key is the one that puts the record into edit state), saved and read back from the
// file. A text a box cannot read changes nothing, whatever readable text it passed through on
// the way, in every window that takes typed values: the editors, multi-edit, the loan dialog,
// the loan manager's cells, the default values and the filter builder, under every locale the
// README names. The dialogs that start with no value (multi-edit, the loan dialog, the filter
// builder) keep such a text, however the box is left, and their OK refuses it.

#include "core/dmImages.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TNewCollection.h"
#include "support/TUiTestHelpers.h"
#include "support/TestEnvironment.h"
#include "ui/editing/frmEditRelease.h"
#include "ui/editing/frmEditTrack.h"
#include "ui/editing/frmMultiEdit.h"
#include "ui/lists/frmAddLoan.h"
#include "ui/lists/frmLoanManager.h"
#include "ui/dialogs/frmOptions.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TFilterBuilderDialog.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace {

// Shows the tab page that holds Box, in every tab widget around it.
void ShowTabOf(QWidget *Box)
{
    for (QWidget *page = Box; page->parentWidget() && page->parentWidget()->parentWidget(); page = page->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget()); tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
}

// The text the box shows, whatever its kind.
QString ShownText(QWidget *Input)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(Input))
        return memo->toPlainText();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(Input))
        return spin->text();
    return qobject_cast<QLineEdit *>(Input)->text();
}

// How the text is typed into a box that has the focus.
enum class THow {
    Over,     // what the box holds is selected (Ctrl+A) and typed over
    Emptied,  // selected, erased with Backspace, then typed
    Inserted, // typed in before the last three characters (a price's cents)
};

void TypeInFocused(QWidget *Input, THow How, const QString &Text)
{
    if (How == THow::Inserted) {
        QTest::keyClick(Input, Qt::Key_End);
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(Input, Qt::Key_Left);
    } else {
        QTest::keyClick(Input, Qt::Key_A, Qt::ControlModifier);
    }
    if (How == THow::Emptied)
        QTest::keyClick(Input, Qt::Key_Backspace);
    QTest::keyClicks(Input, Text);
}

// Types Text into the box named BoxName of Window as the user does: the box gets the focus,
// and the text is typed as How says. Returns the widget typed into.
QWidget *TypeInto(QWidget &Window, const QString &BoxName, const QString &Text, THow How = THow::Over)
{
    auto *box = Window.findChild<TValueEditor *>(BoxName);
    if (!box)
        qFatal("no box %s", qPrintable(BoxName));
    ShowTabOf(box);
    QWidget *input = box->focusProxy();
    input->setFocus();
    TypeInFocused(input, How, Text);
    return input;
}

// The value a row expects when what was typed must change nothing.
const QVariant Unchanged = QStringLiteral("(unchanged)");
// What a row of a dialog that starts with no value expects of a text it cannot read: OK (or
// Enter) says so naming the field, the dialog stays open with the text, and nothing is stored.
const QVariant Refused = QStringLiteral("(refused)");

// The day Month-Day of the year a two-digit year TwoDigits stands for today: the last year
// ending so, at most 20 years from now.
QVariant NearDate(int TwoDigits, int Month, int Day)
{
    int year = QDate::currentDate().year() + 20;
    while (year % 100 != TwoDigits)
        --year;
    return QDate(year, Month, Day).toString(Qt::ISODate);
}

// How a dialog is closed after the typing.
enum class TFinish {
    Enter, // Enter in the box
    OK,    // a click on OK, the box still having the focus
    TabOK, // Tab out of the box, then a click on OK
};

// Stored is the value Expected: a number within rounding, anything else by its text.
bool SameStored(const QVariant &Stored, const QVariant &Expected)
{
    if (Expected.typeId() == QMetaType::Double)
        return qFuzzyCompare(Stored.toDouble(), Expected.toDouble());
    return Stored.toString() == Expected.toString();
}

} // namespace

class TestTypedValues : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;
    QStringList FMessages;
    qint64 FHolding = 0;
    qint64 FEmpty = 0;

    TDataModuleMain &Module() { return FCollection->Module; }
    QVariant Stored(const QString &Sql) const { return FCollection->Scalar(Sql); }

    // Rows of the typing tests: locale, box, its field, typed text and the stored value, for
    // a record whose field is empty and for one holding a value (typed over).
    using TTypingRow = std::tuple<const char *, const char *, const char *, const char *, QVariant>;
    static void TypingRows(const QList<TTypingRow> &Rows, const QStringList &Sources = {QString()})
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("holding");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        for (const QString &source : Sources)
            for (const auto &[locale, box, field, typed, stored] : Rows)
                for (const bool holding : {false, true})
                    QTest::addRow("%s %s %s%s", locale, box, holding ? "holding a value" : "empty",
                                  qPrintable(source.isEmpty() ? source : QStringLiteral(", ") + source))
                        << QString::fromLatin1(locale) << holding << source << QString::fromLatin1(box)
                        << QString::fromLatin1(field) << QString::fromUtf8(typed) << stored;
    }

    // The release editor on the record with the value or the empty one.
    std::unique_ptr<TReleaseEditForm> OpenReleaseEditor(bool Holding)
    {
        if (!Module().qReleasesMain.LocateKey(Holding ? FHolding : FEmpty))
            return nullptr;
        auto editor = std::make_unique<TReleaseEditForm>(nullptr);
        editor->show();
        return QTest::qWaitForWindowActive(editor.get()) ? std::move(editor) : nullptr;
    }

    QVariant StoredRelease(const QString &Field, bool Holding) const
    {
        return Stored(QStringLiteral("SELECT %1 FROM Releases WHERE ID = %2").arg(Field).arg(Holding ? FHolding : FEmpty));
    }


    // The rows of typedEndsStoredOrUnchanged: locale, window, field, how and what is typed,
    // and the value stored for the holding record (Unchanged: the one it had).
    using TEndingRow = std::tuple<const char *, const char *, const char *, THow, const char *, QVariant>;
    static void EndingRows(const QList<TEndingRow> &Rows)
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        static const char *const hows[] = {"over", "emptied then", "inserted"};
        for (const auto &[locale, window, field, how, typed, stored] : Rows)
            QTest::addRow("%s %s %s %s '%s'", locale, window, field, hows[int(how)], typed)
                << QString::fromLatin1(locale) << QString::fromLatin1(window) << QString::fromLatin1(field) << int(how)
                << QString::fromUtf8(typed) << stored;
    }

    // The release editor on the holding release: types into the box, leaves it with Tab
    // (which shows the kept value again when the text did not read) and saves.
    void TypeInReleaseEditor(const QString &Box, THow How, const QString &Typed, bool Reads)
    {
        const std::unique_ptr<TReleaseEditForm> editor = OpenReleaseEditor(true);
        QVERIFY(editor);
        const QString shownBefore = ShownText(editor->findChild<TValueEditor *>(Box)->focusProxy());
        QWidget *input = TypeInto(*editor, Box, Typed, How);
        QTest::keyClick(input, Qt::Key_Tab);
        QVERIFY(!input->hasFocus());
        if (!Reads)
            QCOMPARE(ShownText(input), shownBefore);
        editor->UpdateActions();
        if (editor->IsModified())
            editor->actSaveAndClose->trigger();
        else
            editor->reject();
        QVERIFY(!editor->isVisible());
    }

    // The track editor on the holding track of the release's tracks.
    void TypeInTrackEditor(const QString &Box, THow How, const QString &Typed)
    {
        QVERIFY(Module().qReleasesMain.LocateKey(FHolding));
        Module().qTracksDetail.Refresh();
        QVERIFY(Module().qTracksDetail.Locate(QStringLiteral("TrackTitle"), QStringLiteral("Holding")));
        TEditTrackForm editor(nullptr);
        editor.BindDataSource(&Module().dsTracksDetail);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QTest::keyClick(TypeInto(editor, Box, Typed, How), Qt::Key_Tab);
        editor.UpdateActions();
        editor.IsModified() ? editor.actSave->trigger() : editor.reject();
        QVERIFY(!editor.isVisible());
    }

    // The invalid-value message for Typed in the field labelled Label was shown, once.
    void ExpectRefusal(const QString &Typed, const QString &Label)
    {
        QCOMPARE(FMessages, QStringList{QStringLiteral("\"%1\" is not a valid value for the field \"%2\".").arg(Typed, Label)});
        FMessages.clear();
    }

    // Closes Dialog as Finish says, Input having the focus; returns whether it stayed open, and
    // the text Input shows then.
    static std::pair<bool, QString> Finish(QDialog &Dialog, QWidget *Input, QPushButton *OK, TFinish Finish)
    {
        if (Finish == TFinish::Enter) {
            QTest::keyClick(Input, Qt::Key_Return);
        } else {
            if (Finish == TFinish::TabOK) {
                QTest::keyClick(Input, Qt::Key_Tab);
                if (Input->hasFocus())
                    return {true, QStringLiteral("(Tab did not leave the box)")};
            }
            QTest::mouseClick(OK, Qt::LeftButton);
        }
        QApplication::processEvents();
        return {Dialog.isVisible(), ShownText(Input)};
    }

    // Multi-edit on both releases, closed as Finish says. A text the box cannot read keeps the
    // dialog open with the box's text and a message; Cancel then closes it.
    void TypeInMultiEdit(const QString &Field, THow How, const QString &Typed, TFinish Closing, bool Reads)
    {
        DBPath = FCollection->Path();
        CurrentView = mvAlbumTable;
        TKRVMainForm main;
        TGridView &grid = *main.GridMain->FocusedView();
        QTRY_VERIFY(main.GridMain->ItemCount() > 0);
        SelectRecords(grid, QStringLiteral("ReleaseName"), {QStringLiteral("Holding"), QStringLiteral("Empty")});
        std::pair<bool, QString> after;
        WhenModal([&](QDialog &Dialog) {
            auto &form = static_cast<TMultiEditForm &>(Dialog);
            form.cbField->setCurrentIndex(form.cbField->findData(Field));
            // shown once the loop runs
            QVERIFY(QTest::qWaitFor([&] { return form.FValueEditor->isVisible(); }));
            QWidget *input = form.FValueEditor->focusProxy();
            input->setFocus();
            TypeInFocused(input, How, Typed);
            after = Finish(form, input, form.btnOK, Closing);
            if (after.first)
                form.btnCancel->click();
        });
        main.Commands->Action(QStringLiteral("actMultiEdit"))->trigger();
        QCOMPARE(after.first, !Reads);
        if (Reads)
            return;
        QCOMPARE(after.second, Typed);
        ExpectRefusal(Typed, Module().qReleasesMain.FieldByName(Field)->DisplayLabel());
    }

    // The loan dialog lending the holding release, its loan date set before the typing unless
    // that is the box typed into. A text a box cannot read keeps the dialog open with the text
    // and a message; Cancel then closes it.
    void TypeInLoanDialog(const QString &Field, THow How, const QString &Typed, TFinish Closing, bool Reads)
    {
        TAddLoanForm form(nullptr);
        form.AddRelease(int(FHolding), QStringLiteral("A - Holding"));
        form.cbLoanTo->SetValue(1);
        if (Field != QLatin1String("LoanDate"))
            form.edtLoanDate->SetValue(QDate(2024, 2, 1));
        Module().ExecSQL(QStringLiteral("DELETE FROM Loans"));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWidget *input = TypeInto(form, QStringLiteral("edt") + Field, Typed, How);
        const auto [open, text] = Finish(form, input, form.btnOK, Closing);
        QCOMPARE(open, !Reads);
        if (Reads)
            return;
        QCOMPARE(text, Typed);
        ExpectRefusal(Typed, Module().qLoans.FieldDef(Field).DisplayLabel());
        form.reject();
    }

    // Opens the editor of Cell in Cells, as a click on it would, and types Typed into it.
    void TypeInCell(QAbstractItemView &Cells, const QModelIndex &Cell, THow How, const QString &Typed)
    {
        QVERIFY(Cell.isValid());
        Cells.setFocus();
        Cells.setCurrentIndex(Cell);
        if (!Cells.viewport()->findChild<TValueEditor *>())
            Cells.edit(Cell);
        QWidget *input = QApplication::focusWidget();
        QVERIFY(input && qobject_cast<TValueEditor *>(input->parentWidget()));
        TypeInFocused(input, How, Typed);
    }

    // The options' default value of Field, typed into its cell, then OK.
    void TypeInDefaultValues(const QString &Field, THow How, const QString &Typed)
    {
        TOptionsForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.LayoutControlGroup->setCurrentWidget(form.tsDefaultValues);
        QTableView &cells = *form.vgDefaultValues;
        QModelIndex cell;
        for (int row = 0; row < cells.model()->rowCount() && !cell.isValid(); ++row)
            if (cells.model()->index(row, 0).data(TDataSetModel::FieldNameRole) == Field)
                cell = cells.model()->index(row, 0);
        TypeInCell(cells, cell, How, Typed);
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }

    // The loan manager's due date cell of the loan, left with Tab, then Save and close.
    void TypeInLoanManager(THow How, const QString &Typed)
    {
        TLoanManagerForm form(nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QAbstractItemView &cells = *form.GridDBTableView->ItemView();
        QModelIndex cell;
        for (int row = 0; row < cells.model()->rowCount() && !cell.isValid(); ++row)
            for (int each = 0; each < cells.model()->columnCount(); ++each)
                if (cells.model()->index(row, each).data(TDataSetModel::FieldNameRole) == QStringLiteral("DueDate"))
                    cell = cells.model()->index(row, each);
        TypeInCell(cells, cell, How, Typed);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        form.UpdateActions();
        form.IsModified() ? form.actSaveAndClose->trigger() : form.reject();
        QVERIFY(!form.isVisible());
    }

    // The filter builder's value of a condition on Field (holding the date purchased of the
    // holding release, or none), closed as Finish says (Enter closes the cell, then OK); the
    // value the builder gives back. A text the cell cannot read keeps the dialog open with the
    // text and a message; Cancel then closes it.
    QVariant TypeInFilterBuilder(const QString &Field, THow How, const QString &Typed, TFinish Closing, bool Reads)
    {
        const bool date = Field == QLatin1String("DatePurchased");
        TFilterCriterion criterion;
        criterion.ItemName = criterion.FieldName = Field;
        criterion.Operator = TFilterOperator::Equal;
        criterion.Value = date ? QVariant(QDate(2024, 2, 29)) : QVariant();
        const TFilterField field{criterion.ItemName, criterion.FieldName,
                                 Module().qReleasesMain.FieldByName(Field)->DisplayLabel(), TFilterValueKind::Ordered,
                                 nullptr, date ? ftDate : ftInteger};
        TFilterBuilderDialog dialog(TFilterNode::Group(TFilterGroupKind::And, {TFilterNode::Leaf(criterion)}), {field});
        dialog.show();
        if (!QTest::qWaitForWindowActive(&dialog))
            return QStringLiteral("(no window)");
        QTreeWidget &tree = *dialog.Tree();
        const QModelIndex cell = tree.model()->index(0, 2, tree.model()->index(0, 0)); // the value column
        tree.setFocus();
        tree.setCurrentIndex(cell);
        tree.edit(cell);
        QWidget *input = QApplication::focusWidget();
        if (!input || !qobject_cast<TValueEditor *>(input->parentWidget()))
            return QStringLiteral("(no editor)");
        TypeInFocused(input, How, Typed);
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnOK"));
        std::pair<bool, QString> after;
        if (Closing == TFinish::Enter) {
            QTest::keyClick(input, Qt::Key_Return); // the view takes the value, then closes the cell
            QApplication::processEvents();
            if (!Reads)
                after = {dialog.isVisible(), tree.indexWidget(cell) ? ShownText(input) : QStringLiteral("(cell closed)")};
            else if (!QTest::qWaitFor([&] { return !tree.indexWidget(cell); }))
                return QStringLiteral("(cell still open)");
            else
                QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            after = Finish(dialog, input, ok, Closing);
        }
        if (Reads != (dialog.result() == QDialog::Accepted && !dialog.isVisible()))
            return QStringLiteral("(closed: %1)").arg(!dialog.isVisible());
        if (!Reads) {
            if (after != std::pair<bool, QString>{true, Typed})
                return QStringLiteral("(shows '%1')").arg(after.second);
            ExpectRefusal(Typed, field.Caption);
            dialog.reject();
            return Refused;
        }
        const TFilterNode result = dialog.Result();
        return result.Children.empty() ? QVariant() : result.Children.front().Criterion.Value;
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        CreateDataModuleImages();
        krvtest::RecordMessages(FMessages);
    }

    void cleanupTestCase()
    {
        FreeDataModuleImages();
        FinalizeGlobals();
    }

    void init()
    {
        FMessages.clear();
        FCollection.reset();
        FCollection = std::make_unique<krvtest::TNewCollection>();
        Module().ExecSQL(QStringLiteral(
            "INSERT INTO Releases (Artist, ReleaseName, ReleaseDate, ReleaseYear, DatePurchased, Price, Label, Comments, "
            "Quantity, No) VALUES ('A', 'Holding', '2024-02-29', 1999, '2024-02-29', 1234.5, 'Old', 'Old', 3, 7), ('B', "
            "'Empty', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
        FHolding = Module().ExecScalarInt(QStringLiteral("SELECT ID FROM Releases WHERE ReleaseName = 'Holding'"));
        FEmpty = Module().ExecScalarInt(QStringLiteral("SELECT ID FROM Releases WHERE ReleaseName = 'Empty'"));
        Module().ExecSQL(QStringLiteral("INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle, Artist, TrackLength, BPM, Lyrics, "
                                        "Comments, DiscNo) VALUES (%1, 1, 'Holding', 'Old', 0.01, 100, CAST('Old' AS BLOB), "
                                        "CAST('Old' AS BLOB), 1), (%1, 2, 'Empty', NULL, NULL, NULL, NULL, NULL, NULL)")
                             .arg(FHolding));
        Module().ExecSQL(QStringLiteral("INSERT INTO Friends (ID, Name) VALUES (1, 'Ann');"
                                        "INSERT INTO Loans (ID, FriendID, ReleaseId, LoanDate, DueDate) VALUES (1, 1, %1, "
                                        "'2024-02-01', '2024-02-29')")
                             .arg(FHolding));
        Module().ExecSQL(QStringLiteral("UPDATE DefaultValues SET Quantity = 3, BPM = 100"));
        Module().qReleasesMain.Refresh();
        for (TDataSet *each : {&Module().qLoans, &Module().qFriends, &Module().qDefaultValues})
            each->Active() ? each->Refresh() : each->Open();
    }

    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join(u'\n')));
    }

    void typedIntoTheReleaseEditor_data()
    {
        TypingRows({{"en_US", "edtDatePurchased", "DatePurchased", "12/17/2026", "2026-12-17"},
                    {"de_DE", "edtDatePurchased", "DatePurchased", "17.12.2026", "2026-12-17"},
                    {"en_US", "edtReleaseDate", "ReleaseDate", "12/17/26", "2026-12-17"},
                    {"de_DE", "edtReleaseDate", "ReleaseDate", "17.12.26", "2026-12-17"},
                    {"en_US", "edtPrice", "Price", "99", 99.0},
                    {"en_US", "edtPrice", "Price", "1,234.56", 1234.56},
                    {"de_DE", "edtPrice", "Price", "1.234,56", 1234.56},
                    {"en_US", "edtYear", "ReleaseYear", "2026", 2026},
                    {"de_DE", "edtYear", "ReleaseYear", "2026", 2026},
                    {"en_US", "edtLabel", "Label", "ABC", "ABC"},
                    {"de_DE", "edtLabel", "Label", "ABC", "ABC"},
                    {"en_US", "memComments", "Comments", "ABC", "ABC"},
                    {"de_DE", "memComments", "Comments", "ABC", "ABC"}});
    }

    // The box keeps the typed text while it is stored, and the file gets what was typed.
    void typedIntoTheReleaseEditor()
    {
        QFETCH(QString, locale);
        QFETCH(bool, holding);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QLocale::setDefault(QLocale(locale));
        const std::unique_ptr<TReleaseEditForm> editor = OpenReleaseEditor(holding);
        QVERIFY(editor);
        QWidget *input = TypeInto(*editor, box, typed);
        QCOMPARE(ShownText(input), typed);
        editor->UpdateActions();
        editor->actSaveAndClose->trigger();
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        const QVariant inFile = StoredRelease(field, holding);
        QVERIFY2(SameStored(inFile, stored), qPrintable(inFile.toString()));
    }

    void typedIntoTheTrackEditor_data()
    {
        TypingRows({{"en_US", "edtTrackLength", "TrackLength", "3:45", 225 / 86400.0},
                    {"de_DE", "edtTrackLength", "TrackLength", "1:02:03", 3723 / 86400.0},
                    {"en_US", "edtBPM", "BPM", "120", 120},
                    {"de_DE", "edtDiscNo", "DiscNo", "2", 2},
                    {"en_US", "edtArtist", "Artist", "ABC", "ABC"},
                    {"de_DE", "memLyrics", "Lyrics", "ABC", "ABC"},
                    {"en_US", "memComments", "Comments", "ABC", "ABC"}},
                   {QStringLiteral("the release's tracks"), QStringLiteral("all tracks")});
    }

    // The track editor bound to the release's tracks (the release editor's) and rebound to
    // all tracks (the main window's tracks view).
    void typedIntoTheTrackEditor()
    {
        QFETCH(QString, locale);
        QFETCH(bool, holding);
        QFETCH(QString, source);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QLocale::setDefault(QLocale(locale));
        const bool all = source == QLatin1String("all tracks");
        TDataSet &tracks = all ? Module().qTracksAll : Module().qTracksDetail;
        QVERIFY(Module().qReleasesMain.LocateKey(FHolding));
        tracks.Refresh();
        const QString title = holding ? QStringLiteral("Holding") : QStringLiteral("Empty");
        QVERIFY(tracks.Locate(QStringLiteral("TrackTitle"), title));
        TEditTrackForm editor(nullptr);
        editor.BindDataSource(all ? &Module().dsTracksAll : &Module().dsTracksDetail);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QWidget *input = TypeInto(editor, box, typed);
        QCOMPARE(ShownText(input), typed);
        editor.UpdateActions();
        editor.actSave->trigger();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const QVariant inFile = Stored(QStringLiteral("SELECT %1 FROM Tracks WHERE TrackTitle = '%2'").arg(field, title));
        QVERIFY2(SameStored(inFile, stored), qPrintable(inFile.toString()));
    }

    void typedEndsStoredOrUnchanged_data()
    {
        const QVariant none;
        const char *const twenty = "12345678901234567890";
        EndingRows({
            // readable as typed
            {"en_GB", "release editor", "Price", THow::Over, "12.50", 12.5},
            {"de_DE", "release editor", "Price", THow::Over, "12,50", 12.5},
            {"en_US", "release editor", "DatePurchased", THow::Emptied, "", none},
            {"de_DE", "release editor", "DatePurchased", THow::Over, "1.12.50", NearDate(50, 12, 1)},
            {"en_US", "release editor", "No", THow::Over, "12a3", 123},
            // readable start, then unreadable
            {"en_US", "release editor", "Price", THow::Over, "9x", Unchanged},
            {"de_DE", "release editor", "Price", THow::Over, "12.50", Unchanged},
            {"C.UTF-8", "release editor", "Price", THow::Over, "12,50", Unchanged},
            {"en_US", "track editor", "TrackLength", THow::Over, "3:75", Unchanged},
            {"en_US", "loan manager", "DueDate", THow::Over, "12/1/26x", Unchanged},
            {"en_US", "filter builder Enter", "DatePurchased", THow::Over, "12/1/26x", Refused},
            {"en_US", "filter builder OK", "DatePurchased", THow::Over, "1/8/74x", Refused},
            // emptied, then unreadable
            {"en_US", "release editor", "DatePurchased", THow::Emptied, "1959-08-17", Unchanged},
            {"de_DE", "loan dialog OK", "DueDate", THow::Emptied, "1959-08-17", Refused},
            {"de_DE", "loan manager", "DueDate", THow::Emptied, "2001-02-30", Unchanged},
            {"en_GB", "filter builder Enter", "DatePurchased", THow::Emptied, "2001-02-30", Refused},
            // out of range
            {"de_DE", "release editor", "ReleaseYear", THow::Over, twenty, Unchanged},
            {"en_US", "release editor", "Quantity", THow::Over, twenty, Unchanged},
            {"en_GB", "release editor", "Price", THow::Over, twenty, Unchanged},
            {"C.UTF-8", "release editor", "No", THow::Over, twenty, Unchanged},
            {"de_DE", "track editor", "DiscNo", THow::Over, twenty, Unchanged},
            {"en_US", "loan manager", "DueDate", THow::Over, "2/29/23", Unchanged},
            // negative or below the field's least value, wherever a value is stored
            {"de_DE", "release editor", "Quantity", THow::Over, "0", Unchanged},
            {"de_DE", "multi-edit Enter", "Quantity", THow::Over, "-5", Refused},
            {"en_US", "multi-edit OK", "Quantity", THow::Over, "0", Refused},
            {"en_GB", "multi-edit Tab OK", "ReleaseYear", THow::Over, "-1", Refused},
            {"de_DE", "default values", "Quantity", THow::Over, "-2", Unchanged},
            {"en_US", "default values", "BPM", THow::Over, "-1", Unchanged},
            // ... but a filter compares: it takes any value the column can hold
            {"en_US", "filter builder OK", "Quantity", THow::Over, "-5", -5},
            // ... and within it
            {"de_DE", "multi-edit Enter", "Quantity", THow::Over, "5", 5},
            {"de_DE", "default values", "Quantity", THow::Over, "2", 2},
            {"en_US", "filter builder OK", "Quantity", THow::Over, "1", 1},
            // a two-digit year
            {"en_GB", "release editor", "DatePurchased", THow::Over, "5/1/21", NearDate(21, 1, 5)},
            {"C.UTF-8", "release editor", "ReleaseDate", THow::Over, "17 Dec 26", NearDate(26, 12, 17)},
            {"en_US", "release editor", "ReleaseDate", THow::Over, "12/1/26", NearDate(26, 12, 1)},
            {"en_GB", "loan dialog OK", "DueDate", THow::Over, "1/12/26", NearDate(26, 12, 1)},
            {"en_GB", "loan dialog Tab OK", "DueDate", THow::Over, "01/12/26", NearDate(26, 12, 1)},
            {"C.UTF-8", "loan dialog Enter", "DueDate", THow::Over, "17 Dec 26", NearDate(26, 12, 17)},
            {"en_GB", "loan manager", "DueDate", THow::Over, "1/12/26", NearDate(26, 12, 1)},
            {"C.UTF-8", "loan manager", "DueDate", THow::Over, "17 Dec 26", NearDate(26, 12, 17)},
            {"en_GB", "filter builder Enter", "DatePurchased", THow::Over, "01/12/26", NearDate(26, 12, 1)},
            {"de_DE", "filter builder Tab OK", "DatePurchased", THow::Over, "1.12.26", NearDate(26, 12, 1)},
            // separators moved: a digit put into a price, and a price typed with them misplaced
            {"en_US", "release editor", "Price", THow::Inserted, "9", 12349.5},
            {"de_DE", "release editor", "Price", THow::Inserted, "9", 12349.5},
            {"en_US", "release editor", "Price", THow::Over, "1,2349.50", Unchanged},
            {"de_DE", "release editor", "Price", THow::Over, "1.2349,50", Unchanged},
            // multi-edit, by Enter, by OK and by Tab then OK
            {"en_US", "multi-edit Enter", "DatePurchased", THow::Over, "2001-02-30", Refused},
            {"en_US", "multi-edit OK", "DatePurchased", THow::Over, "2001-02-30", Refused},
            {"en_US", "multi-edit Tab OK", "DatePurchased", THow::Over, "2001-02-30", Refused},
            {"en_US", "multi-edit Enter", "Price", THow::Over, "abc", Refused},
            {"en_US", "multi-edit Tab OK", "Price", THow::Over, "abc", Refused},
            {"de_DE", "multi-edit OK", "Price", THow::Over, "9x", Refused},
            {"C.UTF-8", "multi-edit Tab OK", "Price", THow::Over, "9x", Refused},
            {"C.UTF-8", "multi-edit Enter", "Quantity", THow::Over, twenty, Refused},
            {"en_GB", "multi-edit OK", "DatePurchased", THow::Over, "1/12/26", NearDate(26, 12, 1)},
            {"en_GB", "multi-edit Tab OK", "DatePurchased", THow::Over, "1/12/26", NearDate(26, 12, 1)},
            {"de_DE", "multi-edit Enter", "Price", THow::Over, "12,5", 12.5},
            {"de_DE", "multi-edit Tab OK", "Price", THow::Over, "12,5", 12.5},
            {"C.UTF-8", "multi-edit Enter", "ReleaseDate", THow::Over, "17 Dec 26", NearDate(26, 12, 17)},
            // the loan dialog, whose boxes start empty
            {"en_US", "loan dialog OK", "ReturnDate", THow::Over, "2/29/23", Refused},
            {"en_US", "loan dialog Tab OK", "ReturnDate", THow::Over, "2/29/23", Refused},
            {"C.UTF-8", "loan dialog Enter", "ReturnDate", THow::Over, "31 Apr 26", Refused},
            {"de_DE", "loan dialog Tab OK", "DueDate", THow::Over, "1.13.26", Refused},
            {"en_US", "loan dialog OK", "LoanDate", THow::Over, "2/30/26", Refused},
            {"en_GB", "loan dialog Enter", "LoanDate", THow::Over, "1/12/26x", Refused},
            {"en_US", "loan dialog Enter", "ReturnDate", THow::Over, "2/28/23", "2023-02-28"},
            // the filter builder, on a condition without a value
            {"en_GB", "filter builder Enter", "Quantity", THow::Over, "0", 0},
            {"de_DE", "filter builder Enter", "Quantity", THow::Over, twenty, Refused},
        });
    }

    // Typed through the window as the user does and stored by its own command, the value is
    // read back from the file (the filter builder gives its value back): what was typed when
    // it reads; when it does not, the value from before the typing in a window bound to a
    // record, and in a dialog that starts with no value a refusal that stores nothing.
    void typedEndsStoredOrUnchanged()
    {
        QFETCH(QString, locale);
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(int, how);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QLocale::setDefault(QLocale(locale));
        const bool refused = stored == Refused;
        const bool reads = stored != Unchanged && !refused;
        const THow typing = THow(how);
        const TFinish closing = window.endsWith(QLatin1String("Enter")) ? TFinish::Enter
                                : window.endsWith(QLatin1String("Tab OK")) ? TFinish::TabOK
                                                                           : TFinish::OK;
        const QString box = field == QLatin1String("ReleaseYear") ? QStringLiteral("edtYear") : QStringLiteral("edt") + field;
        QString select = QStringLiteral("SELECT %1 FROM Releases WHERE ID = %2").arg(field).arg(FHolding);
        if (window == QLatin1String("track editor"))
            select = QStringLiteral("SELECT %1 FROM Tracks WHERE TrackTitle = 'Holding'").arg(field);
        else if (window.startsWith(QLatin1String("loan")))
            select = QStringLiteral("SELECT %1 FROM Loans WHERE ReleaseId = %2").arg(field).arg(FHolding);
        else if (window == QLatin1String("default values"))
            select = QStringLiteral("SELECT %1 FROM DefaultValues").arg(field);
        const bool builder = window.startsWith(QLatin1String("filter builder"));
        const QVariant before = builder ? QVariant() : Stored(select);
        QVariant inFile;
        if (window == QLatin1String("release editor"))
            TypeInReleaseEditor(box, typing, typed, reads);
        else if (window == QLatin1String("track editor"))
            TypeInTrackEditor(box, typing, typed);
        else if (window.startsWith(QLatin1String("multi-edit")))
            TypeInMultiEdit(field, typing, typed, closing, reads);
        else if (window.startsWith(QLatin1String("loan dialog")))
            TypeInLoanDialog(field, typing, typed, closing, reads);
        else if (window == QLatin1String("loan manager"))
            TypeInLoanManager(typing, typed);
        else if (window == QLatin1String("default values"))
            TypeInDefaultValues(field, typing, typed);
        else
            inFile = TypeInFilterBuilder(field, typing, typed, closing, reads);
        if (QTest::currentTestFailed())
            return;
        if (builder) {
            QVERIFY2(SameStored(inFile, stored), qPrintable(inFile.toString()));
            return;
        }
        if (refused && window.startsWith(QLatin1String("loan dialog"))) {
            QCOMPARE(FCollection->Count(QStringLiteral("Loans")), 0);
            return;
        }
        inFile = Stored(select);
        QVERIFY2(SameStored(inFile, reads ? stored : before), qPrintable(inFile.toString()));
    }

    void unreadableTextChangesNothing_data()
    {
        TypingRows({{"C", "edtReleaseDate", "ReleaseDate", "1959-08-17", QVariant()},
                    {"C", "edtReleaseDate", "ReleaseDate", "30.11.1979", QVariant()},
                    {"C", "edtReleaseDate", "ReleaseDate", "30-11-1979", QVariant()},
                    {"en_GB", "edtDatePurchased", "DatePurchased", "12/17/2026", QVariant()},
                    {"en_US", "edtPrice", "Price", "cheap", QVariant()},
                    {"de_DE", "edtYear", "ReleaseYear", "-", QVariant()}});
    }

    // On leaving, the box shows the stored value again, and the file keeps it.
    void unreadableTextChangesNothing()
    {
        QFETCH(QString, locale);
        QFETCH(bool, holding);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QLocale::setDefault(QLocale(locale));
        const QVariant before = StoredRelease(field, holding);
        const std::unique_ptr<TReleaseEditForm> editor = OpenReleaseEditor(holding);
        QVERIFY(editor);
        const QString shownBefore = ShownText(editor->findChild<TValueEditor *>(box)->focusProxy());
        QWidget *input = TypeInto(*editor, box, typed);
        QTest::keyClick(input, Qt::Key_Tab);
        QVERIFY(!input->hasFocus());
        QCOMPARE(ShownText(input), shownBefore);
        editor->UpdateActions();
        if (editor->IsModified())
            editor->actSaveAndClose->trigger();
        else
            editor->reject();
        QCOMPARE(StoredRelease(field, holding), before);
    }
};

KRV_TEST_MAIN(TestTypedValues)
#include "tst_typedvalues.moc"
