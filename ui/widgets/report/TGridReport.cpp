#include "ui/widgets/report/TGridReport.h"

#include "core/db/TDataSet.h"
#include "core/uZRStrings.h"
#include "ui/widgets/export/TExportTable.h"
#include "ui/widgets/export/TExportTarget.h"
#include "ui/widgets/grid/TGridCardView.h"
#include "ui/widgets/grid/TGridDisplayModel.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QTextLayout>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QScreen>

namespace {

// Inches.
constexpr double MarginTop = 0.500, MarginBottom = 0.500, MarginLeft = 0.366, MarginRight = 0.189;
constexpr double BandHeight = 0.200; // header and footer bands
constexpr double CardWidth = 2.4;
constexpr double CardGap = 0.1;
constexpr double CardPicture = 1.0;
constexpr int BodyPoints = 8;
constexpr int TitlePoints = 12;
constexpr int PdfResolution = 300;
constexpr qsizetype ShapeCacheLimit = 50000;
// Columns the view gives no width share as a column of this many pixels.
constexpr int DefaultColumnWidth = 100;

const QColor HeaderShade(0xC8, 0xC8, 0xC8);
const QColor GroupShade(0xE4, 0xE4, 0xE4);
const QColor GridLine(0xA0, 0xA0, 0xA0);

// The preview shows its pages at full size with the screen's resolution.
qreal ScreenPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() * screen->devicePixelRatio() : 96.0;
}

} // namespace

void SetUpReportPage(QPagedPaintDevice &Device)
{
    Device.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(MarginLeft, MarginTop, MarginRight, MarginBottom), QPageLayout::Inch));
}

void WritePdfReport(const QString &FileName, const std::function<void(QPagedPaintDevice &)> &Render,
                    const QString &Title)
{
    WriteThroughTemporary(FileName, [&](TExportTarget &Target) {
        {
            QPdfWriter writer(Target.WorkingName());
            writer.setResolution(PdfResolution);
            writer.setCreator(QStringLiteral("Korvane"));
            writer.setTitle(Title);
            SetUpReportPage(writer);
            Render(writer);
        }
        if (QFileInfo(Target.WorkingName()).size() == 0)
            Target.Fail(Translate(QStringLiteral("cSPdfNotWritten")));
    });
}

// The pages being painted: the band layout, new pages and the page numbers.
class TGridReport::TPageWriter
{
public:
    explicit TPageWriter(QPagedPaintDevice &Device) : FDevice(Device)
    {
        if (!FPainter.begin(&Device))
            throw std::runtime_error(Translate(QStringLiteral("cSPrinterUnusable")).toStdString());
        FDpi = Device.logicalDpiY();  // the device's resolution
        // Documents (PDF, printers) take shaped glyph runs cheaply; the preview's recorded
        // pages do not, and draw the texts themselves.
        FDrawShaped = FPainter.paintEngine()->type() != QPaintEngine::Picture;
        if (!FDrawShaped)
            FShownScale = ScreenPixelsPerInch() / FDpi;
        const QRect paint = Device.pageLayout().paintRectPixels(FDpi);
        FWidth = paint.width();
        FTop = Inches(BandHeight);
        FBottom = paint.height() - Inches(BandHeight);
        FBody.setPointSize(BodyPoints);
        FBold = FBody;
        FBold.setBold(true);
        FTitleFont = FBold;
        FTitleFont.setPointSize(TitlePoints);
        FBodyMetrics = std::make_unique<QFontMetrics>(FBody, &Device);
        FBoldMetrics = std::make_unique<QFontMetrics>(FBold, &Device);
        FBodyEllipsis = Shape(QStringLiteral("…"), FBody).Width;
        FBoldEllipsis = Shape(QStringLiteral("…"), FBold).Width;
        FLine = FBodyMetrics->height() * 13 / 10;
        FPadding = Inches(0.03);
        Y = FTop;
        FPageCount = 1;
    }
    ~TPageWriter()
    {
        if (FPainter.isActive())
            FPainter.end();
    }

    int Inches(double Value) const { return qRound(Value * FDpi); }
    int Width() const { return FWidth; }
    int LineHeight() const { return FLine; }
    // The width a cell needs to show Text in the body font whole.
    int CellWidth(const QString &Text) const { return FBodyMetrics->horizontalAdvance(Text) + 2 * FPadding + 1; }
    const QFont &Body() const { return FBody; }
    const QFont &Bold() const { return FBold; }
    int PageCount() const { return FPageCount; }

    // True when Height more fits on the page below Y.
    bool Fits(int Height) const { return Y + Height <= FBottom; }
    // The footer of the page done, then a fresh page.
    void NewPage()
    {
        Footer();
        FDevice.newPage();
        ++FPageCount;
        Y = FTop;
    }
    void Title(const QString &Text)
    {
        SetFont(FTitleFont);
        const int height = QFontMetrics(FTitleFont, &FDevice).height() * 3 / 2;
        FPainter.drawText(QRect(0, Y, FWidth, height), Qt::AlignLeft | Qt::AlignVCenter, Text);
        Y += height;
    }
    // A frame, drawn with the others of the page in one go (few pen changes in the document).
    void Border(const QRect &Rect)
    {
        FBorders.push_back(Rect);
        if (FBorders.size() >= 1024)
            DrawBorders();
    }
    void Line(const QLine &Line)
    {
        FLines.push_back(Line);
        if (FLines.size() >= 1024)
            DrawBorders();
    }
    // One cell: shade, frame and text.
    void Cell(const QRect &Rect, const QString &Text, const QFont &Font, const QColor &Shade = QColor(),
              Qt::Alignment Align = Qt::AlignLeft)
    {
        if (Shade.isValid())
            FPainter.fillRect(Rect, Shade);
        Border(Rect);
        this->Text(Rect, Text, Font, Align);
    }
    // A text in Rect, cut to its width.
    void Text(const QRect &Rect, const QString &Text, const QFont &Font, Qt::Alignment Align = Qt::AlignLeft)
    {
        if (Text.isEmpty())
            return;
        const QRect inner = Rect.adjusted(FPadding, 0, -FPadding, 0);
        const QFontMetrics &metrics = &Font == &FBold ? *FBoldMetrics : *FBodyMetrics;
        const int top = inner.top() + (inner.height() - metrics.height()) / 2;
        const auto left = [&](qreal Width) {
            if (Align & Qt::AlignRight)
                return inner.right() - Width;
            if (Align & Qt::AlignHCenter)
                return inner.center().x() - Width / 2;
            return qreal(inner.left());
        };
        if (FDrawShaped) {
            QString shown = Text.simplified();
            qreal width = ShapeWords(shown, Font);
            if (width > inner.width()) {
                shown = Elided(shown, Font, inner.width());
                width = ShapeWords(shown, Font);
            }
            QueueGlyphs(QPointF(left(width), top));
            return;
        }
        // Measured only when it might not fit: most cells are short.
        SetFont(Font);
        QString shown = Text.simplified();
        if (shown.size() * metrics.maxWidth() > inner.width())
            shown = metrics.elidedText(shown, Qt::ElideRight, inner.width());
        const qreal width = Align & (Qt::AlignRight | Qt::AlignHCenter) ? metrics.horizontalAdvance(shown) : 0;
        FPainter.drawText(QPointF(left(width), top + metrics.ascent()), shown);
    }
    // The picture Bytes hold, as large as fits in Bounds, centred; nothing when it cannot be
    // read. The preview keeps every page's pictures, so it holds each at the size its pages
    // show it at full size; documents and printers take the picture as stored.
    void Picture(const QByteArray &Bytes, const QRect &Bounds)
    {
        QBuffer buffer;
        buffer.setData(Bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize stored = FShownScale > 0 ? reader.size() : QSize();
        if (stored.isValid()) {
            const QSize shown = (stored.scaled(Bounds.size(), Qt::KeepAspectRatio) * FShownScale).expandedTo(QSize(1, 1));
            if (shown.width() < stored.width() && shown.height() < stored.height())
                reader.setScaledSize(shown);
        }
        const QImage image = reader.read();
        if (image.isNull())
            return;
        const QSize size = (stored.isValid() ? stored : image.size()).scaled(Bounds.size(), Qt::KeepAspectRatio);
        FPainter.drawImage(QRect(Bounds.center() - QPoint(size.width() / 2, size.height() / 2), size), image);
    }
    void Finish()
    {
        Footer();
        FPainter.end();
    }

    int Y = 0;

private:
    // Glyphs of one font, placed from an origin.
    struct TGlyphs
    {
        QRawFont Font;
        QList<quint32> Indexes;
        QList<QPointF> Positions;
    };
    struct TShapedText
    {
        std::vector<TGlyphs> Runs; // one per font: fallback fonts draw what the font lacks
        qreal Width = 0;
    };
    // A word of the text being drawn.
    struct TWord
    {
        const TShapedText *Shape = nullptr; // in FBodyWords or FBoldWords
        qsizetype Start = 0;
    };

    // Text as drawn in Font on one line, from its top left corner.
    TShapedText Shape(const QString &Text, const QFont &Font)
    {
        QTextLayout layout(Text, Font, &FDevice);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        TShapedText shaped;
        shaped.Width = line.isValid() ? line.naturalTextWidth() : 0;
        for (const QGlyphRun &run : layout.glyphRuns())
            shaped.Runs.push_back({run.rawFont(), run.glyphIndexes(), run.positions()});
        return shaped;
    }

    // Text (simplified) as its words into FWords, each shaped once in Font: cell texts repeat
    // their words far more than themselves. A word takes the space before it; digits stand
    // alone (with their marks), since numbers rarely repeat. Scripts written right to left or
    // shaped across words (U+0590 on) are shaped whole. The width of Text.
    qreal ShapeWords(const QString &Text, const QFont &Font)
    {
        auto &cache = &Font == &FBold ? FBoldWords : FBodyWords;
        if (cache.size() >= ShapeCacheLimit)
            cache.clear();
        FWords.clear();
        qreal width = 0;
        const auto add = [&](qsizetype Start, const QString &Word) {
            auto found = cache.find(Word);
            if (found == cache.end())
                found = cache.emplace(Word, Shape(Word, Font)).first;
            FWords.push_back({&found->second, Start});
            width += found->second.Width;
        };
        const bool simple = std::all_of(Text.cbegin(), Text.cend(), [](QChar C) { return C.unicode() < 0x0590; });
        if (!simple) {
            add(0, Text);
            return width;
        }
        const auto startsWord = [&](qsizetype At) {
            const QChar at = Text[At], before = Text[At - 1];
            if (at.isMark())
                return false;
            return at == u' ' || before.isDigit() || (at.isDigit() && before != u' ');
        };
        qsizetype start = 0;
        while (start < Text.size()) {
            qsizetype end = start + 1;
            while (end < Text.size() && !startsWord(end))
                ++end;
            add(start, Text.mid(start, end - start));
            start = end;
        }
        return width;
    }

    // Text, whose words ShapeWords has just put in FWords, cut with an ellipsis to Width: the
    // words that fit before the ellipsis, and the rest cut in the width left. The rest alone is
    // measured, once per rest and width: cut texts are mostly numbers and the same few values.
    QString Elided(const QString &Text, const QFont &Font, int Width)
    {
        const bool bold = &Font == &FBold;
        const QFontMetrics &metrics = bold ? *FBoldMetrics : *FBodyMetrics;
        const qreal available = Width - (bold ? FBoldEllipsis : FBodyEllipsis);
        qreal used = 0;
        for (const TWord &word : FWords) {
            if (used + word.Shape->Width < available) {
                used += word.Shape->Width;
                continue;
            }
            auto &cache = bold ? FBoldCuts : FBodyCuts;
            if (cache.size() >= ShapeCacheLimit)
                cache.clear();
            const QPair<QString, int> key(Text.mid(word.Start), Width - qCeil(used));
            auto cut = cache.constFind(key);
            if (cut == cache.constEnd())
                cut = cache.insert(key, metrics.elidedText(key.first, Qt::ElideRight, key.second));
            if (*cut != key.first)
                return Text.left(word.Start) + *cut;
            break; // measured whole, the rest fits after all
        }
        return metrics.elidedText(Text, Qt::ElideRight, Width);
    }

    // The words in FWords placed side by side from Origin, drawn with the other texts of their
    // fonts in one go: the document pays for every text drawn, not for its length. Positions
    // are whole device pixels, which keeps the page streams short.
    void QueueGlyphs(QPointF Origin)
    {
        for (const TWord &word : FWords) {
            for (const TGlyphs &run : word.Shape->Runs) {
                auto pending = std::find_if(FPending.begin(), FPending.end(),
                                            [&](const TGlyphs &Glyphs) { return Glyphs.Font == run.Font; });
                if (pending == FPending.end())
                    pending = FPending.insert(FPending.end(), {run.Font, {}, {}});
                pending->Indexes += run.Indexes;
                for (const QPointF &position : run.Positions) {
                    const QPointF at = Origin + position;
                    pending->Positions.append(QPointF(qRound(at.x()), qRound(at.y())));
                }
            }
            Origin.rx() += word.Shape->Width;
        }
    }

    void DrawGlyphs()
    {
        for (const TGlyphs &glyphs : FPending) {
            QGlyphRun run;
            run.setRawFont(glyphs.Font);
            run.setGlyphIndexes(glyphs.Indexes);
            run.setPositions(glyphs.Positions);
            FPainter.drawGlyphRun(QPointF(0, 0), run);
        }
        FPending.clear();
    }

    // Font is one of the writer's fonts.
    void SetFont(const QFont &Font)
    {
        if (&Font == FCurrentFont)
            return;
        FPainter.setFont(Font);
        FCurrentFont = &Font;
    }

    // The texts first: the frames are drawn over them.
    void DrawBorders()
    {
        DrawGlyphs();
        FPainter.setPen(GridLine);
        FPainter.drawRects(FBorders.data(), int(FBorders.size()));
        FPainter.drawLines(FLines.data(), int(FLines.size()));
        FPainter.setPen(Qt::black);
        FBorders.clear();
        FLines.clear();
    }

    void Footer()
    {
        DrawBorders();
        SetFont(FBody);
        FPainter.setPen(Qt::black);
        FPainter.drawText(QRect(0, FBottom, FWidth, Inches(BandHeight)), Qt::AlignCenter, QString::number(FPageCount));
    }

    QPagedPaintDevice &FDevice;
    QPainter FPainter;
    int FDpi = 72;
    int FWidth = 0;
    int FTop = 0;
    int FBottom = 0;
    int FLine = 0;
    int FPageCount = 0;
    int FPadding = 0;
    QFont FBody, FBold, FTitleFont;
    std::unique_ptr<QFontMetrics> FBodyMetrics, FBoldMetrics;
    const QFont *FCurrentFont = nullptr; // the painter's
    std::vector<QRect> FBorders;         // not drawn yet
    std::vector<QLine> FLines;
    bool FDrawShaped = false;
    qreal FShownScale = 0; // screen pixels per device pixel where pictures are kept small
    std::unordered_map<QString, TShapedText> FBodyWords, FBoldWords; // values stay in place
    std::vector<TWord> FWords; // of the text being drawn
    QHash<QPair<QString, int>, QString> FBodyCuts, FBoldCuts; // rest of a text and width: the rest cut
    qreal FBodyEllipsis = 0, FBoldEllipsis = 0;
    std::vector<TGlyphs> FPending;           // not drawn yet
};

TGridReport::TGridReport(TGridView &View) : FView(View) {}

int TGridReport::Print(QPagedPaintDevice &Device)
{
    const TExportTable table(FView);
    TPageWriter pages(Device);
    if (!FTitle.isEmpty())
        pages.Title(FTitle);
    if (auto *cards = qobject_cast<TGridCardView *>(&FView))
        PrintCards(pages, table, *cards);
    else
        PrintTable(pages, table);
    pages.Finish();
    return pages.PageCount();
}

// The columns' left edges and the right edge of the last: widths in proportion to the view's,
// filling the printable width, except that a number column is never narrower than its longest
// number (the other columns share what is left in proportion).
std::vector<int> TGridReport::ColumnEdges(TPageWriter &Pages, const TExportTable &Table)
{
    const auto &columns = Table.Columns();
    // What a number column needs so that none of its numbers is cut; 0 for other columns.
    const auto numberWidth = [&](const TExportColumn &Column) {
        if (Column.Kind != TExportValueKind::Number)
            return 0;
        QString longest;
        for (const TExportRow &row : Table.Rows())
            if (!row.IsGroup()) {
                const QString text = Table.Text(row.Record, Column);
                if (text.size() > longest.size())
                    longest = text;
            }
        // Digits of a font are mostly equally wide: zeros cover the other numbers as long.
        return longest.isEmpty() ? 0 : std::max(Pages.CellWidth(longest), Pages.CellWidth(QString(longest.size(), u'0')));
    };
    std::vector<int> share, needed, width(columns.size(), 0);
    for (const TExportColumn &column : columns) {
        share.push_back(column.Item->Width > 0 ? column.Item->Width : DefaultColumnWidth);
        needed.push_back(numberWidth(column));
    }
    std::vector<bool> pinned(columns.size(), false);
    for (bool changed = true; changed;) {
        changed = false;
        qint64 room = Pages.Width(), shares = 0;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (pinned[c])
                room -= width[c];
            else
                shares += share[c];
        }
        if (room <= 0)
            break;
        for (size_t c = 0; c < columns.size(); ++c)
            if (!pinned[c]) {
                width[c] = int(room * share[c] / qMax<qint64>(1, shares));
                if (width[c] < needed[c]) {
                    width[c] = needed[c];
                    pinned[c] = changed = true;
                }
            }
    }
    if (std::accumulate(width.begin(), width.end(), qint64(0)) > Pages.Width()) // the numbers cannot all fit
        for (size_t c = 0; c < columns.size(); ++c)
            width[c] = int(qint64(Pages.Width()) * share[c] / qMax(1, std::accumulate(share.begin(), share.end(), 0)));
    std::vector<int> left{0};
    for (const int each : width)
        left.push_back(left.back() + each);
    left.back() = std::max(left.back(), Pages.Width()); // rounding leaves no gap at the right
    return left;
}

void TGridReport::PrintTable(TPageWriter &Pages, const TExportTable &Table)
{
    const auto &columns = Table.Columns();
    const std::vector<int> left = ColumnEdges(Pages, Table);
    const int line = Pages.LineHeight();
    const auto header = [&] {
        for (size_t c = 0; c < columns.size(); ++c)
            Pages.Cell(QRect(left[c], Pages.Y, left[c + 1] - left[c], line), columns[c].Caption, Pages.Bold(),
                       HeaderShade);
        Pages.Y += line;
    };
    // The data rows' frames: a line under each row, and the column lines along each run of
    // rows between group rows and page ends (far fewer strokes than a frame per cell).
    int runTop = -1;
    const auto closeRun = [&] {
        if (runTop < 0)
            return;
        for (const int x : left)
            Pages.Line(QLine(qMin(x, Pages.Width() - 1), runTop, qMin(x, Pages.Width() - 1), Pages.Y));
        runTop = -1;
    };
    header();
    const int indent = Pages.Inches(0.15);
    for (const TExportRow &row : Table.Rows()) {
        if (!Pages.Fits(line)) {
            closeRun();
            Pages.NewPage();
            header();
        }
        if (row.IsGroup()) {
            closeRun();
            const int x = row.Level * indent;
            Pages.Cell(QRect(x, Pages.Y, Pages.Width() - x, line), row.GroupText, Pages.Bold(), GroupShade);
        } else {
            if (runTop < 0)
                runTop = Pages.Y;
            for (size_t c = 0; c < columns.size(); ++c) {
                // Numbers stand right, as in the view.
                const Qt::Alignment align = columns[c].Kind == TExportValueKind::Number ? Qt::AlignRight : Qt::AlignLeft;
                Pages.Text(QRect(left[c], Pages.Y, left[c + 1] - left[c], line), Table.Text(row.Record, columns[c]),
                           Pages.Body(), align);
            }
            Pages.Line(QLine(0, Pages.Y + line, Pages.Width() - 1, Pages.Y + line));
        }
        Pages.Y += line;
    }
    closeRun();
}

void TGridReport::PrintCards(TPageWriter &Pages, const TExportTable &Table, TGridCardView &Cards)
{
    const TGridItem *picture = nullptr;
    for (const TGridItem &item : Cards.Items())
        if (item.Visible && item.Kind == TGridItemKind::Picture) {
            picture = &item;
            break;
        }
    const int pictureColumn = picture ? Table.Display().ColumnOf(picture->FieldName) : -1;
    const int line = Pages.LineHeight();
    const int width = Pages.Inches(CardWidth);
    const int gap = Pages.Inches(CardGap);
    const int pictureHeight = pictureColumn >= 0 ? Pages.Inches(CardPicture) + gap : 0;
    const int height = pictureHeight + line * int(Table.Columns().size()) + gap;
    const int perLine = qMax(1, (Pages.Width() + gap) / (width + gap));
    const int captionWidth = width * 2 / 5;
    int slot = 0;
    for (const TExportRow &row : Table.Rows()) {
        if (slot == 0 && !Pages.Fits(height))
            Pages.NewPage();
        const QRect card(slot * (width + gap), Pages.Y, width, height);
        Pages.Border(card);
        int y = card.top() + gap / 2;
        if (pictureColumn >= 0) {
            Pages.Picture(Table.Display().DataSet()->RowValue(row.Record, pictureColumn).toByteArray(),
                          QRect(card.left() + gap / 2, y, width - gap, Pages.Inches(CardPicture)));
            y += pictureHeight;
        }
        for (const TExportColumn &column : Table.Columns()) {
            const QString value = Table.Text(row.Record, column);
            if (column.Item->Kind == TGridItemKind::Caption) {
                Pages.Cell(QRect(card.left(), y, width, line), value, Pages.Bold(), GroupShade, Qt::AlignHCenter);
            } else {
                Pages.Cell(QRect(card.left(), y, captionWidth, line), column.Caption, Pages.Bold(), HeaderShade);
                Pages.Cell(QRect(card.left() + captionWidth, y, width - captionWidth, line), value, Pages.Body());
            }
            y += line;
        }
        if (++slot == perLine) {
            slot = 0;
            Pages.Y += height + gap;
        }
    }
}
