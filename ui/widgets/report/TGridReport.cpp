#include "ui/widgets/report/TGridReport.h"

#include "core/TCheckedFile.h"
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
constexpr int LargestBodyPoints = 8;
// Tables too wide for the page shrink their font down to this size before long texts wrap.
constexpr qreal SmallestBodyPoints = 6;
constexpr int TitlePoints = 12;
// Pages are laid out in pixels of this size on every device, so that the preview, the printer
// and the PDF break lines and pages alike; the painter scales them to the device's.
constexpr int LayoutResolution = 300;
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
    WriteThroughTemporary(FileName, [&](TCheckedFile &Output) {
        {
            // Written to a file of ours: the writer's own would lose a failed write unnoticed.
            QPdfWriter writer(&Output);
            writer.setResolution(LayoutResolution);
            writer.setCreator(QStringLiteral("Korvane"));
            writer.setTitle(Title);
            SetUpReportPage(writer);
            Render(writer);
        }
        if (Output.ErrorNumber() != 0)
            throw std::runtime_error(Output.errorString().toStdString());
        if (QFileInfo(Output.FileName()).size() == 0)
            throw std::runtime_error(Translate(QStringLiteral("cSPdfNotWritten")).toStdString());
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
        FMeasured.setDotsPerMeterX(qRound(LayoutResolution / 0.0254));
        FMeasured.setDotsPerMeterY(FMeasured.dotsPerMeterX());
        FDeviceScale = qreal(Device.logicalDpiY()) / LayoutResolution;
        FPainter.scale(FDeviceScale, FDeviceScale);
        // Documents (PDF, printers) take shaped glyph runs cheaply; the preview's recorded
        // pages do not, and draw the texts themselves.
        FDrawShaped = FPainter.paintEngine()->type() != QPaintEngine::Picture;
        if (!FDrawShaped)
            FShownScale = ScreenPixelsPerInch() / LayoutResolution;
        const QRect paint = Device.pageLayout().paintRectPixels(LayoutResolution);
        FWidth = paint.width();
        FTop = Inches(BandHeight);
        FBottom = paint.height() - Inches(BandHeight);
        FTitleFont.setBold(true);
        FTitleFont.setPointSize(TitlePoints);
        SetBodyPoints(LargestBodyPoints);
        FPadding = Inches(0.03);
        Y = FTop;
        FPageCount = 1;
    }
    ~TPageWriter()
    {
        if (FPainter.isActive())
            FPainter.end();
    }

    // The size of the body and bold fonts from now on; the line height follows.
    void SetBodyPoints(qreal Points)
    {
        FBody.setPointSizeF(Points);
        FBold = FBody;
        FBold.setBold(true);
        FBodyMetrics = std::make_unique<QFontMetrics>(FBody, &FMeasured);
        FBoldMetrics = std::make_unique<QFontMetrics>(FBold, &FMeasured);
        FCurrentFont = nullptr;
        FBodyWords.clear();
        FBoldWords.clear();
        FBodyCuts.clear();
        FBoldCuts.clear();
        FBodyEllipsis = Shape(QStringLiteral("…"), FBody).Width;
        FBoldEllipsis = Shape(QStringLiteral("…"), FBold).Width;
        FBodySpace = Shape(QStringLiteral(" "), FBody).Width;
        FBoldSpace = Shape(QStringLiteral(" "), FBold).Width;
        FLine = FBodyMetrics->height() * 13 / 10;
    }
    qreal BodyPoints() const { return FBody.pointSizeF(); }

    int Inches(double Value) const { return qRound(Value * LayoutResolution); }
    int Width() const { return FWidth; }
    int LineHeight() const { return FLine; }
    // What a cell adds to the width of its text.
    int Padding() const { return 2 * FPadding + 1; }
    // The width of Text in Font as drawn, and of its widest word (what a wrapped cell needs).
    QPair<qreal, qreal> TextWidths(const QString &Text, const QFont &Font)
    {
        const QString shown = Text.simplified();
        const qreal width = ShapeWords(shown, Font);
        qreal widest = 0;
        for (const TLineSpan &word : Spans(shown, Font, 0))
            widest = std::max(widest, word.Width);
        return {width, widest};
    }
    // The lines Text takes in a cell of Width when it wraps.
    int LineCount(const QString &Text, const QFont &Font, int Width)
    {
        const QString shown = Text.simplified();
        const int inner = Width - 2 * FPadding;
        if (shown.isEmpty() || ShapeWords(shown, Font) <= inner)
            return 1;
        return int(Spans(shown, Font, inner).size());
    }
    QPainter &Painter() { return FPainter; }
    const QFont &Body() const { return FBody; }
    const QFont &Bold() const { return FBold; }
    int PageCount() const { return FPageCount; }

    // True when Height more fits on the page below Y.
    bool Fits(int Height) const { return Y + Height <= FBottom; }
    // The height between the bands of a page.
    int PageBodyHeight() const { return FBottom - FTop; }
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
        const int height = QFontMetrics(FTitleFont, &FMeasured).height() * 3 / 2;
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
              Qt::Alignment Align = Qt::AlignLeft, bool Wrap = false)
    {
        if (Shade.isValid())
            FPainter.fillRect(Rect, Shade);
        Border(Rect);
        this->Text(Rect, Text, Font, Align, Wrap);
    }
    // A text in Rect, cut to its width; with Wrap, a text too long for one line goes on as
    // many lines as Rect holds, broken between words, and only a word wider than the cell is
    // cut.
    void Text(const QRect &Rect, const QString &Text, const QFont &Font, Qt::Alignment Align = Qt::AlignLeft,
              bool Wrap = false)
    {
        if (Text.isEmpty())
            return;
        const QRect inner = Rect.adjusted(FPadding, 0, -FPadding, 0);
        const QFontMetrics &metrics = MetricsOf(Font);
        const int top = inner.top() + (std::min(inner.height(), FLine) - metrics.height()) / 2;
        const auto left = [&](qreal Width) {
            if (Align & Qt::AlignRight)
                return inner.right() - Width;
            if (Align & Qt::AlignHCenter)
                return inner.center().x() - Width / 2;
            return qreal(inner.left());
        };
        if (Wrap) {
            const QString shown = Text.simplified();
            if (ShapeWords(shown, Font) > inner.width()) {
                WrappedText(shown, Font, inner, top, left);
                return;
            }
        }
        if (FDrawShaped) {
            QString shown = Text.simplified();
            qreal width = ShapeWords(shown, Font);
            if (width > inner.width()) {
                shown = Elided(shown, Font, inner.width());
                width = ShapeWords(shown, Font);
            }
            QueueGlyphs(QPointF(left(width), top), FWords);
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
        // Decoded into the last picture's memory when the device keeps no copy of it: pictures
        // mostly share their size, and fresh memory for each costs more than the decoding.
        if (!FDecoded.isDetached())
            FDecoded = QImage();
        if (!reader.read(&FDecoded))
            return;
        const QSize size = (stored.isValid() ? stored : FDecoded.size()).scaled(Bounds.size(), Qt::KeepAspectRatio);
        FPainter.drawImage(QRect(Bounds.center() - QPoint(size.width() / 2, size.height() / 2), size), FDecoded);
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

    // Font is one of the writer's body fonts.
    const QFontMetrics &MetricsOf(const QFont &Font) const { return &Font == &FBold ? *FBoldMetrics : *FBodyMetrics; }
    qreal SpaceOf(const QFont &Font) const { return &Font == &FBold ? FBoldSpace : FBodySpace; }

    // A run of FWords: words [First, End) of the text, Width wide without the space before
    // the first.
    struct TLineSpan
    {
        size_t First = 0, End = 0;
        qreal Width = 0;
    };

    // The text whose words ShapeWords has just put in FWords, in lines no wider than Width
    // (0: a line for each word), broken only at spaces; a word wider than Width has a line of
    // its own.
    std::vector<TLineSpan> Spans(const QString &Text, const QFont &Font, qreal Width) const
    {
        const qreal space = SpaceOf(Font);
        std::vector<TLineSpan> lines;
        for (size_t i = 0; i < FWords.size();) {
            // One word: up to the next piece that starts with a space.
            size_t end = i + 1;
            qreal word = FWords[i].Shape->Width;
            while (end < FWords.size() && Text[FWords[end].Start] != u' ')
                word += FWords[end++].Shape->Width;
            const bool spaced = Text[FWords[i].Start] == u' ';
            if (!lines.empty() && Width > 0 && lines.back().Width + word <= Width) {
                lines.back().End = end;
                lines.back().Width += word;
            } else {
                lines.push_back({i, end, word - (spaced ? space : 0)});
            }
            i = end;
        }
        return lines;
    }

    // Shown, wider than Inner, on as many lines as Inner holds, from Top.
    template <typename TLeft>
    void WrappedText(const QString &Shown, const QFont &Font, const QRect &Inner, int Top, const TLeft &Left)
    {
        const QFontMetrics &metrics = MetricsOf(Font);
        const qreal space = SpaceOf(Font);
        const std::vector<TWord> words = FWords; // cutting a word shapes anew
        const auto startOf = [&](size_t Word) { return Word < words.size() ? words[Word].Start : Shown.size(); };
        int y = Top;
        for (const TLineSpan &line : Spans(Shown, Font, Inner.width())) {
            if (y + metrics.height() > Inner.bottom() + 1 && y != Top)
                break;
            const QString text = Shown.mid(startOf(line.First), startOf(line.End) - startOf(line.First)).trimmed();
            if (line.Width > Inner.width()) { // one word wider than the cell
                const QString cut = metrics.elidedText(text, Qt::ElideRight, Inner.width());
                DrawLine(cut, Font, QPointF(Left(metrics.horizontalAdvance(cut)), y), {});
            } else {
                const bool spaced = Shown[startOf(line.First)] == u' ';
                const std::vector<TWord> own(words.begin() + qsizetype(line.First), words.begin() + qsizetype(line.End));
                DrawLine(text, Font, QPointF(Left(line.Width), y), own, spaced ? space : 0);
            }
            y += FLine;
        }
    }

    // One line of text from its top left corner: its shaped words where given and the
    // document takes glyphs, else the text itself. The words may begin with the space before
    // the line, Lead wide, which stands left of the corner.
    void DrawLine(const QString &Text, const QFont &Font, QPointF TopLeft, const std::vector<TWord> &Words,
                  qreal Lead = 0)
    {
        if (FDrawShaped) {
            if (Words.empty()) {
                ShapeWords(Text, Font);
                QueueGlyphs(TopLeft, FWords);
            } else {
                QueueGlyphs(TopLeft - QPointF(Lead, 0), Words);
            }
            return;
        }
        SetFont(Font);
        const QFontMetrics &metrics = MetricsOf(Font);
        FPainter.drawText(TopLeft + QPointF(0, metrics.ascent()), Text);
    }

    // Text as drawn in Font on one line, from its top left corner.
    TShapedText Shape(const QString &Text, const QFont &Font)
    {
        QTextLayout layout(Text, Font, &FMeasured);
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

    // Words placed side by side from Origin, drawn with the other texts of their fonts in one
    // go: the document pays for every text drawn, not for its length. Positions are whole
    // device pixels, which keeps the page streams short.
    void QueueGlyphs(QPointF Origin, const std::vector<TWord> &Words)
    {
        for (const TWord &word : Words) {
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

    // Font is one of the writer's fonts. The painter sizes a font for its device's resolution
    // and then scales it with the layout's pixels, so it gets the font that much smaller.
    void SetFont(const QFont &Font)
    {
        if (&Font == FCurrentFont)
            return;
        QFont scaled(Font);
        scaled.setPointSizeF(Font.pointSizeF() / FDeviceScale);
        FPainter.setFont(scaled);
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
    QImage FMeasured{1, 1, QImage::Format_Mono}; // texts are measured and shaped for the layout's pixels
    qreal FDeviceScale = 1;                      // device pixels per layout pixel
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
    QImage FDecoded;       // the last picture drawn
    std::unordered_map<QString, TShapedText> FBodyWords, FBoldWords; // values stay in place
    std::vector<TWord> FWords; // of the text being drawn
    QHash<QPair<QString, int>, QString> FBodyCuts, FBoldCuts; // rest of a text and width: the rest cut
    qreal FBodyEllipsis = 0, FBoldEllipsis = 0;
    qreal FBodySpace = 0, FBoldSpace = 0;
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

// How a table fills the printable width: the columns' left edges and the right edge of the
// last, and which columns wrap their texts.
struct TGridReport::TTableLayout
{
    std::vector<int> Left;
    std::vector<bool> Wraps;
};

namespace {

qint64 SumOf(const std::vector<int> &Widths)
{
    return std::accumulate(Widths.begin(), Widths.end(), qint64(0));
}

// Widths of at most Want each that share Room evenly: a column wanting less than an even
// share gets what it wants, the others split what is left.
std::vector<int> EvenShares(const std::vector<int> &Want, qint64 Room)
{
    std::vector<int> width(Want.size(), -1);
    for (size_t open = Want.size(), given = 1; open > 0 && given > 0;) {
        given = 0;
        const qint64 share = Room / qint64(open);
        for (size_t c = 0; c < Want.size(); ++c)
            if (width[c] < 0 && Want[c] <= share) {
                width[c] = Want[c];
                Room -= Want[c];
                --open;
                ++given;
            }
        if (given == 0)
            for (int &each : width)
                if (each < 0)
                    each = int(share);
    }
    return width;
}

// Widths from Least towards Most, the room left over shared in proportion to what each lacks.
std::vector<int> FillTowards(const std::vector<int> &Least, const std::vector<int> &Most, qint64 Room)
{
    const qint64 lacking = SumOf(Most) - SumOf(Least);
    Room -= SumOf(Least);
    std::vector<int> width(Least);
    for (size_t c = 0; c < Least.size(); ++c)
        width[c] += int(std::min<qint64>(Most[c] - Least[c], Room * (Most[c] - Least[c]) / std::max<qint64>(1, lacking)));
    return width;
}

// The columns' widths in Room, from what each needs for its texts whole and for its widest
// word: every text whole where they fit, the room left in proportion to Shares; else every
// word whole, the texts wrapping; else the numbers whole and the longest words cut.
std::vector<int> ColumnWidths(const std::vector<int> &Whole, const std::vector<int> &Word,
                              const std::vector<int> &Shares, const std::vector<bool> &IsNumber, qint64 Room)
{
    std::vector<int> width;
    if (SumOf(Whole) <= Room) {
        const qint64 spare = Room - SumOf(Whole), shares = std::max<qint64>(1, SumOf(Shares));
        for (size_t c = 0; c < Whole.size(); ++c)
            width.push_back(Whole[c] + int(spare * Shares[c] / shares));
        return width;
    }
    if (SumOf(Word) <= Room)
        return FillTowards(Word, Whole, Room);
    std::vector<int> numbers(Word.size(), 0), others;
    for (size_t c = 0; c < Word.size(); ++c)
        if (IsNumber[c])
            numbers[c] = Word[c];
        else
            others.push_back(Word[c]);
    if (SumOf(numbers) >= Room) { // not even the numbers fit
        numbers.assign(Word.size(), 0);
        others = Word;
    }
    others = EvenShares(others, Room - SumOf(numbers));
    for (size_t c = 0, other = 0; c < Word.size(); ++c)
        width.push_back(numbers[c] > 0 ? numbers[c] : others[other++]);
    return width;
}

} // namespace

// Every text whole in the largest body font that lets the columns fit the page, down to
// SmallestBodyPoints; beyond that long texts wrap (ColumnWidths).
TGridReport::TTableLayout TGridReport::LayOutTable(TPageWriter &Pages, const TExportTable &Table)
{
    const auto &columns = Table.Columns();
    // The texts that decide each column's needs, found once in the first body font: the
    // widest and the one with the widest word (a number column: its longest number).
    std::vector<QStringList> decisive;
    std::vector<bool> isNumber;
    std::vector<int> shares;
    for (const TExportColumn &column : columns) {
        isNumber.push_back(column.Kind == TExportValueKind::Number);
        shares.push_back(column.Item->Width > 0 ? column.Item->Width : DefaultColumnWidth);
        qreal widest = -1, widestWord = -1;
        QString widestText, wordText, longest;
        for (const TExportRow &row : Table.Rows()) {
            if (row.IsGroup())
                continue;
            const QString text = Table.Text(row.Record, column);
            if (isNumber.back()) {
                if (text.size() > longest.size())
                    longest = text;
                continue;
            }
            const auto [whole, word] = Pages.TextWidths(text, Pages.Body());
            if (whole > widest)
                std::tie(widest, widestText) = std::pair(whole, text);
            if (word > widestWord)
                std::tie(widestWord, wordText) = std::pair(word, text);
        }
        // Digits of a font are mostly equally wide: zeros cover the other numbers as long.
        decisive.push_back(isNumber.back() ? QStringList{longest, QString(longest.size(), u'0')}
                                           : QStringList{widestText, wordText});
    }
    std::vector<int> whole, word;
    const auto measure = [&] {
        whole.clear();
        word.clear();
        for (size_t c = 0; c < columns.size(); ++c) {
            auto [wholeWidth, wordWidth] = Pages.TextWidths(columns[c].Caption, Pages.Bold());
            for (const QString &text : decisive[c]) {
                const auto [textWhole, textWord] = Pages.TextWidths(text, Pages.Body());
                wholeWidth = std::max(wholeWidth, textWhole);
                wordWidth = std::max(wordWidth, isNumber[c] ? textWhole : textWord);
            }
            whole.push_back(qCeil(wholeWidth) + Pages.Padding());
            word.push_back(qCeil(wordWidth) + Pages.Padding());
        }
    };
    measure();
    // Texts grow with the font almost in proportion: the size that fits, then smaller steps
    // while the hinted widths still do not.
    const qint64 room = Pages.Width(), padding = qint64(columns.size()) * Pages.Padding();
    if (SumOf(whole) > room && SumOf(whole) > padding) {
        qreal points = std::floor(Pages.BodyPoints() * qreal(room - padding) / qreal(SumOf(whole) - padding) * 4) / 4;
        for (points = std::max(points, SmallestBodyPoints);; points = std::max(points - 0.25, SmallestBodyPoints)) {
            Pages.SetBodyPoints(points);
            measure();
            if (SumOf(whole) <= room || points <= SmallestBodyPoints)
                break;
        }
    }
    const std::vector<int> width = ColumnWidths(whole, word, shares, isNumber, room);
    TTableLayout layout{{0}, {}};
    for (size_t c = 0; c < columns.size(); ++c) {
        layout.Left.push_back(layout.Left.back() + width[c]);
        layout.Wraps.push_back(width[c] < whole[c]);
    }
    layout.Left.back() = std::max<int>(layout.Left.back(), int(room)); // rounding leaves no gap at the right
    return layout;
}

void TGridReport::PrintTable(TPageWriter &Pages, const TExportTable &Table)
{
    const auto &columns = Table.Columns();
    const TTableLayout layout = LayOutTable(Pages, Table);
    const std::vector<int> &left = layout.Left;
    const bool wraps = std::find(layout.Wraps.begin(), layout.Wraps.end(), true) != layout.Wraps.end();
    const int line = Pages.LineHeight();
    // The height of a row of texts (the lines of its tallest wrapped cell), never more than a
    // page holds below the headers.
    const auto rowHeight = [&](const std::function<QString(size_t)> &Text, const QFont &Font, int Most) {
        int lines = 1;
        for (size_t c = 0; wraps && c < columns.size(); ++c)
            if (layout.Wraps[c])
                lines = std::max(lines, Pages.LineCount(Text(c), Font, left[c + 1] - left[c]));
        return std::min(lines * line, std::max(line, Most / line * line));
    };
    const int headerHeight =
        rowHeight([&](size_t c) { return columns[c].Caption; }, Pages.Bold(), Pages.PageBodyHeight() / 2);
    const auto header = [&] {
        for (size_t c = 0; c < columns.size(); ++c)
            Pages.Cell(QRect(left[c], Pages.Y, left[c + 1] - left[c], headerHeight), columns[c].Caption, Pages.Bold(),
                       HeaderShade, Qt::AlignLeft, layout.Wraps[c]);
        Pages.Y += headerHeight;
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
        const int height = row.IsGroup() ? line
                                         : rowHeight([&](size_t c) { return Table.Text(row.Record, columns[c]); },
                                                     Pages.Body(), Pages.PageBodyHeight() - headerHeight);
        if (!Pages.Fits(height)) {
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
                Pages.Text(QRect(left[c], Pages.Y, left[c + 1] - left[c], height), Table.Text(row.Record, columns[c]),
                           Pages.Body(), align, layout.Wraps[c]);
            }
            Pages.Line(QLine(0, Pages.Y + height, Pages.Width() - 1, Pages.Y + height));
        }
        Pages.Y += height;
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
