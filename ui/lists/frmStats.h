#pragma once
// The collection's statistics: ten totals on the right, and on the left how the releases
// divide over the values of one field, as a chart (grouping values without regard to letter
// case) and as a table (grouping the stored values exactly). It only reads.

#include <QList>

#include "core/uStatsCategories.h"
#include "ui/frmRibbonEditor.h"
#include "ui/widgets/chart/TChartWidget.h"

class QActionGroup;
class QMenu;
class QPagedPaintDevice;
class QSplitter;
class QTabWidget;
class QTableWidget;
class TGridDisplayModel;
class TGridTableView;
struct TStatsField;

class TStatsForm : public TRibbonEditorForm
{
    Q_OBJECT
public:
    explicit TStatsForm(QWidget *Owner);
    ~TStatsForm() override;

    QTabWidget *GridStats = nullptr;
    TChartWidget *GridStatsDBChartView = nullptr;
    TGridTableView *GridStatsDBTableView = nullptr;
    QSplitter *splRight = nullptr;
    QTableWidget *vgStats = nullptr;
    QMenu *btnShowStatsBy = nullptr;

    QAction *actChartTypeColumn = nullptr;
    QAction *actChartTypeBarDiagram = nullptr;
    QAction *actChartTypePie = nullptr;
    QAction *actChartTypeLine = nullptr;
    QAction *actChartTypeArea = nullptr;
    QAction *actSortAsc = nullptr;
    QAction *actSortDesc = nullptr;
    QAction *actClearSorting = nullptr;
    QAction *actPrint = nullptr;
    QAction *actQuickPrint = nullptr;
    QAction *actPrintPreview = nullptr;

    // The command of each entry of StatsFields, in the same order.
    QList<QAction *> FieldActions;

    // Groups the table by the listed field FieldName (any other name is refused) with Caption
    // as its column caption and EditorItem showing its values.
    void ShowStatsBy(const QString &FieldName, const QString &Caption, const QString &EditorItem);
    // The chart's categories as shown, in their order.
    const QList<TStatsCategory> &ChartCategories() const { return FCategories; }
    QString ChartCategoryText(const TStatsCategory &Category) const;
    TChartType ChartType() const { return GridStatsDBChartView->Type(); }
    TStatsSortOrder SortOrder() const { return FSortOrder; }
    const TStatsField *ShownField() const { return FField; }
    // Prints the level on show: the table as a report, or the chart fitted to the page.
    void PrintShownLevel(QPagedPaintDevice &Device);

protected:
    void SaveAndClose() override;
    void CancelQuiet() override;

private:
    void CreateActions();
    void CreateRibbon();
    void CreateBody();
    void ApplyLanguage();
    void FillTotals();
    void ShowField(const TStatsField &Field);
    void SetChartType(TChartType Type);
    void SetSortOrder(TStatsSortOrder Order);
    void RebuildChart();
    void SortTable();

    TGridDisplayModel *FTableDisplay = nullptr;
    const TStatsField *FField = nullptr;
    QList<TStatsCategory> FCategories;
    TStatsSortOrder FSortOrder = TStatsSortOrder::None;
};
