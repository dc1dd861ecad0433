// Exports of the focused view (xlsx, HTML, text, XML) read back, and the printed report
// through PDF and the print preview.

#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TCommaLocale.h"
#include "support/TFileSizeLimit.h"
#include "support/TMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/mainwindow/frmDetails.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/export/TPdfOptionsDialog.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridDisplayText.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/report/TGridReport.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A row read back: its cells, or for a group row one cell "group:" + its text.
using TRows = QList<QStringList>;

QString NodeText(xmlNode *Node)
{
    xmlChar *content = xmlNodeGetContent(Node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return text;
}

QString Attribute(xmlNode *Node, const char *Name)
{
    xmlChar *value = xmlGetProp(Node, BAD_CAST Name);
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
    xmlFree(value);
    return text;
}

bool Is(xmlNode *Node, const char *Name)
{
    return Node->type == XML_ELEMENT_NODE && xmlStrcmp(Node->name, BAD_CAST Name) == 0;
}

std::vector<xmlNode *> Children(xmlNode *Node, const char *Name = nullptr)
{
    std::vector<xmlNode *> found;
    for (xmlNode *child = Node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && (!Name || Is(child, Name)))
            found.push_back(child);
    return found;
}

void Descendants(xmlNode *Node, const char *Name, std::vector<xmlNode *> &Found)
{
    for (xmlNode *child = Node->children; child; child = child->next) {
        if (Is(child, Name))
            Found.push_back(child);
        Descendants(child, Name, Found);
    }
}

using TDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

TDoc ParseXml(const QByteArray &Bytes)
{
    return TDoc(xmlReadMemory(Bytes.constData(), int(Bytes.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
}

TRows ReadText(const QString &File)
{
    TRows rows;
    const QString text = QString::fromUtf8(krvtest::ReadFileBytes(File));
    if (text.contains(u'\r'))
        rows << QStringList{"CR found"};
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
        rows << (line.contains(u'\t') ? line.split(u'\t') : QStringList{"group:" + line});
    return rows;
}

TRows ReadHtml(const QString &File)
{
    const QByteArray bytes = krvtest::ReadFileBytes(File);
    TDoc doc(htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", HTML_PARSE_NONET), xmlFreeDoc);
    std::vector<xmlNode *> rows;
    Descendants(xmlDocGetRootElement(doc.get()), "tr", rows);
    TRows result;
    for (xmlNode *row : rows) {
        QStringList cells;
        for (xmlNode *cell : Children(row))
            cells << NodeText(cell);
        const std::vector<xmlNode *> cellNodes = Children(row);
        if (cellNodes.size() == 1 && !Attribute(cellNodes[0], "colspan").isEmpty())
            cells = QStringList{"group:" + cells.first()};
        result << cells;
    }
    return result;
}

// Records as cells; groups as "group:caption=value".
TRows ReadXml(const QString &File)
{
    TDoc doc = ParseXml(krvtest::ReadFileBytes(File));
    xmlNode *root = xmlDocGetRootElement(doc.get());
    TRows result;
    QStringList header;
    for (xmlNode *column : Children(Children(root, "Columns").at(0), "Column"))
        header << Attribute(column, "caption");
    result << header;
    const std::function<void(xmlNode *)> walk = [&](xmlNode *Parent) {
        for (xmlNode *node : Children(Parent)) {
            if (Is(node, "Group")) {
                result << QStringList{"group:" + Attribute(node, "caption") + "=" + Attribute(node, "value")};
                walk(node);
            } else if (Is(node, "Record")) {
                QStringList cells;
                for (xmlNode *cell : Children(node))
                    cells << NodeText(cell);
                result << cells;
            }
        }
    };
    walk(root);
    return result;
}

QByteArray ZipEntry(const QString &File, const char *Entry)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(File).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray bytes;
    if (zip_file_t *file = zip_fopen(archive, Entry, 0)) {
        char buffer[65536];
        zip_int64_t read = 0;
        while ((read = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(read));
        zip_fclose(file);
    }
    zip_close(archive);
    return bytes;
}

struct TXlsxSheet
{
    TRows Rows;
    QStringList NumericCells; // "B2"...
    QStringList BooleanCells;
    int Formulas = 0;
    int BoldRows = 0;         // rows whose first cell has a style (header and groups)
};

TXlsxSheet ReadXlsx(const QString &File)
{
    TDoc doc = ParseXml(ZipEntry(File, "xl/worksheets/sheet1.xml"));
    TXlsxSheet sheet;
    if (!doc)
        return sheet;
    std::vector<xmlNode *> rows;
    Descendants(xmlDocGetRootElement(doc.get()), "row", rows);
    for (xmlNode *row : rows) {
        QStringList cells;
        const std::vector<xmlNode *> cellNodes = Children(row, "c");
        for (xmlNode *cell : cellNodes) {
            const QString type = Attribute(cell, "t");
            if (type.isEmpty() || type == "n")
                sheet.NumericCells << Attribute(cell, "r");
            else if (type == "b")
                sheet.BooleanCells << Attribute(cell, "r");
            std::vector<xmlNode *> formulas;
            Descendants(cell, "f", formulas);
            sheet.Formulas += int(formulas.size());
            cells << NodeText(cell);
        }
        const bool styled = !cellNodes.empty() && !Attribute(cellNodes[0], "s").isEmpty();
        sheet.BoldRows += styled;
        if (styled && !sheet.Rows.isEmpty() && cells.size() == 1)
            cells.first().prepend("group:");
        sheet.Rows << cells;
    }
    return sheet;
}

QString Run(const QString &Program, const QStringList &Arguments)
{
    QProcess process;
    process.start(Program, Arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString &File)
{
    const QString info = Run("pdfinfo", {File});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

const QString Tricky = QStringLiteral("<b>&\"'");

// A text as drawn: its first letter's point on the baseline, in points from the paper's top
// left.
struct TDrawnText
{
    QPointF At;
    QString Text;
};
using TDrawnPage = QList<TDrawnText>;

// A screen that keeps the texts painted on it and where they land, in points of a page drawn
// PointsPerPixel to its pixel.
class TTextRecording : public QPaintDevice
{
public:
    explicit TTextRecording(qreal PointsPerPixel) : FEngine(PointsPerPixel) {}
    QPaintEngine *paintEngine() const override { return &FEngine; }
    TDrawnPage Texts() const { return FEngine.Texts; }

protected:
    int metric(PaintDeviceMetric Metric) const override
    {
        switch (Metric) {
        case PdmWidth: return 1 << 16;
        case PdmHeight: return 1 << 16;
        case PdmWidthMM:
        case PdmHeightMM: return (1 << 16) * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class TEngine : public QPaintEngine
    {
    public:
        explicit TEngine(qreal PointsPerPixel) : QPaintEngine(AllFeatures), FPointsPerPixel(PointsPerPixel) {}
        TDrawnPage Texts;
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState &State) override
        {
            if (State.state() & DirtyTransform)
                FTransform = State.transform();
        }
        void drawTextItem(const QPointF &At, const QTextItem &Item) override
        {
            Texts.append({FTransform.map(At) * FPointsPerPixel, Item.text()});
        }
        // Everything else it lets pass.
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawRects(const QRect *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawLines(const QLine *, int) override {}

    private:
        qreal FPointsPerPixel;
        QTransform FTransform;
    };
    mutable TEngine FEngine;
};

struct TPdfWord
{
    QRectF Box; // points from the page's top left
    QString Text;
};

// The words of each page of a PDF.
QList<QList<TPdfWord>> PdfWords(const QString &File)
{
    TDoc doc = ParseXml(Run("pdftotext", {"-bbox", File, "-"}).toUtf8());
    std::vector<xmlNode *> pages;
    Descendants(xmlDocGetRootElement(doc.get()), "page", pages);
    QList<QList<TPdfWord>> result;
    for (xmlNode *page : pages) {
        std::vector<xmlNode *> words;
        Descendants(page, "word", words);
        QList<TPdfWord> &onPage = result.emplace_back();
        for (xmlNode *word : words) {
            const QPointF topLeft(Attribute(word, "xMin").toDouble(), Attribute(word, "yMin").toDouble());
            const QPointF bottomRight(Attribute(word, "xMax").toDouble(), Attribute(word, "yMax").toDouble());
            onPage.append(TPdfWord{QRectF(topLeft, bottomRight), NodeText(word)});
        }
    }
    return result;
}

// The words of texts, sorted.
QStringList SortedWords(const QStringList &Texts)
{
    QStringList words = Texts.join(u' ').split(u' ', Qt::SkipEmptyParts);
    words.sort();
    return words;
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TDataModuleMain> FModule;
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TKRVMainForm> FForm;
    QStringList FMessages;
    int FAnswer = mrYes;
    QStringList FChosen;
    QList<TFileDialogRequest> FRequests;
    QList<QUrl> FOpened;
    QString FPdfTitle;

    QString Path(const QString &Name) const { return FDir->filePath(Name); }
    QAction *Action(const char *Name) const { return FForm->Commands->Action(QLatin1String(Name)); }

    void OpenWindow(const QString &Sql)
    {
        const QString file = Path("c.db");
        {
            TDataModuleMain module;
            module.CreateDatabase(file, TDataModuleMain::GetNewDatabaseScript());
            module.OpenDatabase(file);
            if (!Sql.isEmpty())
                module.ExecSQL(Sql);
        }
        DBPath = file;
        FForm = std::make_unique<TKRVMainForm>();
    }

    // The album table grouped by label, sorted by artist, filtered to artists with an "e",
    // showing artist, title, year and number, with two records selected.
    TGridTableView &PrepareAlbumTable()
    {
        OpenWindow(QStringLiteral(
            "INSERT INTO Releases (Artist, ReleaseName, ReleaseYear, No, Label) VALUES"
            " ('Miles Davis', 'Kind of Blue', 1959, 1, 'Columbia'),"
            " ('Nina Simone', '") + QString(Tricky).replace("'", "''") + QStringLiteral("', 1965, 2, 'Philips'),"
            " ('Chet Baker', 'Chet', 1959, 3, 'Riverside'),"
            " ('Bill Evans', 'Sunday', 1961, 4, 'Riverside'),"
            " ('Zoot Sims', 'Down Home', 1960, 5, 'Bethlehem')"));
        Action("actAlbumTableView")->trigger();
        TGridTableView &table = *FForm->GridMain->GridMainDBTableView;
        for (TGridItem &item : table.Items())
            item.Visible = QStringList{"Artist", "ReleaseName", "ReleaseYear", "No"}.contains(item.FieldName);
        table.ItemsChanged();
        table.GroupBy(table.Name() + "Label");
        table.SortBy(table.Name() + "Artist", false);
        FForm->GridMain->AddFilterItem("Artist", TFilterOperator::Like, "%e%", "%e%");
        table.FocusRecord(0);
        table.SelectAll();
        return table;
    }

    TRows ExpectedAlbumRows() const
    {
        return {{"Artist", "Title", "Year", "No."},
                {"group:Label : Columbia"},
                {"Miles Davis", "Kind of Blue", "1959", "1"},
                {"group:Label : Philips"},
                {"Nina Simone", Tricky, "1965", "2"},
                {"group:Label : Riverside"},
                {"Bill Evans", "Sunday", "1961", "4"},
                {"Chet Baker", "Chet", "1959", "3"}};
    }

    // Look runs on the print preview as soon as it shows; then it is closed.
    void InPreview(const std::function<void(QPrintPreviewDialog &)> &Look)
    {
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            Look(*preview);
            preview->close();
        });
        Action("actPrintPreview")->trigger();
    }

    int PreviewPages()
    {
        int pages = -1;
        InPreview([&](QPrintPreviewDialog &Preview) { pages = Preview.findChild<QPrintPreviewWidget *>()->pageCount(); });
        return pages;
    }

    // The texts of each page of the print preview, as its pages paint themselves on screen.
    QList<TDrawnPage> PreviewTexts()
    {
        QList<TDrawnPage> texts;
        InPreview([&](QPrintPreviewDialog &Preview) {
            QList<QGraphicsItem *> pages = Preview.findChild<QGraphicsView *>()->scene()->items();
            std::sort(pages.begin(), pages.end(), [](const QGraphicsItem *A, const QGraphicsItem *B) { return A->y() < B->y(); });
            for (QGraphicsItem *page : pages) {
                TTextRecording recording(72.0 / Preview.printer()->resolution()); // the pages' pixels are the printer's
                QStyleOptionGraphicsItem option;
                option.exposedRect = page->boundingRect();
                QPainter painter(&recording);
                page->paint(&painter, &option, nullptr);
                painter.end();
                texts << recording.Texts();
            }
        });
        return texts;
    }

    QString Export(const char *Action, const QString &Name)
    {
        FChosen << Path(Name);
        this->Action(Action)->trigger();
        return FOpened.isEmpty() ? QString() : FOpened.constLast().toLocalFile();
    }

    // The album table over the releases Sql inserts, showing the artist and Fields, sorted by
    // artist.
    TGridTableView &ShowArtistRows(const QString &Sql, const QStringList &Fields)
    {
        OpenWindow(Sql);
        Action("actAlbumTableView")->trigger();
        TGridTableView &table = *FForm->GridMain->GridMainDBTableView;
        for (TGridItem &item : table.Items())
            item.Visible = item.FieldName == "Artist" || Fields.contains(item.FieldName);
        table.ItemsChanged();
        table.SortBy(table.Name() + "Artist", false);
        return table;
    }

    // The releases of Ann, Bob and Cy that Sql inserts, in the album table showing the artist
    // and Fields, sorted by artist, exported by ExportAction; the data rows read back (a page's
    // lines split at blanks; the workbook's sheet also in Sheet).
    TRows ExportedArtistRows(const QString &Sql, const QStringList &Fields, const QString &ExportAction,
                             const QString &Suffix, TXlsxSheet &Sheet)
    {
        ShowArtistRows(Sql, Fields);
        const QString written = Export(qPrintable(ExportAction), "rows." + Suffix);
        TRows rows;
        if (Suffix == "pdf") {
            for (const QString &line : Run("pdftotext", {"-layout", written, "-"}).split(u'\n'))
                if (line.contains(QRegularExpression("^ *(Ann|Bob|Cy) ")))
                    rows << line.simplified().split(u' ');
            return rows;
        }
        if (Suffix == "xlsx") {
            Sheet = ReadXlsx(written);
            return Sheet.Rows.mid(1);
        }
        return (Suffix == "html" ? ReadHtml(written) : Suffix == "txt" ? ReadText(written) : ReadXml(written)).mid(1);
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        krvtest::RecordMessages(FMessages, [this] { return FAnswer; });
        SetFileDialogHandler([this](QWidget *, const TFileDialogRequest &Request) {
            FRequests << Request;
            return FChosen.isEmpty() ? QString() : FChosen.takeFirst();
        });
        SetShellOpenHandler([this](const QUrl &Url) { FOpened << Url; });
        SetPdfOptionsHandler([this](QWidget *, TPdfOptions &Options) {
            Options.Title = FPdfTitle;
            Options.OpenAfterwards = true;
            return true;
        });
    }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FModule = std::make_unique<TDataModuleMain>();
        FMessages.clear();
        FChosen.clear();
        FRequests.clear();
        FOpened.clear();
        FAnswer = mrYes;
        FPdfTitle = QStringLiteral("My albums");
    }

    void cleanup()
    {
        FForm.reset();
        FModule.reset();
    }

    void cleanupTestCase() { FinalizeGlobals(); }

    // Each format read back holds the view's rows (all of them, not the two selected),
    // columns and order, with the groups expanded.
    void exportsHoldTheViewsRows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("filter");
        QTest::newRow("excel") << "actExportToExcel" << "xlsx" << "Excel files (*.xlsx)";
        QTest::newRow("html") << "actExportToHTML" << "html" << "HTML files (*.html)";
        QTest::newRow("text") << "actExportToText" << "txt" << "Text files (*.txt)";
        QTest::newRow("xml") << "actExportToXML" << "xml" << "XML files (*.xml)";
    }
    void exportsHoldTheViewsRows()
    {
        QFETCH(QString, action);
        QFETCH(QString, suffix);
        QFETCH(QString, filter);
        TGridTableView &table = PrepareAlbumTable();
        table.FocusRecord(1);
        QVERIFY(Action(qPrintable(action))->isEnabled());
        SaveDialogNamed();
        const QString written = Export(qPrintable(action), "albums");
        QVERIFY(FMessages.isEmpty());
        QCOMPARE(written, Path("albums." + suffix));
        const TFileDialogRequest &request = FRequests.constLast();
        QVERIFY(request.FileName.isEmpty());
        QCOMPARE(request.DefaultSuffix, suffix);
        QCOMPARE(request.Filters, (QStringList{filter, "All files (*)"}));
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files).size(), 2); // the collection and the export

        TRows expected = ExpectedAlbumRows();
        TRows rows;
        if (suffix == "xlsx") {
            const TXlsxSheet sheet = ReadXlsx(written);
            rows = sheet.Rows;
            QCOMPARE(sheet.Formulas, 0);
            QCOMPARE(sheet.BoldRows, 4);
            for (const char *cell : {"C3", "D3", "C5", "D8"})
                QVERIFY2(sheet.NumericCells.contains(cell), cell);
            QVERIFY(!sheet.NumericCells.contains("A3"));
        } else if (suffix == "html") {
            rows = ReadHtml(written);
            QVERIFY(krvtest::ReadFileBytes(written).contains("<title>Albums table view</title>"));
        } else if (suffix == "txt") {
            rows = ReadText(written);
        } else {
            rows = ReadXml(written);
            for (QStringList &row : expected)
                if (row.first().startsWith("group:"))
                    row.first().replace(" : ", "=");
        }
        // Group rows of the table view may carry a count after the value.
        for (QStringList &row : rows)
            if (row.size() == 1 && row.first().contains(" ("))
                row.first() = row.first().section(" (", 0, 0);
        QCOMPARE(rows, expected);
    }

    // Prices and dates are numbers with their formats in the workbook, dates before 1900 (which
    // have no day number there) the view's text; tabs and line breaks become blanks in the text
    // file; characters XML forbids are dropped from the XML.
    void valuesInEachFormat()
    {
        OpenWindow(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName, Price, ReleaseDate) VALUES"
                                  " ('A' || char(9) || 'B' || char(10) || 'C' || char(1) || 'D', 'x', 12.5, '1959-08-17'),"
                                  " ('Old', 'y', NULL, '1850-03-01')"));
        Action("actAlbumTableView")->trigger();
        TGridTableView &table = *FForm->GridMain->GridMainDBTableView;
        for (TGridItem &item : table.Items())
            item.Visible = QStringList{"Artist", "Price", "ReleaseDate"}.contains(item.FieldName);
        table.ItemsChanged();

        const TXlsxSheet sheet = ReadXlsx(Export("actExportToExcel", "v"));
        QCOMPARE(sheet.Rows.value(1).mid(1), (QStringList{"21779", "12.5"}));   // 1959-08-17 as a day number
        QVERIFY(sheet.NumericCells.contains("B2") && sheet.NumericCells.contains("C2"));
        QCOMPARE(sheet.Rows.value(2), (QStringList{"Old", PlainValueText(QDate(1850, 3, 1))}));
        QVERIFY(!sheet.NumericCells.contains("B3"));
        const QByteArray styles = ZipEntry(Path("v.xlsx"), "xl/styles.xml");
        QVERIFY2(styles.contains("&quot;$&quot;#,##0.00") && styles.contains("yyyy-mm-dd"), styles.constData());

        QCOMPARE(ReadText(Export("actExportToText", "v")).value(1).value(0), QStringLiteral("A B C\x01" "D"));
        QCOMPARE(ReadXml(Export("actExportToXML", "v")).value(1).value(0), QStringLiteral("A\tB\nCD"));
    }

    // A date keeps its century wherever it is shown: in the view and its details pane, in every
    // file and on the printed page, in the form the date boxes show (the workbook holds a day number from 1900 on).
    void datesKeepTheirCentury_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QStringList>("shown"); // 8 January 1974, 1 March 1850
        const std::pair<const char *, QStringList> locales[] = {{"de_DE", {"08.01.1974", "01.03.1850"}},
                                                                {"en_US", {"1/8/1974", "3/1/1850"}}};
        const std::pair<const char *, const char *> exports[] = {{"actExportToExcel", "xlsx"},
                                                                 {"actExportToHTML", "html"},
                                                                 {"actExportToText", "txt"},
                                                                 {"actExportToXML", "xml"},
                                                                 {"actExportToPDF", "pdf"},
                                                                 {"actPrintPreview", "print"}};
        for (const auto &[locale, shown] : locales)
            for (const auto &[action, suffix] : exports)
                QTest::addRow("%s %s", locale, suffix) << locale << action << suffix << shown;
    }

    void datesKeepTheirCentury()
    {
        QFETCH(QString, locale);
        QFETCH(QString, action);
        QFETCH(QString, suffix);
        QFETCH(QStringList, shown);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        const QString sql = "INSERT INTO Releases (Artist, ReleaseName, ReleaseDate) VALUES"
                            " ('Ann', 'x', '1974-01-08'), ('Bob', 'y', '1850-03-01')";
        TRows rows;
        if (suffix == "print") {
            ShowArtistRows(sql, {"ReleaseDate"});
            for (const TDrawnPage &page : PreviewTexts())
                for (const TDrawnText &text : page)
                    if (shown.contains(text.Text))
                        rows << QStringList{text.Text};
            QCOMPARE(rows, (TRows{{shown[0]}, {shown[1]}}));
        } else {
            TXlsxSheet sheet;
            rows = ExportedArtistRows(sql, {"ReleaseDate"}, action, suffix, sheet);
            if (suffix == "xlsx")
                shown[0] = QString::number(QDate(1899, 12, 30).daysTo(QDate(1974, 1, 8)));
            QCOMPARE(rows, (TRows{{"Ann", shown[0]}, {"Bob", shown[1]}}));
        }
        TGridTableView &table = *FForm->GridMain->GridMainDBTableView;
        const int date = table.Display().ColumnOf(QStringLiteral("ReleaseDate"));
        QCOMPARE(table.Rows().index(1, date).data(Qt::DisplayRole).toString(), shown[1]);
        QVERIFY(table.FocusRecord(1));
        QTRY_COMPARE(FForm->FrameDetails->InfoText(QStringLiteral("ReleaseDate")), shown[1]); // the details pane
        QVERIFY2(FMessages.isEmpty(), qPrintable(FMessages.join(u'\n')));
    }

    // A rating shows only its stars in the view: every file and page holds its number (a
    // number cell in the workbook); a country, whose pictures have names, keeps its name.
    void ratingsAreWrittenAsNumbers_data()
    {
        exportsHoldTheViewsRows_data();
        QTest::newRow("pdf") << "actExportToPDF" << "pdf" << "PDF Document (*.pdf)";
    }
    void ratingsAreWrittenAsNumbers()
    {
        QFETCH(QString, action);
        QFETCH(QString, suffix);
        TXlsxSheet sheet;
        const TRows rows = ExportedArtistRows("INSERT INTO Releases (Artist, ReleaseName, Rating, CountryCode) VALUES"
                                              " ('Ann', 'x', 7, 'DE'), ('Bob', 'x', 0, 'FR'), ('Cy', 'x', NULL, NULL)",
                                              {"Rating", "CountryCode"}, action, suffix, sheet);
        QVERIFY(FMessages.isEmpty());
        if (suffix == "xlsx") {
            QVERIFY(sheet.NumericCells.contains("B2") && sheet.NumericCells.contains("B3"));
            QVERIFY(!sheet.NumericCells.contains("C2"));
        }
        QCOMPARE(rows.mid(0, 2), (TRows{{"Ann", "7", "Germany"}, {"Bob", "0", "France"}}));
        if (suffix != "pdf" && suffix != "xlsx")
            QCOMPARE(rows.value(2).mid(0, 2), (QStringList{"Cy", ""}));
    }

    // An empty flag shows unchecked: every file and page writes it as an unchecked one, the
    // workbook as a FALSE cell.
    void emptyFlagsAreWrittenUnchecked_data() { ratingsAreWrittenAsNumbers_data(); }
    void emptyFlagsAreWrittenUnchecked()
    {
        QFETCH(QString, action);
        QFETCH(QString, suffix);
        TXlsxSheet sheet;
        TRows rows = ExportedArtistRows("INSERT INTO Releases (Artist, ReleaseName, IsLive, IsRare) VALUES"
                                        " ('Ann', 'x', 1, 0), ('Bob', 'x', NULL, 1), ('Cy', 'x', NULL, NULL)",
                                        {"IsLive", "IsRare"}, action, suffix, sheet);
        QVERIFY(FMessages.isEmpty());
        if (suffix == "xlsx") {
            QCOMPARE(sheet.BooleanCells, (QStringList{"B2", "C2", "B3", "C3", "B4", "C4"}));
            for (QStringList &row : rows)
                for (qsizetype c = 1; c < row.size(); ++c)
                    row[c] = row[c] == "1" ? "True" : row[c] == "0" ? "False" : row[c];
        }
        QCOMPARE(rows, (TRows{{"Ann", "True", "False"}, {"Bob", "False", "True"}, {"Cy", "False", "False"}}));
    }

    // A group row names its value as the files write the cells: a rating by its number, a
    // flag as "True"/"False", in the view and in every file and page alike.
    void groupRowsNameTheirValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("rating") << "Rating" << QStringList{"Rating : ", "Rating : 0", "Rating : 7"};
        QTest::newRow("live") << "IsLive" << QStringList{"Live : False", "Live : True"};
        QTest::newRow("rare") << "IsRare" << QStringList{"Rare : False", "Rare : True"};
    }
    void groupRowsNameTheirValues()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, groups);
        OpenWindow("INSERT INTO Releases (Artist, ReleaseName, Rating, IsLive, IsRare) VALUES"
                   " ('Ann', 'x', 7, 1, 0), ('Bob', 'x', 0, 0, 1), ('Cy', 'x', NULL, 0, 1),"
                   " ('Dee', 'x', 7, NULL, NULL)");
        Action("actAlbumTableView")->trigger();
        TGridTableView &table = *FForm->GridMain->GridMainDBTableView;
        for (TGridItem &item : table.Items())
            item.Visible = QStringList{"Artist", field}.contains(item.FieldName);
        table.ItemsChanged();
        table.GroupBy(table.Name() + field);
        const auto withoutCount = [](const QString &Text) { return Text.section(" (", 0, 0); };

        QStringList shown;
        const QAbstractItemModel &view = *table.ItemView()->model();
        for (int row = 0; row < view.rowCount(); ++row)
            shown << withoutCount(view.index(row, 0).data().toString());
        QCOMPARE(shown, groups);

        QStringList written;
        for (const QStringList &row : ReadText(Export("actExportToText", "grouped")))
            if (row.size() == 1)
                written << withoutCount(row.first().mid(6));
        QCOMPARE(written, groups);
        QStringList named;
        for (const QStringList &row : ReadXml(Export("actExportToXML", "grouped")))
            if (row.first().startsWith("group:"))
                named << row.first().mid(6).replace("=", " : ");
        QCOMPARE(named, groups);
        QStringList printed;
        for (const QString &line : Run("pdftotext", {"-layout", Export("actExportToPDF", "grouped.pdf"), "-"}).split(u'\n'))
            if (line.contains(QRegularExpression("^ *(Rating|Live|Rare) :")))
                printed << withoutCount(line).trimmed();
        for (QString &group : groups)
            group = group.trimmed(); // the page shows no blank at the end of a line
        QCOMPARE(printed, groups);
    }

    // The format's extension replaces a typed one; an existing file of the written name is
    // replaced only after asking.
    void typedExtensionIsReplaced()
    {
        PrepareAlbumTable();
        QCOMPARE(Export("actExportToHTML", "list.desktop"), Path("list.html"));
        QVERIFY(!QFileInfo::exists(Path("list.desktop")));
        QVERIFY(FMessages.isEmpty());

        krvtest::WriteFileBytes(Path("list.html"), "keep");
        FAnswer = mrNo;
        FOpened.clear();
        Export("actExportToHTML", "list.desktop");
        QCOMPARE(FMessages.size(), 1);
        QVERIFY(FMessages.first().contains(Path("list.html")));
        QVERIFY(FOpened.isEmpty());
        QCOMPARE(krvtest::ReadFileBytes(Path("list.html")), QByteArray("keep"));

        FAnswer = mrYes;
        QCOMPARE(Export("actExportToHTML", "list.desktop"), Path("list.html"));
        QVERIFY(krvtest::ReadFileBytes(Path("list.html")).contains("Miles Davis"));
    }

    // A folder that cannot be written: the failure is shown and no file is left.
    void failedExportLeavesNoFile_data() { exportsHoldTheViewsRows_data(); }
    void failedExportLeavesNoFile()
    {
        QFETCH(QString, action);
        QFETCH(QString, suffix);
        PrepareAlbumTable();
        krvtest::WriteFileBytes(Path("plain"), "x");
        Export(qPrintable(action), "plain/albums");
        QCOMPARE(FMessages, QStringList{FormatArgs(Translate("cSExportFailed"), Path("plain/albums." + suffix),
                                                   Translate("cSExportFolderMissing"))});
        QVERIFY(FMessages.first().contains(Path("plain/albums." + suffix)));
        QVERIFY(FOpened.isEmpty());
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files).size(), 2);
    }

    // A disk that fills up while the export writes: the file of that name keeps what it held,
    // no working file is left beside it, the message names the file and the cause, and nothing
    // is opened.
    void fullDiskKeepsTheOldFile_data() { ratingsAreWrittenAsNumbers_data(); }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, action);
        QFETCH(QString, suffix);
        PrepareAlbumTable();
        const QString written = Path("albums." + suffix);
        const qint64 whole = QFileInfo(Export(qPrintable(action), "albums." + suffix)).size();
        QVERIFY(whole > 0);
        krvtest::WriteFileBytes(written, "keep");
        FOpened.clear();
        {
            const krvtest::TFileSizeLimit disk(rlim_t(whole / 2));
            Export(qPrintable(action), "albums." + suffix);
        }
        QCOMPARE(FMessages, QStringList{FormatArgs(Translate("cSExportFailed"), written, Translate("cSWriteFileTooLarge"))});
        QVERIFY(FOpened.isEmpty());
        QCOMPARE(krvtest::ReadFileBytes(written), QByteArray("keep"));
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"albums." + suffix, "c.db"}));
    }

    // Under a locale with a decimal comma the workbook's number cells still hold numbers in the
    // workbook's own form, and a price is its cents, without the binary rest of a sum: 8.14, not
    // the 16 digits "8.140000000000001" of the number nearest it.
    void workbookNumbersInEveryLocale_data()
    {
        QTest::addColumn<bool>("comma");
        QTest::newRow("C") << false;
        QTest::newRow("de_DE") << true;
    }
    void workbookNumbersInEveryLocale()
    {
        QFETCH(bool, comma);
        std::unique_ptr<krvtest::TCommaLocale> german;
        if (comma) {
            german = std::make_unique<krvtest::TCommaLocale>(FDir->path());
            if (!german->IsSet())
                QSKIP("no de_DE.UTF-8 locale can be made here");
        }
        TXlsxSheet sheet;
        const TRows rows = ExportedArtistRows("INSERT INTO Releases (Artist, ReleaseName, Price, ReleaseYear) VALUES"
                                              " ('Ann', 'x', 23.4, 1959), ('Bob', 'x', 8.1449, 2001),"
                                              " ('Cy', 'x', 0.1 + 0.7, 1965)",
                                              {"Price", "ReleaseYear"}, "actExportToExcel", "xlsx", sheet);
        QVERIFY(FMessages.isEmpty());
        const QList<QStringList> expected{{"1959", "23.4"}, {"2001", "8.14"}, {"1965", "0.8"}};
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype row = 0; row < rows.size(); ++row)
            for (qsizetype column = 0; column < 2; ++column) {
                QCOMPARE(rows[row].value(column + 1), expected[row][column]);
                QVERIFY(sheet.NumericCells.contains(QString(column == 0 ? "B" : "C") + QString::number(row + 2)));
            }
    }

    void exportsDisabledOnAnEmptyView()
    {
        OpenWindow(QString());
        for (const char *name : {"actExportToExcel", "actExportToHTML", "actExportToText", "actExportToXML", "actExportToPDF"})
            QVERIFY2(!Action(name)->isEnabled(), name);
        for (const char *name : {"actPrint", "actQuickPrint", "actPrintPreview"})
            QVERIFY2(Action(name)->isEnabled(), name);
    }

    // Records hidden by the filter still count.
    void exportsEnabledWhenTheFilterHidesEverything()
    {
        PrepareAlbumTable();
        FForm->GridMain->AddFilterItem("Artist", TFilterOperator::Like, "nobody", "nobody");
        QCOMPARE(FForm->GridMain->ItemCount(), 0);
        QVERIFY(Action("actExportToXML")->isEnabled());
    }

    // Many rows: the pages of the PDF and of the preview, each with the headers and its
    // number; the title on the first and in the document's properties.
    void printedTableRepeatsHeaders()
    {
        QString sql = "INSERT INTO Releases (Artist, ReleaseName, No) VALUES ";
        for (int i = 1; i <= 150; ++i)
            sql += QStringLiteral("%1('Artist %2', 'Album %2', %2)").arg(i > 1 ? "," : "").arg(i, 3, 10, QChar('0'));
        OpenWindow(sql);
        Action("actAlbumTableView")->trigger();
        const QString pdf = Export("actExportToPDF", "albums.pdf");
        QCOMPARE(pdf, Path("albums.pdf"));
        QCOMPARE(FRequests.constLast().Filters.first(), QStringLiteral("PDF Document (*.pdf)"));
        const int pages = PdfPages(pdf);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        const QString pageSize = Run("pdfinfo", {pdf});
        QVERIFY2(pageSize.contains("612 x 792"), qPrintable(pageSize));   // Letter
        QVERIFY2(pageSize.contains(QRegularExpression("Title: +My albums")), qPrintable(pageSize));
        const QStringList texts = Run("pdftotext", {"-layout", pdf, "-"}).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(texts.size(), pages);
        QVERIFY(texts.first().contains("My albums"));
        QStringList allText;
        for (int page = 0; page < pages; ++page) {
            QVERIFY2(texts[page].contains("Artist"), qPrintable(QString::number(page)));
            QCOMPARE(texts[page].trimmed().split(u'\n').last().trimmed(), QString::number(page + 1));
            allText << texts[page];
        }
        for (int i : {1, 75, 150})
            QVERIFY(allText.join("").contains(QStringLiteral("Album %1").arg(i, 3, 10, QChar('0'))));

        const int previewPages = PreviewPages();
        QVERIFY(FMessages.isEmpty());
        QVERIFY2(qAbs(previewPages - pages) <= 1, qPrintable(QString("%1 %2").arg(previewPages).arg(pages)));
    }

    // The printed texts read back as written, whatever their script, digits and marks.
    void printedTextsReadBack()
    {
        // Title, and what of it reads back (right-to-left text reads back in its own order).
        const QList<QPair<QString, QString>> cases{
            {QStringLiteral("Neon Satellites 58"), QString()},
            {QStringLiteral("Track 1234567890 b"), QString()},
            {QStringLiteral("Ελληνικά и Кириллица 7"), QString()},
            {QStringLiteral("Cafe\u0301 (5\u0301)"), QString()},
            {QStringLiteral("AV Ty fi 1/2"), QString()},
            {QStringLiteral("שלום עולם 12"), QStringLiteral("שלום עולם")}};
        QString sql = "INSERT INTO Releases (Artist, ReleaseName) VALUES ";
        for (const auto &[title, readBack] : cases)
            sql += QStringLiteral("('Band', '%1'),").arg(title);
        sql.chop(1);
        OpenWindow(sql);
        Action("actAlbumTableView")->trigger();
        const QString text = Run("pdftotext", {"-layout", Export("actExportToPDF", "texts.pdf"), "-"});
        // Compatibility forms: ligatures read back as their letters.
        const QString letters = text.normalized(QString::NormalizationForm_KC);
        for (const auto &[title, readBack] : cases) {
            const QString expected = (readBack.isEmpty() ? title : readBack).normalized(QString::NormalizationForm_KC);
            QVERIFY2(letters.contains(expected), qPrintable(expected + "\n" + text));
        }
    }

    // A text too long for the page wraps onto more lines, in the smallest font; only a word
    // wider than its column is cut, and the other columns keep their texts.
    void printedLongTextsWrap()
    {
        QStringList parts;
        for (int i = 1; i <= 150; ++i)
            parts << QStringLiteral("part%1").arg(i);
        const QString wrapped = parts.join(u' ');
        const QString tooLong = QStringLiteral("Beginning") + QString("1234567890").repeated(30);
        OpenWindow(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName, ReleaseYear) VALUES"
                                  " ('Band', '%1', NULL), ('Band', '%2', 2001)").arg(wrapped, tooLong));
        Action("actAlbumTableView")->trigger();
        const QString text = Run("pdftotext", {"-layout", Export("actExportToPDF", "long.pdf"), "-"});
        // The wrapped title's lines follow each other, nothing beside them.
        QVERIFY2(QString(text).remove(QRegularExpression("\\s")).contains(QString(wrapped).remove(u' ')), qPrintable(text));
        QVERIFY2(text.contains("Band") && text.contains("2001"), qPrintable(text));
        QVERIFY2(text.count(u'…') == 1, qPrintable(text));
        const QRegularExpressionMatch cut = QRegularExpression(QStringLiteral("Beginning[0-9]*…")).match(text);
        QVERIFY2(cut.hasMatch(), qPrintable(text));
        QVERIFY2(cut.captured().size() > 20 && tooLong.startsWith(cut.captured().chopped(1)), qPrintable(cut.captured()));
    }

    // A table too wide for the page prints its texts whole in a smaller font: the tracks
    // view's lengths and dates, the album table's genres and statuses.
    void printedTablesKeepTheirTexts_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("whole");
        QTest::newRow("tracks") << "actTracksView" << QStringList{"00:03:45", "Lonely Harbour", "Golden Satellites 31"};
        QTest::newRow("albums") << "actAlbumTableView" << QStringList{"Contemporary Christian", "Not in collection"};
    }
    void printedTablesKeepTheirTexts()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, whole);
        OpenWindow("INSERT INTO Releases (Artist, ReleaseName, ReleaseDate, GenreId, StatusId, Label)"
                   " SELECT 'The Midnight Satellites', 'Golden Satellites 31', '2026-12-17',"
                   " (SELECT ID FROM Genres WHERE Genre = 'Contemporary Christian'),"
                   " (SELECT ID FROM Statuses WHERE Status = 'Not in collection'), 'Harbour Records';"
                   "INSERT INTO Tracks (ReleaseId, Artist, TrackNo, TrackTitle, TrackLength, DiscNo)"
                   " SELECT ID, Artist, 1, 'Lonely Harbour', 225.0 / 86400, 1 FROM Releases");
        Action(qPrintable(view))->trigger();
        const QString pdf = Export("actExportToPDF", "table.pdf");
        const QString text = Run("pdftotext", {"-layout", pdf, "-"});
        QVERIFY2(!text.contains(u'…'), qPrintable(text));
        for (const QString &each : whole)
            QVERIFY2(text.contains(each), qPrintable(each + "\n" + text));
    }

    // A table whose texts wrap: the preview shows the PDF's pages, each with the same lines in
    // the same places, every line of a wrapped text starting where its first line starts; a
    // printer, at its own resolution, prints them alike.
    void previewAndPrinterShowThePdfsLines_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("releases");
        QTest::addColumn<int>("words"); // at most, in a text
        QTest::newRow("one wrapping column") << QStringList{"Artist", "ReleaseName", "ReleaseYear"} << 30 << 90;
        QTest::newRow("twenty columns") << QStringList{"Artist", "ReleaseName", "ReleaseYear", "No", "Rating", "Label",
                                                       "Barcode", "Quantity", "ReleaseDate", "BuyNowLink", "DataProvider",
                                                       "Composer", "Composition", "Conductor", "Orcherstra", "Chorus",
                                                       "Spars", "PurchaseStore", "Link", "DatePurchased"}
                                        << 120 << 9;
    }
    void previewAndPrinterShowThePdfsLines()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, releases);
        QFETCH(int, words);
        OpenWindow(WrappingReleases(fields, releases, words));
        Action("actAlbumTableView")->trigger();
        TGridTableView &table = *FForm->GridMain->GridMainDBTableView;
        for (TGridItem &item : table.Items())
            item.Visible = fields.contains(item.FieldName);
        table.ItemsChanged();
        FPdfTitle.clear(); // the preview has none
        const QList<QList<TPdfWord>> pdf = PdfWords(Export("actExportToPDF", "wrapped.pdf"));
        QVERIFY(pdf.size() > 1);
        ComparePreview(PreviewTexts(), pdf, int(fields.size()));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path("printed.pdf"));
        SetUpReportPage(printer);
        TGridReport(table).Print(printer);
        ComparePrinted(PdfWords(Path("printed.pdf")), pdf);
    }

    // A number column prints every number whole, however narrow the view has it; the other
    // columns give up the room.
    void printedNumbersAreWhole()
    {
        OpenWindow("INSERT INTO Releases (Artist, ReleaseName, No, ReleaseYear) VALUES"
                   " ('Band', 'Short', 7, 1999), ('Band', 'Long', 123456789012, 2001)");
        Action("actAlbumTableView")->trigger();
        const QString text = Run("pdftotext", {"-layout", Export("actExportToPDF", "numbers.pdf"), "-"});
        QVERIFY2(text.contains("123456789012") && !text.contains("12345…"), qPrintable(text));
        QVERIFY2(text.contains("Short") && text.contains("Long"), qPrintable(text));
    }

    // A card view prints its cards, each whole on one page, the document with every picture
    // as stored; the preview shows as many pages.
    void cardViewPrintsCards_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("pictures");
        QTest::newRow("cards") << "actCardsView" << 0;
        QTest::newRow("thumbnails") << "actThumbView" << 40;
    }

    void cardViewPrintsCards()
    {
        QFETCH(QString, view);
        QFETCH(int, pictures);
        QString sql = "INSERT INTO Releases (Artist, ReleaseName, ReleaseYear) VALUES ";
        for (int i = 1; i <= 40; ++i)
            sql += QStringLiteral("%1('Band %2', 'Record %2', %3)").arg(i > 1 ? "," : "").arg(i, 2, 10, QChar('0')).arg(1960 + i);
        OpenWindow(sql);
        for (int i = 1; i <= pictures; ++i)
            FModule->ExecSQL(QStringLiteral("INSERT INTO ThumbPictures (ReleaseId, Picture) VALUES (%1, :Picture)").arg(i),
                             {{QStringLiteral("Picture"), krvtest::EncodedImage(QSize(250, 200), QColor::fromHsv(i * 9, 200, 200), "JPEG")}});
        FModule->qReleasesMain.Refresh();
        Action(qPrintable(view))->trigger();
        const QString pdf = Export("actExportToPDF", "cards.pdf");
        const QString text = Run("pdftotext", {pdf, "-"});
        for (int i : {1, 20, 40})
            QVERIFY2(text.contains(QStringLiteral("Record %1").arg(i, 2, 10, QChar('0'))), qPrintable(text.left(500)));
        const int pages = PdfPages(pdf);
        QVERIFY(pages >= 2);
        QVERIFY(!text.contains("Artist\tTitle"));
        const QStringList images = Run("pdfimages", {"-list", pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(images.size(), pictures);
        QSet<QString> objects; // each picture its own, though all share a size
        for (const QString &image : images) {
            const QStringList fields = image.simplified().split(u' ');
            QVERIFY2(fields.mid(3, 2) == QStringList({"250", "200"}), qPrintable(image));
            objects.insert(fields.value(10));
        }
        QCOMPARE(objects.size(), pictures);
        QCOMPARE(PreviewPages(), pages);
    }

    // Without a printer the preview prints to a PDF file, through the report's own writer:
    // whole, or on a full disk not at all, with the file and the cause named.
    void previewPrintsToAPdfFile_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("whole") << false;
        QTest::newRow("full disk") << true;
    }
    void previewPrintsToAPdfFile()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is installed");
        QFETCH(bool, full);
        PrepareAlbumTable();
        const QString pdf = Path("printed.pdf");
        InPreview([&](QPrintPreviewDialog &Preview) {
            const QList<QAction *> actions = Preview.findChildren<QAction *>();
            const auto print = std::find_if(actions.begin(), actions.end(), [](QAction *A) { return A->text() == "Print"; });
            QVERIFY(print != actions.end());
            // The print dialog, whose one printer is a PDF file.
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                    name->setText(pdf);
                QMetaObject::invokeMethod(dialog, "accept");
            });
            std::optional<krvtest::TFileSizeLimit> disk;
            if (full)
                disk.emplace(2000);
            (*print)->trigger();
        });
        if (full) {
            QCOMPARE(FMessages, QStringList{FormatArgs(Translate("cSExportFailed"), pdf, Translate("cSWriteFileTooLarge"))});
            QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"c.db"});
        } else {
            QVERIFY(FMessages.isEmpty());
            QCOMPARE(PdfPages(pdf), 1);
            QVERIFY(Run("pdftotext", {pdf, "-"}).contains("Miles Davis"));
        }
    }

    // The PDF document is chosen in a dialog of its own, offering PDF only: the name that New
    // database and Save as start with stays.
    void pdfKeepsTheDatabaseDialogsName()
    {
        OpenWindow("INSERT INTO Releases (Artist, ReleaseName) VALUES ('Band', 'Record')");
        SaveDialogNamed();
        QCOMPARE(Export("actExportToPDF", "r.pdf"), Path("r.pdf"));
        const TFileDialogRequest &request = FRequests.constLast();
        QCOMPARE(request.Kind, TFileDialogKind::Save);
        QVERIFY(request.FileName.isEmpty());
        QCOMPARE(request.DefaultSuffix, QStringLiteral("pdf"));
        QCOMPARE(request.Filters, QStringList{"PDF Document (*.pdf)"});
        QCOMPARE(FForm->SaveDialog.FileName(), Path("kept.db"));
    }

    // A printer that cannot take the pages is reported in the user's language.
    void unusablePrinterIsReported()
    {
        OpenWindow("INSERT INTO Releases (Artist, ReleaseName) VALUES ('Band', 'Record')");
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path("missing/folder/out.pdf"));
        TGridReport report(*FForm->GridMain->FocusedView());
        try {
            report.Print(printer);
            QFAIL("printed");
        } catch (const std::runtime_error &Error) {
            QCOMPARE(QString::fromUtf8(Error.what()), Translate("cSPrinterUnusable"));
        }
    }

    // Print and quick print say so when the system has no printer.
    void noPrinterIsReported()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is installed");
        OpenWindow(QString());
        for (const char *name : {"actPrint", "actQuickPrint"}) {
            FMessages.clear();
            Action(name)->trigger();
            QCOMPARE(FMessages, QStringList{Translate("cSNoPrinter")});
        }
    }

private:
    // Releases whose texts in Fields take one to Words words each, so that many wrap.
    static QString WrappingReleases(const QStringList &Fields, int Count, int Words)
    {
        const QStringList words{"amber", "of", "nocturnal", "harbour", "satellites", "in", "the", "electric",
                                "moonlight", "orchestra", "winter", "gardens", "velvet", "echoes", "no", "symphonic"};
        QStringList rows;
        for (int row = 0; row < Count; ++row) {
            QStringList values;
            for (int field = 0; field < Fields.size(); ++field) {
                const QString &name = Fields[field];
                if (name.contains("Date")) {
                    values << QStringLiteral("'%1-0%2-1%3'").arg(1950 + row).arg(1 + field % 9).arg(row % 10);
                } else if (QStringList{"ReleaseYear", "No", "Rating", "Quantity"}.contains(name)) {
                    values << QString::number(name == "ReleaseYear" ? 1950 + row : (row * 7 + field) % 11);
                } else {
                    QStringList text;
                    for (int word = 0; word <= (row * 7 + field * 3) % Words; ++word)
                        text << words[(row * 5 + field * 11 + word * 3) % words.size()];
                    values << "'" + text.join(u' ') + "'";
                }
            }
            rows << "(" + values.join(", ") + ")";
        }
        return "INSERT INTO Releases (" + Fields.join(", ") + ") VALUES " + rows.join(", ");
    }

    // The preview's pages hold the PDF's words, each line of them starting where the PDF's does,
    // the texts of each column at one place.
    static void ComparePreview(const QList<TDrawnPage> &Preview, const QList<QList<TPdfWord>> &Pdf, int Columns)
    {
        QCOMPARE(Preview.size(), Pdf.size());
        for (qsizetype page = 0; page < Pdf.size(); ++page) {
            QStringList pdfWords, previewLines;
            for (const TPdfWord &word : Pdf[page])
                pdfWords << word.Text;
            for (const TDrawnText &line : Preview[page])
                previewLines << line.Text;
            QCOMPARE(SortedWords(previewLines), SortedWords(pdfWords));
            for (const TDrawnText &line : Preview[page]) {
                const QString first = line.Text.section(u' ', 0, 0, QString::SectionSkipEmpty);
                const bool inPdf = std::any_of(Pdf[page].begin(), Pdf[page].end(), [&](const TPdfWord &Word) {
                    return Word.Text == first && qAbs(Word.Box.left() - line.At.x()) < 0.5 && Word.Box.top() < line.At.y() &&
                           line.At.y() < Word.Box.bottom();
                });
                QVERIFY2(inPdf, qPrintable(QStringLiteral("page %1: \"%2\" at %3, %4")
                                               .arg(page + 1).arg(line.Text).arg(line.At.x()).arg(line.At.y())));
            }
            // Texts stand left in their columns, numbers right: the texts start at as many
            // places as there are columns.
            QCOMPARE(LeftEdges(Preview[page]), Columns);
        }
    }

    // Two documents with the same words in the same places.
    static void ComparePrinted(const QList<QList<TPdfWord>> &Printed, const QList<QList<TPdfWord>> &Pdf)
    {
        QCOMPARE(Printed.size(), Pdf.size());
        for (qsizetype page = 0; page < Pdf.size(); ++page) {
            QCOMPARE(Printed[page].size(), Pdf[page].size());
            for (qsizetype word = 0; word < Pdf[page].size(); ++word) {
                const TPdfWord &wanted = Pdf[page][word], &found = Printed[page][word];
                QCOMPARE(found.Text, wanted.Text);
                QVERIFY2((found.Box.topLeft() - wanted.Box.topLeft()).manhattanLength() < 0.5,
                         qPrintable(QStringLiteral("page %1: \"%2\"").arg(page + 1).arg(found.Text)));
            }
        }
    }

    // The places, more than a third of a point apart, where texts that are not numbers start.
    static int LeftEdges(const TDrawnPage &Texts)
    {
        static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
        QList<qreal> starts;
        for (const TDrawnText &text : Texts)
            if (!number.match(text.Text).hasMatch())
                starts << text.At.x();
        std::sort(starts.begin(), starts.end());
        int edges = 0;
        for (qsizetype i = 0; i < starts.size(); ++i)
            edges += i == 0 || starts[i] - starts[i - 1] > 0.33;
        return edges;
    }

    void SaveDialogNamed()
    {
        // The export empties the name the dialog kept from a database command.
        FForm->SaveDialog.SetFileName(Path("kept.db"));
    }
};

KRV_TEST_MAIN(TestExport)
#include "tst_export.moc"
