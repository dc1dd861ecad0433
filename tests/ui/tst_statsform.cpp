/*
 * Drives the statistics window, TStatsForm, against a small database and compares what it shows
 * with figures worked out by hand. Before each test a new collection is filled with the same four
 * releases and three tracks and opened again; the form is built after that, so a test that changes
 * rows does it before making the form. Two helpers flatten the chart's categories and the table's
 * rows into "text=count" strings, which lets one comparison cover texts, counts and order
 * together. Some tests trigger the form's own actions, others send real key presses, paint cells
 * or print to a PDF and read its text back.
 */
#include "ui/lists/frmStats.h"

#include <QAction>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/dmImages.h"
#include "core/uStatsFields.h"
#include "core/uTypes.h"
#include "core/uZRTypes.h"
#include "core/uZRStrings.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/report/TGridReport.h"
#include "ui/widgets/ribbon/TKeyboardStatePanel.h"

// The statistics window on a small collection: exact totals, the chart grouping without
// regard to case where the table keeps stored values apart, names instead of IDs, and the
// sort order kept across fields.
class TestStatsForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;

    static QString Categories(const TStatsForm &Form)
    {
        // Categories are joined in the chart's order, so a comparison also checks sorting. A chart
        // without categories gives an empty string.
        QStringList texts;
        for (const TStatsCategory &category : Form.ChartCategories())
            texts.append(Form.ChartCategoryText(category) + '=' + QString::number(category.Count));
        return texts.join(' ');
    }
    // The row must exist with an item in column 0: item() returns null for a cell that was never
    // filled, and this dereferences it.
    static QString Total(const TStatsForm &Form, int Row) { return Form.vgStats->item(Row, 0)->text(); }
    static QString TableRows(TStatsForm &Form)
    {
        // Reads the model behind the visible view, so rows come in the order shown. Column 0 is
        // the group and column 1 its count; a group drawn only as a picture has no text and would
        // read "=1".
        TGridTableView &table = *Form.GridStatsDBTableView;
        QStringList rows;
        const QAbstractItemModel *model = table.ItemView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->index(row, 0).data().toString() + '=' + model->index(row, 1).data().toString());
        return rows.join(' ');
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        CreateDataModuleImages();
        QVERIFY(LoadLanguage("English"));
        // Fixed here so that the expected totals do not depend on the machine's regional settings.
        CurrencySymbol = "$";
    }
    void init()
    {
        FCollection = std::make_unique<krvtest::TNewCollection>();
        // The rows are chosen for their edge cases: 'ABBA' and 'abba' differ only in case, one
        // artist is NULL, and the currency is once NULL and once empty. Ratings become 2, 4 and 6,
        // with release 4 left unrated. Track lengths are fractions of a day: 0.75 is 18 hours and
        // 0.03125 is 45 minutes.
        FCollection->Module.ExecSQL(
            "INSERT INTO Releases (ID, ReleaseName, Artist, StatusId, Price, Currency) VALUES"
            " (1, 'A', 'ABBA', 1, 10, 'EUR'), (2, 'B', 'abba', 3, 5, NULL), (3, 'C', 'Queen', 1, NULL, NULL),"
            " (4, 'D', NULL, 1, 7, '');"
            "UPDATE Releases SET Rating = 2 * ID WHERE ID < 4;"
            "INSERT INTO Tracks (ReleaseId, TrackNo, DiscNo, TrackLength) VALUES (1, 1, 1, 0.75), (1, 2, 1, 0.75),"
            " (2, 1, 1, 0.03125);");
        // Opened again after the inserts, so that the form works on the new rows.
        FCollection->Module.OpenDatabase(FCollection->Path());
    }
    void cleanup() { FCollection.reset(); }
    void cleanupTestCase()
    {
        // Released in the reverse order of initTestCase().
        FreeDataModuleImages();
        FinalizeGlobals();
    }

    void opensOnArtistWithExactTotals()
    {
        TStatsForm form(nullptr);
        QCOMPARE(form.ShownField()->Field, std::string_view("Artist"));
        QVERIFY(form.FieldActions.first()->isChecked());
        QVERIFY(form.actChartTypeColumn->isChecked());
        QVERIFY(form.actClearSorting->isChecked());
        QCOMPARE(form.GridStatsDBChartView->Title(), "Artist");
        QVERIFY(!form.StatusPanelKeyboard->isVisibleTo(&form)); // an empty status bar
        // Both spellings of ABBA fall into one category of 2, named by the capitalised one.
        QCOMPARE(Categories(form), "(Empty)=1 ABBA=2 Queen=1");
        // The query itself still has four groups, NULL, 'ABBA', 'abba' and 'Queen', so the merging
        // to three happens for the chart only.
        QCOMPARE(FCollection->Module.qRunQuery.RecordCount(), 4);
        // Prices without a currency, NULL or empty, count under "$": 5 + 7 = 12, average 12 / 2 =
        // 6, while the only EUR price gives 10 for both. A release without a price does not enter
        // the average. The lengths add up to 0.75 + 0.75 + 0.03125 = 1.53125 days, which is 1 day
        // 12:45:00; divided by four releases that is 0.3828125 days, or 09:11:15. Three tracks
        // over four releases give 0.75.
        const QStringList totals{"4", "3", "0.75", "2", "0.5", "$12; EUR10", "$6; EUR10", "1 day(s) 12:45:00",
                                 "09:11:15", "0"};
        for (int row = 0; row < totals.size(); ++row)
            QCOMPARE(Total(form, row), totals[row]);
    }

    void emptyCollectionShowsZerosAndNoRows()
    {
        FCollection->Module.ExecSQL("DELETE FROM Tracks; DELETE FROM Releases;");
        FCollection->Module.OpenDatabase(FCollection->Path());
        TStatsForm form(nullptr);
        // Without releases there is nothing to average, so those cells stay blank instead of
        // showing 0, and the price cells keep the bare currency symbol.
        const QStringList totals{"0", "", "", "", "", "$", "$", "", "", "0"};
        for (int row = 0; row < totals.size(); ++row)
            QCOMPARE(Total(form, row), totals[row]);
        // No category at all, which differs from one "(Empty)" category: that one stands for
        // releases lacking a value.
        QCOMPARE(Categories(form), "");
        QCOMPARE(TableRows(form), "");
        QCOMPARE(form.GridStatsDBTableView->NoDataText(), Translate("cSNoDataToDisplay"));
    }

    void statusNamesAndDescendingKept()
    {
        TStatsForm form(nullptr);
        // Sorted while the artist is still shown, so the order checked below must have survived
        // the change of field.
        form.actSortDesc->trigger();
        form.FieldActions[4]->trigger();
        QCOMPARE(form.ShownField()->Field, std::string_view("StatusId"));
        QCOMPARE(form.GridStatsDBChartView->Title(), "Status");
        // Releases 1, 3 and 4 have status 1 and release 2 has status 3. The second name is looked
        // up, so the test does not depend on its wording.
        QCOMPARE(Categories(form), "In collection=3 " + FCollection->Module.FStatuses->FindById(3)->Name + "=1");
        QCOMPARE(TableRows(form), "In collection=3 " + FCollection->Module.FStatuses->FindById(3)->Name + "=1");
        form.actSortAsc->trigger();
        QCOMPARE(TableRows(form), FCollection->Module.FStatuses->FindById(3)->Name + "=1 In collection=3");
    }

    // The rating is shown as its picture in the table (the empty rating by name too) and as
    // its number in the chart.
    void ratingPicturesInTheTableNumbersInTheChart()
    {
        TStatsForm form(nullptr);
        form.FieldActions[5]->trigger();
        QCOMPARE(form.ShownField()->Field, std::string_view("Rating"));
        QCOMPARE(Categories(form), "(Empty)=1 2=1 4=1 6=1");
        const QAbstractItemModel *model = form.GridStatsDBTableView->ItemView()->model();
        const QList<QImage> &pictures = *DataModuleImages->ImageList("ilRating");
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->index(0, 0).data().toString(), "(Empty)");
        QCOMPARE(model->index(0, 0).data(Qt::DecorationRole).value<QImage>(), pictures.at(0));
        for (int row = 1; row <= 3; ++row) {
            QCOMPARE(model->index(row, 0).data().toString(), "");
            // Row n holds rating 2 * n, and the picture list is indexed by the rating: row 3 shows
            // picture 6. Index 0 is the picture for no rating.
            QCOMPARE(model->index(row, 0).data(Qt::DecorationRole).value<QImage>(), pictures.at(2 * row));
        }
        // The picture is painted in its cell: the cell holds the picture's most vivid colour,
        // the empty rating's cell does not.
        form.resize(853, 608);
        // Page 1 holds the table; it has to be on show for its cells to be laid out and painted.
        form.GridStats->setCurrentIndex(1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QAbstractItemView &cells = *form.GridStatsDBTableView->ItemView();
        const QImage picture = pictures.at(6).convertToFormat(QImage::Format_ARGB32);
        QColor vivid;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y).alpha() == 255 && picture.pixelColor(x, y).hsvSaturation() > vivid.hsvSaturation())
                    vivid = picture.pixelColor(x, y);
        const auto holdsVivid = [&](int Row) {
            // visualRect() is in viewport coordinates, so the viewport is grabbed and not the
            // view.
            const QImage shown = cells.viewport()->grab(cells.visualRect(model->index(Row, 0))).toImage();
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixelColor(x, y).rgb() == vivid.rgb())
                        return true;
            return false;
        };
        QVERIFY(holdsVivid(3));
        QVERIFY(!holdsVivid(0));
    }

    // The chart types are reached by keys alone: F10, Tab into the first chart button, Right
    // twice to the pie, Space shows it; Escape gives the focus back to the table.
    void chartTypesByKeys()
    {
        TStatsForm form(nullptr);
        form.GridStats->setCurrentIndex(1);
        form.show();
        form.activateWindow();
        // Keyboard focus needs an active window; without it focusWidget() may be null and the key
        // presses would have no target.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWidget *cells = form.GridStatsDBTableView->ItemView();
        cells->setFocus();
        QTRY_VERIFY(cells->hasFocus());
        // The focus widget is looked up at each press, so a key goes wherever the previous one
        // moved the focus.
        const auto press = [](Qt::Key Key) { QTest::keyClick(QApplication::focusWidget(), Key); };
        const auto focusedAction = [] {
            auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget());
            // Null when the focus is not on a tool button, so a wrong stop fails the comparison
            // instead of crashing.
            return button ? button->defaultAction() : nullptr;
        };
        press(Qt::Key_F10);
        press(Qt::Key_Tab);
        QCOMPARE(focusedAction(), form.actChartTypeColumn);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QCOMPARE(focusedAction(), form.actChartTypePie);
        // The arrows only move the focus; the chart changes when the focused button is pressed.
        press(Qt::Key_Space);
        QCOMPARE(form.ChartType(), TChartType::Pie);
        QVERIFY(form.actChartTypePie->isChecked());
        press(Qt::Key_Escape);
        QVERIFY(cells->hasFocus());
    }

    // A field without any value: one category named "(Empty)" in both views, whatever the
    // group column's editor (the country list's own "Empty" item is for the empty code).
    void nullGroupIsEmptyInBothViews_data()
    {
        // init() leaves these three columns unset, so all four releases land in a single group.
        QTest::addColumn<QString>("command");
        QTest::newRow("plain") << "actComposer";
        QTest::newRow("lookup") << "actGenre";
        QTest::newRow("country list") << "actCountry";
    }
    void nullGroupIsEmptyInBothViews()
    {
        QFETCH(QString, command);
        TStatsForm form(nullptr);
        form.findChild<QAction *>(command)->trigger();
        QCOMPARE(Categories(form), "(Empty)=4");
        QCOMPARE(TableRows(form), "(Empty)=4");
    }

    // A date names its chart category as the table shows it.
    void datesReadAsInTheTable()
    {
        FCollection->Module.ExecSQL("UPDATE Releases SET DatePurchased = '2021-03-04' WHERE ID < 3");
        // The dataset was opened in init(), before this update, and has to read the dates again.
        FCollection->Module.qReleasesMain.Refresh();
        TStatsForm form(nullptr);
        form.findChild<QAction *>("actDatePurchased")->trigger();
        QCOMPARE(Categories(form), TableRows(form));
        // Equal texts alone would also pass if both views showed the stored ISO form, so that form
        // is ruled out here.
        QVERIFY2(Categories(form).contains("2021") && !Categories(form).contains("2021-03-04"), qPrintable(Categories(form)));
    }

    void everyChartTypeShowsTheCategories()
    {
        TStatsForm form(nullptr);
        // The column type comes last because the form opens with it: by then another type is
        // shown, and its turn is a real change.
        for (QAction *type : {form.actChartTypeBarDiagram, form.actChartTypePie, form.actChartTypeLine,
                              form.actChartTypeArea, form.actChartTypeColumn}) {
            type->trigger();
            QVERIFY(type->isChecked());
            QCOMPARE(form.GridStatsDBChartView->SeriesName(), "Releases count");
            QCOMPARE(form.GridStatsDBChartView->Categories(), QStringList({"(Empty)", "ABBA", "Queen"}));
        }
    }

    // The level on show is printed: the table with its empty group named, or the chart
    // (drawn without its background only while printing).
    void printsTheLevelOnShow()
    {
        TStatsForm form(nullptr);
        form.resize(853, 608);
        // The table keeps 'ABBA' and 'abba' apart, and its order is case-sensitive, with capitals
        // before small letters.
        QCOMPARE(TableRows(form), "(Empty)=1 ABBA=1 Queen=1 abba=1");
        QTemporaryDir dir;
        const auto printed = [&](int Level) {
            form.GridStats->setCurrentIndex(Level);
            const QString pdf = dir.filePath(QString::number(Level) + ".pdf");
            WritePdfReport(pdf, [&](QPagedPaintDevice &Device) {
                // The page setup is checked after printing, on the device as PrintShownLevel()
                // left it. A failed QCOMPARE leaves only this callback, but the test is still
                // marked as failed.
                form.PrintShownLevel(Device);
                QCOMPARE(Device.pageLayout().pageSize().id(), QPageSize::Letter);
                QCOMPARE(Device.pageLayout().margins(QPageLayout::Inch), QMarginsF(0.5, 0.5, 0.5, 0.5));
            });
            QProcess text;
            // Needs the pdftotext tool on the path; "-" sends the text to standard output. If it
            // cannot start, the text is empty and the checks for "Artist" and "Queen" fail.
            text.start("pdftotext", {pdf, "-"});
            text.waitForFinished(60000);
            return QString::fromUtf8(text.readAllStandardOutput());
        };
        const QString chart = printed(0);
        // "Amount" occurs only in the table's printout, so it tells the two levels apart.
        QVERIFY2(chart.contains("Artist") && !chart.contains("Amount"), qPrintable(chart));
        // Printing must not leave the chart without its background: the corner pixel on screen has
        // the base colour again.
        QCOMPARE(form.GridStatsDBChartView->grab().toImage().pixelColor(0, 0),
                 form.GridStatsDBChartView->palette().base().color());
        const QString table = printed(1);
        QVERIFY2(table.contains("(Empty)") && table.contains("Queen") && table.contains("Amount"), qPrintable(table));
    }

    void onlyListedFieldsAreGrouped()
    {
        TStatsForm form(nullptr);
        // The name has to match a listed field exactly; the unchanged release count afterwards
        // shows that the rest of the text was never run.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, form.ShowStatsBy("ReleaseName; DROP TABLE Releases", "x", ""));
        QCOMPARE(FCollection->Count("Releases"), 4);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// at the end.
KRV_TEST_MAIN(TestStatsForm)
#include "tst_statsform.moc"
