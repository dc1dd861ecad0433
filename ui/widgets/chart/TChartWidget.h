#pragma once
// A chart of one series of counts over named categories, painted directly: column, bar, pie,
// line or area diagram with a title, axes and a legend. Thousands of categories cost one pass
// of painting; category labels that would overlap are left out (every category keeps its
// bar, slice or point).

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

enum class TChartType { Column, Bar, Pie, Line, Area };

class TChartWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TChartWidget(QWidget *Parent = nullptr);

    void SetTitle(const QString &Title);
    QString Title() const { return FTitle; }
    void SetTitleFont(const QFont &Font);
    void SetType(TChartType Type);
    TChartType Type() const { return FType; }
    // The series: its name, and one value per category in the order shown.
    void SetSeries(const QString &Name, const QStringList &Categories, const QList<int> &Values);
    QString SeriesName() const { return FSeriesName; }
    const QStringList &Categories() const { return FCategories; }
    const QList<int> &Values() const { return FValues; }
    // The categories whose labels the category axis shows within Bounds (all of them when
    // they fit); pies show no axis.
    QList<int> LabelledCategories(const QRectF &Bounds) const;

    // Paints the chart into Bounds of any device: without the background when printing.
    void Paint(QPainter &Painter, const QRectF &Bounds, bool WithBackground) const;
    QSize sizeHint() const override { return {600, 400}; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    struct TLayout;
    void MeasureLabels();
    TLayout Arrange(const QRectF &Bounds) const;
    void PaintLegend(QPainter &Painter, const TLayout &Layout) const;
    void PaintValueAxis(QPainter &Painter, const TLayout &Layout) const;
    void PaintCategoryAxis(QPainter &Painter, const TLayout &Layout) const;
    void PaintBars(QPainter &Painter, const TLayout &Layout) const;
    void PaintLine(QPainter &Painter, const TLayout &Layout) const;
    void PaintPie(QPainter &Painter, const TLayout &Layout) const;
    QFont LabelFont() const;
    bool Horizontal() const { return FType == TChartType::Bar; }

    QString FTitle;
    QFont FTitleFont;
    TChartType FType = TChartType::Column;
    QString FSeriesName;
    QStringList FCategories;
    QList<int> FValues;
    int FLargest = 0;
    // The widest category label (capped), measured once per series and font.
    qreal FLabelWidth = 0;
};
