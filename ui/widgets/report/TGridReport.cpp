#include "ui/widgets/report/TGridReport.h"

#include "core/db/TDataSet.h"
#include "ui/widgets/export/TExportTable.h"
#include "ui/widgets/export/TExportTarget.h"
#include "ui/widgets/grid/TGridCardView.h"
#include "ui/widgets/grid/TGridDisplayModel.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Thousandths of an inch, as the page settings give them.
constexpr double MarginTop = 0.500, MarginBottom = 0.500, MarginLeft = 0.366, MarginRight = 0.189;
constexpr double BandHeight = 0.200; // header and footer bands
constexpr double CardWidth = 2.4;
constexpr double CardGap = 0.1;
constexpr double CardPicture = 1.0;
constexpr int BodyPoints = 8;
constexpr int TitlePoints = 12;
constexpr int PdfResolution = 300;
// Columns the view gives no width share as a column of this many pixels.
constexpr int DefaultColumnWidth = 100;

const QColor HeaderShade(0xC8, 0xC8, 0xC8);
const QColor GroupShade(0xE4, 0xE4, 0xE4);
const QColor GridLine(0xA0, 0xA0, 0xA0);

} // namespace

void SetUpReportPage(QPagedPaintDevice &Device)
{
    Device.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(MarginLeft, MarginTop, MarginRight, MarginBottom), QPageLayout::Inch));
}

void WritePdfReport(const QString &FileName, const std::function<void(QPagedPaintDevice &)> &Render)
{
    WriteThroughTemporary(FileName, [&](TExportTarget &Target) {
        {
            QPdfWriter writer(Target.WorkingName());
            writer.setResolution(PdfResolution);
            writer.setCreator(QStringLiteral("Korvane"));
            SetUpReportPage(writer);
            Render(writer);
        }
        if (QFileInfo(Target.WorkingName()).size() == 0)
            Target.Fail(QStringLiteral("The PDF document could not be written (the disk may be full)."));
    });
}

// The pages being painted: the band layout, new pages and the page numbers.
class TGridReport::TPageWriter
{
public:
    explicit TPageWriter(QPagedPaintDevice &Device) : FDevice(Device)
    {
        if (!FPainter.begin(&Device))
            throw std::runtime_error("The printer cannot be used.");
        FDpi = Device.logicalDpiY();  // the device's resolution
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
    QPainter &Painter() { return FPainter; }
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
    // One cell's text, cut to its width.
    void Cell(const QRect &Rect, const QString &Text, const QFont &Font, const QColor &Shade = QColor(),
              Qt::Alignment Align = Qt::AlignLeft)
    {
        if (Shade.isValid())
            FPainter.fillRect(Rect, Shade);
        FPainter.setPen(GridLine);
        FPainter.drawRect(Rect);
        FPainter.setPen(Qt::black);
        if (Text.isEmpty())
            return;
        SetFont(Font);
        const QRect inner = Rect.adjusted(FPadding, 0, -FPadding, 0);
        const QFontMetrics &metrics = &Font == &FBold ? *FBoldMetrics : *FBodyMetrics;
        QString shown = Text.simplified();
        // Measured (shaped) only when it might not fit: most cells are short.
        int width = -1;
        if (shown.size() * metrics.maxWidth() > inner.width()) {
            shown = metrics.elidedText(shown, Qt::ElideRight, inner.width());
            width = metrics.horizontalAdvance(shown);
        }
        // Drawn at its base line: no text layout per cell.
        int x = inner.left();
        if (Align & Qt::AlignRight)
            x = inner.right() - (width < 0 ? metrics.horizontalAdvance(shown) : width);
        else if (Align & Qt::AlignHCenter)
            x = inner.center().x() - (width < 0 ? metrics.horizontalAdvance(shown) : width) / 2;
        const int baseline = inner.top() + (inner.height() - metrics.height()) / 2 + metrics.ascent();
        FPainter.drawText(QPoint(x, baseline), shown);
    }
    void Finish()
    {
        Footer();
        FPainter.end();
    }

    int Y = 0;

private:
    // Font is one of the writer's fonts.
    void SetFont(const QFont &Font)
    {
        if (&Font == FCurrentFont)
            return;
        FPainter.setFont(Font);
        FCurrentFont = &Font;
    }

    void Footer()
    {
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

void TGridReport::PrintTable(TPageWriter &Pages, const TExportTable &Table)
{
    const auto &columns = Table.Columns();
    // Widths in proportion to the view's, filling the printable width.
    std::vector<int> left{0};
    int total = 0;
    for (const TExportColumn &column : columns)
        total += column.Item->Width > 0 ? column.Item->Width : DefaultColumnWidth;
    int share = 0;
    for (const TExportColumn &column : columns) {
        share += column.Item->Width > 0 ? column.Item->Width : DefaultColumnWidth;
        left.push_back(int(qint64(Pages.Width()) * share / qMax(1, total)));
    }
    const int line = Pages.LineHeight();
    const auto header = [&] {
        for (size_t c = 0; c < columns.size(); ++c)
            Pages.Cell(QRect(left[c], Pages.Y, left[c + 1] - left[c], line), columns[c].Caption, Pages.Bold(),
                       HeaderShade);
        Pages.Y += line;
    };
    header();
    const int indent = Pages.Inches(0.15);
    for (const TExportRow &row : Table.Rows()) {
        if (!Pages.Fits(line)) {
            Pages.NewPage();
            header();
        }
        if (row.IsGroup()) {
            const int x = row.Level * indent;
            Pages.Cell(QRect(x, Pages.Y, Pages.Width() - x, line), row.GroupText, Pages.Bold(), GroupShade);
        } else {
            for (size_t c = 0; c < columns.size(); ++c) {
                // Numbers stand right, as in the view.
                const Qt::Alignment align = columns[c].Kind == TExportValueKind::Number ? Qt::AlignRight : Qt::AlignLeft;
                Pages.Cell(QRect(left[c], Pages.Y, left[c + 1] - left[c], line), Table.Text(row.Record, columns[c]),
                           Pages.Body(), QColor(), align);
            }
        }
        Pages.Y += line;
    }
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
    QPainter &painter = Pages.Painter();
    int slot = 0;
    for (const TExportRow &row : Table.Rows()) {
        if (slot == 0 && !Pages.Fits(height))
            Pages.NewPage();
        const QRect card(slot * (width + gap), Pages.Y, width, height);
        painter.setPen(GridLine);
        painter.drawRect(card);
        int y = card.top() + gap / 2;
        if (pictureColumn >= 0) {
            const QImage image = QImage::fromData(Table.Display().DataSet()->RowValue(row.Record, pictureColumn).toByteArray());
            const QRect bounds(card.left() + gap / 2, y, width - gap, Pages.Inches(CardPicture));
            if (!image.isNull()) {
                const QSize size = image.size().scaled(bounds.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRect(bounds.center() - QPoint(size.width() / 2, size.height() / 2), size), image);
            }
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
