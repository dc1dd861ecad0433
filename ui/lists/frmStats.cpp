/*
 * Builds the statistics window and refills it whenever the user picks a field, a sort order or a
 * chart type. Picking a field runs ShowField, which fills the chart by counting rows of
 * qReleasesMain in memory and the table by running a grouping query through qRunQuery, so the two
 * views have separate sources. FField and FSortOrder hold the current choice, and RebuildChart and
 * SortTable bring each view in line with them. The totals are read once, in the constructor, after
 * qStats has been opened. The actions must exist before the ribbon and the body before the first
 * field is triggered, which fixes the order of the Create calls.
 */
#include "ui/lists/frmStats.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>

#include "core/dmMain.h"
#include "core/uStatsFields.h"
#include "core/uStatsTotals.h"
#include "core/uStringUtils.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridDisplayText.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/report/TGridReport.h"
#include "ui/widgets/report/TReportPrinting.h"
#include "ui/widgets/ribbon/TKeyboardStatePanel.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

namespace {

// Tells FillTotals how a total becomes text: Number is shown as the field gives it, Length goes
// through StatsLengthText, and Price ignores the field's text and is built from the prices per
// currency.
enum class TTotalKind { Number, Price, Length };

// One row of the totals grid, tying a column of qStats to its caption and its way of being
// formatted.
struct TTotalRow
{
    // Must be a field of qStats, because FillTotals uses the field it looks up for each row, the
    // price rows included.
    const char *Field;
    const char *Key;
    TTotalKind Kind;
    // Read for Price rows alone, so the other rows leave it at its default.
    TPriceFigure Figure = TPriceFigure::Total;
};

// The order here is the order on screen, and the grid takes its row count from the size of this
// array. A new total therefore needs one entry here and a column of the same name in qStats.
constexpr TTotalRow TotalRows[] = {
    {"ReleaseCount", "cSStatsReleaseCount", TTotalKind::Number},
    {"TotalTracksCount", "cSStatsTotalTracksCount", TTotalKind::Number},
    {"AvgTracksCount", "cSStatsAvgTracksCount", TTotalKind::Number},
    {"TotalDiscCount", "cSStatsTotalDiscCount", TTotalKind::Number},
    {"AvgDiscCount", "cSStatsAvgDiscCount", TTotalKind::Number},
    {"TotalPrice", "cSStatsTotalPrice", TTotalKind::Price, TPriceFigure::Total},
    {"AvgPrice", "cSStatsAvgPrice", TTotalKind::Price, TPriceFigure::Average},
    {"TotalTracksLength", "cSStatsTotalTracksLength", TTotalKind::Length},
    {"AvgTracksLength", "cSStatsAvgTracksLength", TTotalKind::Length},
    {"ReleasesOnLoan", "cSStatsReleasesOnLoan", TTotalKind::Number},
};

// Passes the length explicitly because a string_view need not end in a null character.
QString Latin(std::string_view Text)
{
    return QString::fromLatin1(Text.data(), qsizetype(Text.size()));
}

// Collects one field's value from every row of DataSet, nulls and duplicates included, in row
// order. A closed data set or an unknown field gives an empty list, which leads to a chart without
// categories rather than an error.
QList<QVariant> FieldValues(TDataSet &DataSet, const QString &FieldName)
{
    QList<QVariant> values;
    const TField *field = DataSet.Active() ? DataSet.FindField(FieldName) : nullptr;
    if (!field)
        return values;
    // Fetched to the end before counting, so that RowCount covers the whole result and not just
    // the rows read so far.
    DataSet.FetchAll();
    values.reserve(DataSet.RowCount());
    for (int row = 0; row < DataSet.RowCount(); ++row)
        values.append(DataSet.RowValue(row, field->Index()));
    return values;
}

} // namespace

// Each step relies on the ones before it: the ribbon places the actions, the totals need qStats
// open and vgStats built, and triggering a field needs both the chart and the table.
TStatsForm::TStatsForm(QWidget *Owner) : TRibbonEditorForm(Owner, QStringLiteral("StatsForm"))
{
    resize(853, 608 + 150);
    setMinimumSize(578, 429);
    CreateActions();
    CreateRibbon();
    CreateBody();
    SetHelpTopic(QStringLiteral("viewing-collection-statistics"));
    // Nothing is typed here: the status bar stays empty.
    StatusPanelKeyboard->hide();
    // Closed first so that Open runs the query again and the totals are not taken from a result
    // that was left open.
    DataModuleMain->qStats.Close();
    DataModuleMain->qStats.Open();
    ApplyLanguage();
    FillTotals();
    // Triggering the first field, instead of calling ShowField, also checks its entry in the menu.
    // It needs StatsFields to have at least one entry.
    FieldActions.first()->trigger();
    Ribbon->SetActiveTab(Ribbon->FindTab(QStringLiteral("rtStats")));
    FinishCreation();
}

// The data module is tested because the form may be destroyed after it at shutdown.
TStatsForm::~TStatsForm()
{
    if (DataModuleMain)
        DataModuleMain->qStats.Close();
}

// There is nothing to store, so saving and cancelling differ only in the dialog result.
void TStatsForm::SaveAndClose()
{
    accept();
}

void TStatsForm::CancelQuiet()
{
    reject();
}

// Creates every command of the window. The chart types, the sort orders and the fields each get a
// QActionGroup, which is exclusive by default, so one entry of each stays checked.
void TStatsForm::CreateActions()
{
    // Makes a checkable action and puts it into Group. Name, Key and Icon are plain character
    // pointers and must end in a null character.
    const auto radio = [this](QActionGroup *Group, const char *Name, const char *Key, const char *Icon,
                              std::function<void()> Handler, const QKeySequence &Shortcut = {}) {
        QAction *action = AddAction(QLatin1String(Name), QLatin1String(Key), QLatin1String(Icon), std::move(Handler),
                                    Shortcut);
        action->setCheckable(true);
        Group->addAction(action);
        return action;
    };
    auto *chartTypes = new QActionGroup(this);
    actChartTypeColumn = radio(chartTypes, "actChartTypeColumn", "cSColumnDiagram", "office-chart-bar",
                               [this] { SetChartType(TChartType::Column); }, QKeySequence(Qt::SHIFT | Qt::Key_F1));
    actChartTypeBarDiagram = radio(chartTypes, "actChartTypeBarDiagram", "cSBarDiagram", "office-chart-bar-stacked",
                                   [this] { SetChartType(TChartType::Bar); }, QKeySequence(Qt::SHIFT | Qt::Key_F2));
    actChartTypePie = radio(chartTypes, "actChartTypePie", "cSPieDiagram", "office-chart-pie",
                            [this] { SetChartType(TChartType::Pie); }, QKeySequence(Qt::SHIFT | Qt::Key_F3));
    actChartTypeLine = radio(chartTypes, "actChartTypeLine", "cSLineDiagram", "office-chart-line",
                             [this] { SetChartType(TChartType::Line); }, QKeySequence(Qt::SHIFT | Qt::Key_F4));
    actChartTypeArea = radio(chartTypes, "actChartTypeArea", "cSAreaDiagram", "office-chart-area",
                             [this] { SetChartType(TChartType::Area); }, QKeySequence(Qt::SHIFT | Qt::Key_F5));
    // Only marks the default. The chart widget does not exist yet, and setChecked does not emit
    // triggered, so SetChartType must not be expected to run here.
    actChartTypeColumn->setChecked(true);

    auto *sorting = new QActionGroup(this);
    actSortAsc = radio(sorting, "actSortAsc", "cSactSortAsc", "view-sort-ascending",
                       [this] { SetSortOrder(TStatsSortOrder::Ascending); });
    actSortDesc = radio(sorting, "actSortDesc", "cSactSortDesc", "view-sort-descending",
                        [this] { SetSortOrder(TStatsSortOrder::Descending); });
    actClearSorting = radio(sorting, "actClearSorting", "cSactClearSorting", "edit-clear",
                            [this] { SetSortOrder(TStatsSortOrder::None); });
    // Matches the initial None of FSortOrder; changing one default means changing the other.
    actClearSorting->setChecked(true);

    // The three print commands differ in how they obtain the device. All of them paint through
    // PrintShownLevel, which looks at the current tab when it is called, so the choice between
    // chart and table is made at printing time.
    actPrint = AddAction(QStringLiteral("actPrint"), QStringLiteral("cSactPrint"), QStringLiteral("document-print"),
                         [this] { PrintReport(this, [this](QPagedPaintDevice &Device) { PrintShownLevel(Device); }); },
                         QKeySequence(Qt::CTRL | Qt::Key_P));
    actQuickPrint = AddAction(QStringLiteral("actQuickPrint"), QStringLiteral("cSactQuickPrint"),
                              QStringLiteral("document-print-direct"), [this] {
                                  QuickPrintReport(this, [this](QPagedPaintDevice &Device) { PrintShownLevel(Device); });
                              });
    actPrintPreview = AddAction(QStringLiteral("actPrintPreview"), QStringLiteral("cSactPrintPreview"),
                                QStringLiteral("document-print-preview"), [this] {
                                    PreviewReport(this, [this](QPagedPaintDevice &Device) { PrintShownLevel(Device); });
                                }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));

    auto *fields = new QActionGroup(this);
    // Actions are appended in table order, which keeps FieldActions[i] paired with StatsFields[i].
    // The handler captures a reference to the table's own element, not to a loop copy, so it stays
    // valid after the loop.
    for (const TStatsField &field : StatsFields) {
        // The table holds string views while radio wants terminated strings; the QByteArray copies
        // add the terminator and live until radio has returned.
        const QByteArray command(field.Command.data(), qsizetype(field.Command.size()));
        const QByteArray key(field.Key.data(), qsizetype(field.Key.size()));
        FieldActions.append(radio(fields, command.constData(), key.constData(), "", [this, &field] { ShowField(field); }));
    }
}

void TStatsForm::CreateRibbon()
{
    TRibbonTab *stats = Ribbon->AddTab(QStringLiteral("rtStats"), Translate(QStringLiteral("cSactShowStats")));
    TRibbonGroup *types = stats->AddGroup(QStringLiteral("BarChartType"), Translate(QStringLiteral("cSBarChartType")));
    for (QAction *action : {actChartTypeColumn, actChartTypeBarDiagram, actChartTypePie, actChartTypeLine, actChartTypeArea})
        types->AddLargeButton(action);

    btnShowStatsBy = new QMenu(this);
    btnShowStatsBy->setObjectName(QStringLiteral("btnShowStatsBy"));
    QMenu *classic = new QMenu(Translate(QStringLiteral("cSgbClassicMusic")), btnShowStatsBy);
    classic->setObjectName(QStringLiteral("btnClassicMusic"));
    QMenu *purchase = new QMenu(Translate(QStringLiteral("cSgbPurchaseInfo")), btnShowStatsBy);
    purchase->setObjectName(QStringLiteral("btnPurchaseData"));
    QMenu *more = new QMenu(Translate(QStringLiteral("cSMore")), btnShowStatsBy);
    more->setObjectName(QStringLiteral("btnAdvanced"));
    // Sorts the actions into menus by the Menu value of the entry with the same index. The switch
    // has no default, so a new TStatsMenu value needs a case here or its fields appear in no menu.
    for (qsizetype i = 0; i < FieldActions.size(); ++i) {
        switch (StatsFields[size_t(i)].Menu) {
        case TStatsMenu::Main: btnShowStatsBy->addAction(FieldActions[i]); break;
        case TStatsMenu::ClassicMusic: classic->addAction(FieldActions[i]); break;
        case TStatsMenu::PurchaseData: purchase->addAction(FieldActions[i]); break;
        case TStatsMenu::More: more->addAction(FieldActions[i]); break;
        }
    }
    // Added after the loop so that the submenus come below all the main entries, wherever their
    // fields stand in the table.
    btnShowStatsBy->addMenu(classic);
    btnShowStatsBy->addMenu(purchase);
    btnShowStatsBy->addMenu(more);

    TRibbonGroup *sorting = stats->AddGroup(QStringLiteral("BarStats"), Translate(QStringLiteral("cSactShowStats")));
    for (QAction *action : {actSortAsc, actSortDesc, actClearSorting})
        sorting->AddSmallButton(action);
    // The handler is empty because the button only drops down its menu; the work is done by the
    // field actions inside.
    QAction *showBy = AddAction(QStringLiteral("actShowStatsBy"), QStringLiteral("cSShowStatsBy"),
                                QStringLiteral("view-list-details"), [] {});
    sorting->AddLargeButton(showBy, btnShowStatsBy, TRibbonPopupMode::DropDown);

    TRibbonTab *print = Ribbon->AddTab(QStringLiteral("rtPrint"), Translate(QStringLiteral("cSBarPrint")));
    TRibbonGroup *printing = print->AddGroup(QStringLiteral("BarPrint"), Translate(QStringLiteral("cSBarPrint")));
    printing->AddLargeButton(actPrint);
    printing->AddLargeButton(actQuickPrint);
    printing->AddSeparator();
    printing->AddLargeButton(actPrintPreview);

    // The first entry is spelled out as std::pair to give the list its element type, which the
    // braced entries after it then convert to.
    for (const auto &[action, tip] : {std::pair{actChartTypeColumn, "ScreenTipColumn"}, {actChartTypeBarDiagram, "ScreenTipBar"},
                                      {actChartTypePie, "ScreenTipPie"}, {actChartTypeLine, "ScreenTipLine"},
                                      {actChartTypeArea, "ScreenTipArea"}, {actSortAsc, "ScreenTipAscending"},
                                      {actSortDesc, "ScreenTipDescending"}, {actClearSorting, "ScreenTipClearSorting"},
                                      {showBy, "ScreenTipStatsBy"}, {actPrint, "ScreenTipPrint"},
                                      {actQuickPrint, "ScreenTipQuickPrint"}, {actPrintPreview, "ScreenTipPrintPreview"}})
        SetScreenTip(action, QLatin1String(tip), true);
    SetScreenTip(Ribbon->HelpButton(), QStringLiteral("ScreenTipHelp"), false);
}

// Lays out the chart and table tabs on the left and the totals on the right. The chart must stay
// tab 0 and the table tab 1, because ApplyLanguage sets their captions by index.
void TStatsForm::CreateBody()
{
    auto *layout = new QHBoxLayout(Body);
    layout->setContentsMargins(0, 0, 0, 0);
    splRight = new QSplitter(Qt::Horizontal, Body);
    splRight->setObjectName(QStringLiteral("splRight"));
    splRight->setHandleWidth(8);
    layout->addWidget(splRight);

    GridStats = new QTabWidget(splRight);
    GridStats->setObjectName(QStringLiteral("GridStats"));
    GridStatsDBChartView = new TChartWidget(GridStats);
    GridStatsDBChartView->setObjectName(QStringLiteral("GridStatsDBChartView"));
    QFont titleFont(QStringLiteral("Tahoma"), 9);
    titleFont.setBold(true);
    GridStatsDBChartView->SetTitleFont(titleFont);
    GridStats->addTab(GridStatsDBChartView, QString());

    // The columns are not made here: ShowStatsBy creates them anew for every field, since the
    // first one is bound to the field being grouped.
    FTableDisplay = new TGridDisplayModel(&DataModuleMain->dsRunQuery, this);
    GridStatsDBTableView = new TGridTableView(QStringLiteral("GridStatsDBTableView"), *FTableDisplay, GridStats);
    GridStatsDBTableView->SetUserGrouping(false);
    GridStats->addTab(GridStatsDBTableView, QString());

    vgStats = new QTableWidget(int(std::size(TotalRows)), 1, splRight);
    vgStats->setObjectName(QStringLiteral("vgStats"));
    vgStats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vgStats->horizontalHeader()->hide();
    vgStats->horizontalHeader()->setStretchLastSection(true);
    vgStats->verticalHeader()->setFixedWidth(127);
    vgStats->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The longer captions take two lines of the narrow header rather than being cut.
    vgStats->verticalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) | Qt::Alignment(Qt::TextWordWrap));
    // The order of these two calls puts the tabs at index 0 and the totals at index 1, which the
    // stretch factors and sizes below refer to.
    splRight->addWidget(GridStats);
    splRight->addWidget(vgStats);
    // With factors 1 and 0, widening the window widens the chart or table while the totals keep
    // their width.
    splRight->setStretchFactor(0, 1);
    splRight->setStretchFactor(1, 0);
    // The window's first width of 853 less 230 for the totals and 8 for the handle leaves 615 for
    // the left side.
    splRight->setSizes({853 - 230 - 8, 230});
}

// Needs the finished body. The field captions are not set here but by ShowField.
void TStatsForm::ApplyLanguage()
{
    setWindowTitle(WithoutMnemonics(Translate(QStringLiteral("cSactShowStats"))));
    GridStats->setTabText(0, Translate(QStringLiteral("cSChartView")));
    GridStats->setTabText(1, Translate(QStringLiteral("cSTableView")));
    GridStatsDBTableView->SetNoDataText(Translate(QStringLiteral("cSNoDataToDisplay")));
}

// Writes the caption and text of each entry of TotalRows into the row with the same index. Prices
// are read once before the loop, so the total and the average come from the same list.
void TStatsForm::FillTotals()
{
    TDataSet &stats = DataModuleMain->qStats;
    const QList<TCurrencyPrice> prices = PricesByCurrency(DataModuleMain->ADConnection, CurrencySymbol);
    for (int row = 0; row < int(std::size(TotalRows)); ++row) {
        const TTotalRow &total = TotalRows[row];
        const TField *field = stats.FieldByName(QLatin1String(total.Field));
        QString text = field->AsString();
        // A price replaces the text of its field altogether, because amounts in different
        // currencies are listed per currency by StatsPriceText.
        if (total.Kind == TTotalKind::Price)
            text = StatsPriceText(prices, total.Figure, CurrencySymbol);
        else if (total.Kind == TTotalKind::Length)
            text = StatsLengthText(text);
        vgStats->setVerticalHeaderItem(row, new QTableWidgetItem(Translate(QLatin1String(total.Key))));
        vgStats->setItem(row, 0, new QTableWidgetItem(text));
    }
}

// Makes Field the shown one in both views. FField is set first because RebuildChart reads it, and
// the reference must outlive the form's use of it, as the entries of StatsFields do.
void TStatsForm::ShowField(const TStatsField &Field)
{
    FField = &Field;
    const QString caption = Translate(Latin(Field.Key));
    GridStatsDBChartView->SetTitle(caption);
    RebuildChart();
    ShowStatsBy(Latin(Field.Field), caption, Latin(Field.EditorItem));
}

// Refills the table only; FField and the chart stay as they are, so ShowField is the way to change
// both. An unlisted name throws before the query is closed, which leaves the table as it was.
void TStatsForm::ShowStatsBy(const QString &FieldName, const QString &Caption, const QString &EditorItem)
{
    const TStatsField *field = FindStatsField(FieldName);
    if (!field)
        throw std::invalid_argument("The statistics cannot be grouped by this field.");
    TDataSet &query = DataModuleMain->qRunQuery;
    // Closed before its SQL is replaced, and the captions are set on the field definitions before
    // Open.
    query.Close();
    query.SetSQL(StatsGroupSql(*field));
    query.FieldDef(FieldName).SetDisplayLabel(Caption);
    query.FieldDef(QStringLiteral("Amount")).SetDisplayLabel(Translate(QStringLiteral("cSAmount")));
    query.Open();

    // The old columns belong to the previous field, so they are dropped and two new ones added.
    // ItemsChanged follows once both exist and are described.
    std::vector<TGridItem> &items = GridStatsDBTableView->Items();
    items.clear();
    GridStatsDBTableView->AddItem(FieldName).Width = 299;
    GridStatsDBTableView->AddItem(QStringLiteral("Amount")).Width = 103;
    FTableDisplay->SetEmptyText(FieldName, Translate(QStringLiteral("cSEmpty")));
    FTableDisplay->SetFieldEditor(FieldName, EditorItem);
    GridStatsDBTableView->ItemsChanged();
    // The new columns carry no sorting, so the chosen order is applied again.
    SortTable();
}

// Gives the label under which a category is drawn. A null value, or one whose field has a lookup,
// is named by StatsCategoryText; with no field chosen yet the raw value is used.
QString TStatsForm::ChartCategoryText(const TStatsCategory &Category) const
{
    if (!FField)
        return Category.Value.toString();
    // A value without a name of its own reads as the table shows it (a date in the user's form).
    if (FField->Lookup == TStatsLookup::None && !Category.Value.isNull())
        return PlainValueText(Category.Value);
    return StatsCategoryText(*FField, Category.Value, *DataModuleMain);
}

// The series stays in the widget, so no regrouping is needed.
void TStatsForm::SetChartType(TChartType Type)
{
    GridStatsDBChartView->SetType(Type);
}

void TStatsForm::SetSortOrder(TStatsSortOrder Order)
{
    FSortOrder = Order;
    RebuildChart();
    SortTable();
}

// Sorts by the count column, never by the value. None clears the sorting and leaves the rows in
// the order the query returned them.
void TStatsForm::SortTable()
{
    if (FSortOrder == TStatsSortOrder::None) {
        GridStatsDBTableView->ClearSorting();
        return;
    }
    const TGridItem *amount = GridStatsDBTableView->FindItemByFieldName(QStringLiteral("Amount"));
    if (amount)
        GridStatsDBTableView->SetItemSorting(amount->Name, 0, FSortOrder == TStatsSortOrder::Descending);
}

// Regroups the field's values from scratch and hands the chart two parallel lists, where texts[i]
// is the label of counts[i]. FCategories keeps the same order, which ChartCategories exposes.
void TStatsForm::RebuildChart()
{
    if (!FField)
        return;
    FCategories = GroupStatsCategories(FieldValues(DataModuleMain->qReleasesMain, Latin(FField->Field)));
    SortStatsCategories(FCategories, FSortOrder);

    QStringList texts;
    QList<int> counts;
    texts.reserve(FCategories.size());
    counts.reserve(FCategories.size());
    for (const TStatsCategory &category : std::as_const(FCategories)) {
        texts.append(ChartCategoryText(category));
        counts.append(category.Count);
    }
    GridStatsDBChartView->SetSeries(Translate(QStringLiteral("cSReleasesCount")), texts, counts);
}

void TStatsForm::PrintShownLevel(QPagedPaintDevice &Device)
{
    // Set before the device's width and height are read and before a painter is opened on it, as
    // margins change the paintable size.
    Device.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    if (GridStats->currentWidget() == GridStatsDBTableView) {
        TGridReport(*GridStatsDBTableView).Print(Device);
        return;
    }
    // On a transparent background, as large as the page allows; a chart never laid out on
    // screen is drawn at the window's first size.
    const QSizeF size = GridStatsDBChartView->isVisible() ? QSizeF(GridStatsDBChartView->size())
                                                          : QSizeF(853 - 230 - 8, 608 - 40);
    // The smaller ratio keeps the proportions and fits both sides. For a chart of 615 by 568 on a
    // page of 1230 by 852 the ratios are 2 and 1.5, so 1.5 is used and the chart becomes 922.5 by
    // 852.
    const qreal scale = std::min(Device.width() / size.width(), Device.height() / size.height());
    QPainter painter(&Device);
    painter.scale(scale, scale);
    GridStatsDBChartView->Paint(painter, QRectF(QPointF(), size), false);
}
