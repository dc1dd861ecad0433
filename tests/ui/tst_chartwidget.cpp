/*
 * Tests the chart widget through its results: pixels counted in a grabbed image, and the list of
 * category indexes it says it labels. Each test is paired with a data function, whose rows supply
 * the chart type and the expectations that the test fetches by column name. Widgets are built
 * afresh for each row, so rows share no state. The static helpers generate the categories and
 * values of the label test and count pixels for the painting test.
 */
#include "ui/widgets/chart/TChartWidget.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

#include "support/TestEnvironment.h"

// The chart widget paints every diagram type, and on a crowded category axis labels only as
// many categories as fit without overlapping while every category keeps its value.
class TestChartWidget : public QObject
{
    Q_OBJECT

    static QStringList Names(int Count)
    {
        QStringList names;
        for (int i = 0; i < Count; ++i)
            names.append(QStringLiteral("Category %1").arg(i));
        return names;
    }
    static QList<int> Counts(int Count)
    {
        // Values cycle through 1 to 7 (index 6 gives 7, index 7 gives 1 again), so no category is
        // zero.
        QList<int> counts;
        for (int i = 0; i < Count; ++i)
            counts.append(i % 7 + 1);
        return counts;
    }
    // Pixels close to Color: the bars, line, area and first slice are drawn in it.
    static int PixelsLike(const QImage &Image, const QColor &Color)
    {
        int count = 0;
        for (int y = 0; y < Image.height(); ++y) {
            for (int x = 0; x < Image.width(); ++x) {
                const QColor pixel = Image.pixelColor(x, y);
                // The three channel differences are summed, which lets slightly blended edge
                // pixels count. Against (32, 159, 223), a pixel of (40, 165, 230) differs by 8 + 6
                // + 7 = 21 and counts; (50, 170, 230) differs by 36 and does not.
                if (std::abs(pixel.red() - Color.red()) + std::abs(pixel.green() - Color.green())
                        + std::abs(pixel.blue() - Color.blue()) < 30)
                    ++count;
            }
        }
        return count;
    }

private slots:
    void everyTypeIsPainted_data()
    {
        QTest::addColumn<TChartType>("type");
        QTest::addColumn<int>("minimumPixels");
        // The minimums are lower bounds for a 400 by 300 image, not exact areas, so they depend on
        // the size set in the test.
        QTest::newRow("column") << TChartType::Column << 500;
        QTest::newRow("bar") << TChartType::Bar << 500;
        QTest::newRow("pie") << TChartType::Pie << 2000;
        QTest::newRow("line") << TChartType::Line << 150;
        QTest::newRow("area") << TChartType::Area << 150;
    }
    void everyTypeIsPainted()
    {
        QFETCH(TChartType, type);
        QFETCH(int, minimumPixels);
        TChartWidget chart;
        chart.resize(400, 300);
        chart.SetTitle("Genre");
        chart.SetType(type);
        chart.SetSeries("Releases count", {"Rock", "Jazz", "Pop"}, {1, 3, 2});
        QCOMPARE(chart.Type(), type);
        QCOMPARE(chart.Values(), QList<int>({1, 3, 2}));
        const QImage image = chart.grab().toImage();
        QVERIFY2(PixelsLike(image, QColor(32, 159, 223)) >= minimumPixels,
                 qPrintable(QString::number(PixelsLike(image, QColor(32, 159, 223)))));
        // An empty series paints no data.
        TChartWidget empty;
        empty.resize(400, 300);
        empty.SetType(type);
        empty.SetSeries("Releases count", {}, {});
        // The limit equals the lowest minimum above, so no pixel count can pass both as a painted
        // series and as an empty one.
        QVERIFY(PixelsLike(empty.grab().toImage(), QColor(32, 159, 223)) < 150);
    }

    void crowdedAxesLabelWhatFits_data()
    {
        QTest::addColumn<TChartType>("type");
        QTest::addColumn<int>("categories");
        QTest::addColumn<bool>("allLabelled");
        QTest::newRow("few columns") << TChartType::Column << 4 << true;
        QTest::newRow("few bars") << TChartType::Bar << 4 << true;
        QTest::newRow("many columns") << TChartType::Column << 3000 << false;
        QTest::newRow("many bars") << TChartType::Bar << 3000 << false;
        QTest::newRow("many points") << TChartType::Line << 3000 << false;
    }
    void crowdedAxesLabelWhatFits()
    {
        QFETCH(TChartType, type);
        QFETCH(int, categories);
        QFETCH(bool, allLabelled);
        TChartWidget chart;
        chart.SetType(type);
        chart.SetSeries("Releases count", Names(categories), Counts(categories));
        QCOMPARE(chart.Categories().size(), categories);
        QCOMPARE(chart.Values().size(), categories);
        const QRectF bounds(0, 0, 600, 500);
        const QList<int> labelled = chart.LabelledCategories(bounds);
        QCOMPARE(labelled.first(), 0);
        if (allLabelled) {
            QCOMPARE(labelled.size(), categories);
            return;
        }
        // A failed check leaves the test here, so the step below is read only when a second label
        // exists.
        QVERIFY(labelled.size() > 1);
        // Evenly spaced, and together no longer than the axis.
        const int step = labelled[1] - labelled[0];
        for (qsizetype i = 1; i < labelled.size(); ++i)
            QCOMPARE(labelled[i] - labelled[i - 1], step);
        const QFontMetricsF metrics(chart.font());
        // Bar categories run down the vertical axis, where a label takes up its text height; the
        // other types use its width. With labels 80 wide on the 600 axis, 7 pass (560) and 8 fail
        // (640).
        const qreal labelSize = type == TChartType::Bar ? metrics.height()
                                                        : metrics.horizontalAdvance("Category 2999");
        QVERIFY2(labelled.size() * labelSize <= (type == TChartType::Bar ? bounds.height() : bounds.width()),
                 qPrintable(QString::number(labelled.size())));
    }
};

KRV_TEST_MAIN(TestChartWidget)
#include "tst_chartwidget.moc"
