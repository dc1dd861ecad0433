/*
 * Keeps one series of integers and paints it with QPainter as bars, a line, an area or a pie. The
 * setters store their part and ask for a repaint; SetSeries also caches the largest value and the
 * label width, which the layout reads. Paint has Arrange split the given bounds into title, legend
 * and plot, then hands that layout to the painting methods for the chosen type. No layout is kept
 * between calls, so the same const methods serve the widget's own rectangle and any other bounds.
 */
#include "ui/widgets/chart/TChartWidget.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr qreal Margin = 8;
constexpr qreal Gap = 6;
constexpr qreal LegendBox = 10;
// Category labels longer than this are elided.
constexpr qreal MaxLabelWidth = 140;
// Pies list their categories in the legend only while the list stays readable.
constexpr int MaxPieLegendEntries = 20;
constexpr int MaxOutlinedSlices = 60;

const QColor SeriesColor(32, 159, 223);
const QColor AxisColor(96, 96, 96);
const QColor GridColor(224, 224, 224);
const QColor SliceColors[] = {{32, 159, 223}, {153, 202, 83}, {246, 166, 37}, {109, 95, 213}, {191, 89, 62},
                              {38, 166, 154}, {236, 64, 122}, {141, 110, 99}, {120, 144, 156}, {255, 202, 40}};

// The ten colours repeat: index 10 gets the first one again. Legend and pie both ask here by
// category index, which keeps their colours matched.
QColor SliceColor(qsizetype Index)
{
    return SliceColors[size_t(Index) % std::size(SliceColors)];
}

// Point sizes follow the resolution of the device painted on; pixel sizes keep the chart's
// proportions when the printing painter scales it to the page.
QFont InPixels(const QFont &Font)
{
    QFont font = Font;
    // QFontInfo gives the pixel size also for a font set in points. setPixelSize needs a size
    // above zero, hence the lower limit of 1.
    font.setPixelSize(std::max(1, QFontInfo(Font).pixelSize()));
    return font;
}

} // namespace

// The rectangles, fonts and steps for one set of bounds, made by Arrange and only read by the
// painting methods.
struct TChartWidget::TLayout
{
    QRectF Bounds;
    QFont TitleFont;
    QFont LabelFont;
    QRectF Title;
    QRectF Legend;
    QRectF Plot;
    // AxisTop and TickInterval stay at 1 or more, as values are divided by the one and the tick
    // loop advances by the other.
    int AxisTop = 1;
    int TickInterval = 1;
    // Every LabelStep-th category is labelled.
    int LabelStep = 1;

    // The length of axis each category gets. A count of 0 is taken as 1, so an empty series does
    // not divide by zero.
    qreal SlotSize(qsizetype Count, bool Horizontal) const
    {
        return (Horizontal ? Plot.height() : Plot.width()) / qreal(std::max<qsizetype>(1, Count));
    }
};

TChartWidget::TChartWidget(QWidget *Parent) : QWidget(Parent), FTitleFont(font())
{
    // Tells Qt not to clear the widget before painting; paintEvent therefore has to ask Paint for
    // the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TChartWidget::SetTitle(const QString &Title)
{
    FTitle = Title;
    update();
}

void TChartWidget::SetTitleFont(const QFont &Font)
{
    FTitleFont = Font;
    update();
}

void TChartWidget::SetType(TChartType Type)
{
    FType = Type;
    update();
}

void TChartWidget::SetSeries(const QString &Name, const QStringList &Categories, const QList<int> &Values)
{
    FSeriesName = Name;
    FCategories = Categories;
    FValues = Values;
    // Makes both lists equally long: missing values become 0 and surplus ones are dropped. The
    // painting methods rely on this when they use one index for both.
    FValues.resize(FCategories.size());
    // max_element returns the end iterator for an empty list, which must not be dereferenced.
    FLargest = FValues.isEmpty() ? 0 : *std::max_element(FValues.cbegin(), FValues.cend());
    MeasureLabels();
    update();
}

void TChartWidget::MeasureLabels()
{
    const QFontMetricsF metrics(LabelFont());
    FLabelWidth = 0;
    for (const QString &category : std::as_const(FCategories)) {
        FLabelWidth = std::max(FLabelWidth, metrics.horizontalAdvance(category));
        // No later label can raise the width above the cap, so a long list need not be measured to
        // its end.
        if (FLabelWidth >= MaxLabelWidth) {
            FLabelWidth = MaxLabelWidth;
            break;
        }
    }
}

void TChartWidget::changeEvent(QEvent *Event)
{
    // The cached label width belongs to the old font; Arrange would reserve the wrong room with
    // it.
    if (Event->type() == QEvent::FontChange)
        MeasureLabels();
    QWidget::changeEvent(Event);
}

QFont TChartWidget::LabelFont() const
{
    return InPixels(font());
}

void TChartWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter, rect(), true);
}

// Works from the outside in: margins, title, legend, then the room for axis labels; what remains
// is the plot. A pie returns early because it has no axes, and puts its legend at the right
// instead of above.
TChartWidget::TLayout TChartWidget::Arrange(const QRectF &Bounds) const
{
    TLayout layout;
    layout.Bounds = Bounds;
    layout.TitleFont = InPixels(FTitleFont);
    layout.LabelFont = LabelFont();
    const QFontMetricsF titleMetrics(layout.TitleFont);
    const QFontMetricsF labelMetrics(layout.LabelFont);
    const QRectF inner = Bounds.adjusted(Margin, Margin, -Margin, -Margin);
    layout.Title = QRectF(inner.left(), inner.top(), inner.width(), FTitle.isEmpty() ? 0 : titleMetrics.height());
    qreal top = layout.Title.bottom() + Gap;

    // A tenth of the largest value, rounded up, keeps the axis to at most ten steps: 47 gives 56 /
    // 10 = 5.
    layout.TickInterval = std::max(1, (FLargest + 9) / 10);
    // Rounds the largest value up to a whole number of ticks: 47 with interval 5 gives 51 / 5 * 5
    // = 50. A largest value of 0 gives an axis up to 1.
    layout.AxisTop = std::max(1, (FLargest + layout.TickInterval - 1) / layout.TickInterval * layout.TickInterval);

    if (FType == TChartType::Pie) {
        // With too many categories, or none, the legend gets width 0 and the pie has the full
        // width; PaintLegend tests for that width.
        const bool listed = !FCategories.isEmpty() && FCategories.size() <= MaxPieLegendEntries;
        const qreal legendWidth = listed ? LegendBox + Gap + FLabelWidth + Gap : 0;
        layout.Legend = QRectF(inner.right() - legendWidth, top, legendWidth, inner.bottom() - top);
        layout.Plot = QRectF(inner.left(), top, inner.width() - legendWidth - (listed ? Gap : 0), inner.bottom() - top);
        return layout;
    }
    layout.Legend = QRectF(inner.left(), top, inner.width(), labelMetrics.height());
    top = layout.Legend.bottom() + Gap;

    // The top value stands for all the value labels when room is reserved for them.
    const qreal valueWidth = labelMetrics.horizontalAdvance(QString::number(layout.AxisTop));
    const qreal lineHeight = labelMetrics.height();
    const bool horizontal = Horizontal();
    // The value labels' half height (or width) reaches beyond the plot's ends.
    const qreal left = inner.left() + (horizontal ? FLabelWidth : valueWidth) + Gap;
    const qreal right = inner.right() - (horizontal ? valueWidth / 2 : 0);
    // Keeps one line of text free below the plot, for the categories or, in a bar chart, the
    // values.
    const qreal bottom = inner.bottom() - lineHeight - Gap;
    // At least one unit each way, however small the bounds are: the slot size derived from the
    // plot is a divisor below.
    layout.Plot = QRectF(left, top + lineHeight / 2, std::max<qreal>(1, right - left),
                         std::max<qreal>(1, bottom - top - lineHeight / 2));

    const qreal slot = layout.SlotSize(FCategories.size(), horizontal);
    const qreal labelSize = horizontal ? lineHeight : FLabelWidth + Gap;
    // Rounded up so that neighbouring labels do not overlap: labels of 66 on slots of 20 give 3.3,
    // so every 4th category is labelled.
    layout.LabelStep = std::max(1, int(std::ceil(labelSize / slot)));
    return layout;
}

QList<int> TChartWidget::LabelledCategories(const QRectF &Bounds) const
{
    QList<int> labelled;
    if (FType == TChartType::Pie)
        return labelled;
    // Takes the step from Arrange as painting does, so the answer matches what is drawn in the
    // same bounds. Ten categories at step 4 give 0, 4 and 8.
    const int step = Arrange(Bounds).LabelStep;
    for (int i = 0; i < FCategories.size(); i += step)
        labelled.append(i);
    return labelled;
}

void TChartWidget::Paint(QPainter &Painter, const QRectF &Bounds, bool WithBackground) const
{
    // The caller's painter gets its font, pen, brush and render hints back at the end.
    Painter.save();
    if (WithBackground)
        Painter.fillRect(Bounds, palette().base());
    const TLayout layout = Arrange(Bounds);
    Painter.setFont(layout.TitleFont);
    Painter.setPen(palette().text().color());
    Painter.drawText(layout.Title, Qt::AlignCenter, FTitle);
    Painter.setFont(layout.LabelFont);
    PaintLegend(Painter, layout);
    if (FType == TChartType::Pie) {
        PaintPie(Painter, layout);
    } else {
        // The order is the stacking: grid lines go under the bars or line, and the category axis
        // comes last so that its base line stays visible over them.
        PaintValueAxis(Painter, layout);
        if (FType == TChartType::Column || FType == TChartType::Bar)
            PaintBars(Painter, layout);
        else
            PaintLine(Painter, layout);
        PaintCategoryAxis(Painter, layout);
    }
    Painter.restore();
}

void TChartWidget::PaintLegend(QPainter &Painter, const TLayout &Layout) const
{
    const QFontMetricsF metrics(Layout.LabelFont);
    // Draws one colour box, centred on the text line, with its text after it; text wider than
    // Width is elided.
    const auto entry = [&](const QPointF &At, const QColor &Color, const QString &Text, qreal Width) {
        const qreal boxTop = At.y() + (metrics.height() - LegendBox) / 2;
        Painter.fillRect(QRectF(At.x(), boxTop, LegendBox, LegendBox), Color);
        Painter.setPen(palette().text().color());
        const QRectF text(At.x() + LegendBox + Gap, At.y(), Width, metrics.height());
        Painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(Text, Qt::ElideRight, Width));
    };
    // Charts with axes have a single entry, the series name, centred as a whole over the box, the
    // gap and the text.
    if (FType != TChartType::Pie) {
        const qreal width = metrics.horizontalAdvance(FSeriesName);
        const qreal left = Layout.Legend.center().x() - (LegendBox + Gap + width) / 2;
        // The extra unit keeps rounding from eliding a name that just fits.
        entry(QPointF(left, Layout.Legend.top()), SeriesColor, FSeriesName, width + 1);
        return;
    }
    if (Layout.Legend.width() <= 0)
        return;
    qreal top = Layout.Legend.top();
    for (qsizetype i = 0; i < FCategories.size(); ++i, top += metrics.height() + 2)
        entry(QPointF(Layout.Legend.left(), top), SliceColor(i), FCategories[i], FLabelWidth + 1);
}

void TChartWidget::PaintValueAxis(QPainter &Painter, const TLayout &Layout) const
{
    const QFontMetricsF metrics(Layout.LabelFont);
    const QRectF &plot = Layout.Plot;
    // AxisTop is a multiple of TickInterval, so the last line falls exactly on the plot's end: 0,
    // 5, 10 and so on to 50.
    for (int value = 0; value <= Layout.AxisTop; value += Layout.TickInterval) {
        const qreal share = qreal(value) / Layout.AxisTop;
        const QString text = QString::number(value);
        Painter.setPen(GridColor);
        if (Horizontal()) {
            const qreal x = plot.left() + share * plot.width();
            Painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            Painter.setPen(AxisColor);
            const qreal width = metrics.horizontalAdvance(text);
            // Centred on its grid line, so the last label reaches half its width past the plot,
            // the room Arrange kept at the right.
            Painter.drawText(QRectF(x - width / 2, plot.bottom() + Gap / 2, width + 1, metrics.height()), Qt::AlignCenter,
                             text);
        } else {
            const qreal y = plot.bottom() - share * plot.height();
            Painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            Painter.setPen(AxisColor);
            Painter.drawText(QRectF(Layout.Bounds.left(), y - metrics.height() / 2, plot.left() - Gap - Layout.Bounds.left(),
                                    metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
}

void TChartWidget::PaintCategoryAxis(QPainter &Painter, const TLayout &Layout) const
{
    const QFontMetricsF metrics(Layout.LabelFont);
    const QRectF &plot = Layout.Plot;
    const bool horizontal = Horizontal();
    Painter.setPen(AxisColor);
    if (horizontal)
        Painter.drawLine(plot.topLeft(), plot.bottomLeft());
    else
        Painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    const qreal slot = Layout.SlotSize(FCategories.size(), horizontal);
    // Each shown label may use the room of the categories it stands for.
    const qreal room = slot * Layout.LabelStep - Gap;
    for (qsizetype i = 0; i < FCategories.size(); i += Layout.LabelStep) {
        // The middle of the category's slot, the same formula as for bars and points, which puts
        // each label at its own mark.
        const qreal centre = (qreal(i) + 0.5) * slot;
        if (horizontal) {
            // Bars run from the top down in category order.
            const QRectF label(Layout.Bounds.left() + Margin, plot.top() + centre - metrics.height() / 2,
                               plot.left() - Gap - Layout.Bounds.left() - Margin, metrics.height());
            Painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                             metrics.elidedText(FCategories[i], Qt::ElideRight, label.width()));
        } else {
            const qreal width = std::max<qreal>(room, std::min(FLabelWidth, slot - Gap));
            QRectF label(plot.left() + centre - width / 2, plot.bottom() + Gap / 2, width, metrics.height());
            // The outer labels are cut to the chart's edges, never moved onto their neighbours.
            label.setLeft(std::max(label.left(), Layout.Bounds.left()));
            label.setRight(std::min(label.right(), Layout.Bounds.right()));
            Painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                             metrics.elidedText(FCategories[i], Qt::ElideRight, label.width()));
        }
    }
}

void TChartWidget::PaintBars(QPainter &Painter, const TLayout &Layout) const
{
    const QRectF &plot = Layout.Plot;
    const bool horizontal = Horizontal();
    const qreal slot = Layout.SlotSize(FCategories.size(), horizontal);
    // Half the slot while that leaves a visible bar; on crowded axes the whole slot, at
    // least one pixel, so that every category stays visible.
    const qreal thickness = slot / 2 >= 2 ? slot / 2 : std::max<qreal>(1, slot);
    // Without smoothing, thin bars on a crowded axis keep their full colour instead of blending
    // into the background.
    Painter.setRenderHint(QPainter::Antialiasing, false);
    for (qsizetype i = 0; i < FValues.size(); ++i) {
        // The share of the axis, from 0 to 1 for counts: 25 on an axis up to 50 fills half the
        // plot. A zero value leaves an empty rectangle.
        const qreal length = qreal(FValues[i]) / Layout.AxisTop;
        const qreal middle = (qreal(i) + 0.5) * slot;
        const QRectF bar = horizontal
            ? QRectF(plot.left(), plot.top() + middle - thickness / 2, length * plot.width(), thickness)
            : QRectF(plot.left() + middle - thickness / 2, plot.bottom() - length * plot.height(), thickness,
                     length * plot.height());
        Painter.fillRect(bar, SeriesColor);
    }
}

void TChartWidget::PaintLine(QPainter &Painter, const TLayout &Layout) const
{
    // The area branch reads the first and last point, which an empty series does not have.
    if (FValues.isEmpty())
        return;
    const QRectF &plot = Layout.Plot;
    const qreal slot = Layout.SlotSize(FCategories.size(), false);
    QPolygonF points;
    points.reserve(FValues.size() + 2);
    for (qsizetype i = 0; i < FValues.size(); ++i)
        points.append(QPointF(plot.left() + (qreal(i) + 0.5) * slot,
                              plot.bottom() - qreal(FValues[i]) / Layout.AxisTop * plot.height()));
    Painter.setRenderHint(QPainter::Antialiasing, true);
    if (FType == TChartType::Area) {
        // Closes the shape along the base line, the last point's foot before the first's; the
        // other way round the outline would cross itself.
        QPolygonF area = points;
        area.append(QPointF(points.last().x(), plot.bottom()));
        area.append(QPointF(points.first().x(), plot.bottom()));
        QColor fill = SeriesColor;
        fill.setAlpha(160);
        Painter.setPen(Qt::NoPen);
        Painter.setBrush(fill);
        Painter.drawPolygon(area);
    }
    // Drawn after the fill, and from the points alone, so the line lies on top and the area's
    // sides and base get no outline.
    Painter.setPen(QPen(SeriesColor, 2));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawPolyline(points);
}

void TChartWidget::PaintPie(QPainter &Painter, const TLayout &Layout) const
{
    // Summed in 64 bits, as many int values together can exceed the int range. With a total of 0
    // there are no shares to divide, and the plot stays blank.
    const qint64 total = std::accumulate(FValues.cbegin(), FValues.cend(), qint64(0));
    if (total <= 0)
        return;
    const qreal diameter = std::min(Layout.Plot.width(), Layout.Plot.height()) * 0.9;
    QRectF pie(0, 0, diameter, diameter);
    pie.moveCenter(Layout.Plot.center());
    Painter.setRenderHint(QPainter::Antialiasing, true);
    // Slices are parted by thin lines while they are few; many would turn grey with them.
    Painter.setPen(FValues.size() <= MaxOutlinedSlices ? QPen(palette().base().color(), 1) : QPen(Qt::NoPen));
    // Angles in sixteenths of a degree, clockwise from twelve o'clock; each slice ends where
    // the running sum puts it, so rounding never leaves a gap.
    qint64 sum = 0;
    // Qt counts pie angles anticlockwise from three o'clock, so 90 degrees is the top and going
    // clockwise means subtracting.
    int start = 90 * 16;
    for (qsizetype i = 0; i < FValues.size(); ++i) {
        sum += FValues[i];
        // Values 1, 1, 2 bring the sum to 1, 2, 4 of 4, so the ends are 0, -1440 and -4320. From
        // the start at 1440 the spans are -1440, -1440 and -2880, together -5760, the full circle.
        const int end = 90 * 16 - int(std::llround(double(sum) / double(total) * 360 * 16));
        const int span = end - start;
        Painter.setBrush(SliceColor(i));
        // A share too small for a sixteenth of a degree is not drawn; it still counts in the sum,
        // so later slices end in the right place.
        if (span != 0)
            Painter.drawPie(pie, start, span);
        start = end;
    }
}
