/*
 * Shows the loans in an editable grid where they can be added, removed, filtered by status and
 * printed, all inside one transaction level begun by the constructor. Edits go into the shared
 * qLoans data set; an AfterPost hook and the methods that change rows raise FModified, which
 * switches the save and cancel actions on. The status column is computed text, and the status
 * filters restate its rule as criteria on the return and due dates, so the two must be changed
 * together. Saving posts, commits and closes; cancelling rolls back and rereads the data sets that
 * could show undone rows.
 */
#include "ui/lists/frmLoanManager.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/db/TTransactionLevel.h"
#include "core/dmMain.h"
#include "core/uDateText.h"
#include "core/uDialogs.h"
#include "core/uFormat.h"
#include "core/uLoanStatus.h"
#include "core/uStringUtils.h"
#include "core/uZRStrings.h"
#include "ui/lists/frmFriends.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/editors/TRepositoryItemDelegate.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/report/TGridReport.h"
#include "ui/widgets/report/TReportPrinting.h"
#include "ui/widgets/ribbon/TKeyboardStatePanel.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

namespace {

const QString StatusField = QStringLiteral("ColumnStatus");

TDataSet &Loans()
{
    return DataModuleMain->qLoans;
}

// Reads a row by its number through a const reference, leaving the data set's current record where
// it is. An unknown field, or a value that is no date, gives an invalid QDate, which StatusText
// passes on as a missing date.
QDate RowDate(const TDataSet &DataSet, int Row, const QString &FieldName)
{
    const TField *field = DataSet.FindField(FieldName);
    return field ? DataSet.RowValue(Row, field->Index()).toDate() : QDate();
}

// Worked out anew at each call from two dates and today, so no status is stored and a loan becomes
// overdue without a write to its row. StatusFilter must follow the same rule.
QString StatusText(int Row)
{
    const TDataSet &loans = Loans();
    return Translate(LoanStatusKey(LoanStatusOf(RowDate(loans, Row, QStringLiteral("ReturnDate")),
                                                RowDate(loans, Row, QStringLiteral("DueDate")), LoanToday())));
}

// Builds one finished leaf. ItemName joins the view's name, the one CreateGrid gives it, and the
// field's, as in "GridDBTableViewDueDate". Blank and NotBlank need no value and so take the empty
// default.
TFilterNode Criterion(const QString &FieldName, TFilterOperator Operator, const QVariant &Value = {})
{
    TFilterCriterion criterion;
    criterion.ItemName = QStringLiteral("GridDBTableView") + FieldName;
    criterion.FieldName = FieldName;
    criterion.Operator = Operator;
    criterion.Value = Value;
    if (Operator == TFilterOperator::Blank || Operator == TFilterOperator::NotBlank)
        criterion.DisplayText = Translate(QStringLiteral("cSBlank"));
    else
        criterion.DisplayText = DateDisplayText(Value.toDate());
    criterion.Compile();
    return TFilterNode::Leaf(std::move(criterion));
}

// The criteria of one status: exactly the rows whose status column reads it. Due dates are
// compared with today's date, so a loan due today is still on loan.
TFilterNode StatusFilter(TLoanStatus Status)
{
    using enum TFilterOperator;
    // With 10 March as today and no return date, a loan due on 9 March is overdue, while one due
    // on 10 March or with no due date is on loan. A return date makes it returned, however late it
    // came.
    const QDate today = LoanToday();
    const QString returned = QStringLiteral("ReturnDate");
    const QString due = QStringLiteral("DueDate");
    switch (Status) {
    case TLoanStatus::Returned:
        return TFilterNode::Group(TFilterGroupKind::And, {Criterion(returned, NotBlank)});
    case TLoanStatus::Overdue:
        // NotBlank keeps loans without a due date out, however Less treats a missing date.
        return TFilterNode::Group(TFilterGroupKind::And,
                                  {Criterion(returned, Blank), Criterion(due, NotBlank), Criterion(due, Less, today)});
    case TLoanStatus::OnLoan:
        break;
    }
    // The two due date cases form an Or group of their own inside the And; set beside the return
    // date test they would both have to hold, and no row could match.
    return TFilterNode::Group(
        TFilterGroupKind::And,
        {Criterion(returned, Blank),
         TFilterNode::Group(TFilterGroupKind::Or, {Criterion(due, Blank), Criterion(due, GreaterOrEqual, today)})});
}

} // namespace

TLoanManagerForm::TLoanManagerForm(QWidget *Owner)
    : TRibbonEditorForm(Owner, QStringLiteral("LoanManagerForm")),
      FTransaction(std::make_unique<TTransactionLevel>(DataModuleMain->ADConnection))
{
    resize(981, 513 + 150);
    setMinimumSize(758, 373);
    CreateActions();
    CreateRibbon();
    CreateGrid();
    SetHelpTopic(QStringLiteral("loan-manager"));
    ApplyLanguage();
    FinishCreation();
    GridDBTableView->SetRibbonColors(Ribbon->BackgroundColor(), Ribbon->TextColor());
    // A row being edited counts while it is (IsModified); once posted it stays a change to
    // save, while Escape taking back the only change leaves nothing to save.
    Loans().AfterPost = [this](TDataSet &) { FModified = true; };
    FTransaction->Begin();
    // The count and the status filters cover every loan, not only the rows read so far.
    Loans().FetchAll();
    UpdateItemCount();
}

TLoanManagerForm::~TLoanManagerForm()
{
    // The data set belongs to the data module and outlives this window, while the hook captures
    // this: left in place, a later post would call into a destroyed object.
    Loans().AfterPost = nullptr;
    GridDBTableView->StoreLayout(TGridMain::LayoutKey());
}

bool TLoanManagerForm::IsModified() const
{
    return FModified || Loans().IsEditing();
}

void TLoanManagerForm::CreateActions()
{
    actSaveAndClose = AddAction(QStringLiteral("actSaveAndClose"), QStringLiteral("cSactSaveAndClose"),
                                QStringLiteral("document-save"), [this] { SaveAndClose(); },
                                QKeySequence(Qt::CTRL | Qt::Key_S));
    actCancel = AddAction(QStringLiteral("actCancel"), QStringLiteral("cSbtnCancel"), QStringLiteral("dialog-cancel"),
                          [this] { actCancelExecute(); });
    for (QAction *action : {actSaveAndClose, actCancel})
        SetUpdateRule(action, [this] { return IsModified(); });
    actAddLoan = AddAction(QStringLiteral("actAddLoan"), QStringLiteral("cSAddLoan"), QStringLiteral("list-add"),
                           [this] { actAddLoanExecute(); }, QKeySequence(Qt::Key_Insert));
    actRemoveSelected = AddAction(QStringLiteral("actRemoveSelected"), QStringLiteral("cSactRemoveSelected"),
                                  QStringLiteral("list-remove"), [this] { actRemoveSelectedExecute(); },
                                  QKeySequence(Qt::Key_Delete));
    SetUpdateRule(actRemoveSelected, [this] { return GridDBTableView->HasSelectedRecords(); });
    actEditFriends = AddAction(QStringLiteral("actEditFriends"), QStringLiteral("cSactEditFriends"),
                               QStringLiteral("system-users"), [this] { actEditFriendsExecute(); });

    auto *filters = new QActionGroup(this);
    // Status travels as an int: -1 means every loan, other values are a TLoanStatus that ShowLoans
    // casts back, so the enumerators must not be negative. It is copied into the inner lambda,
    // which runs after this helper has returned. The action group is exclusive by default, so
    // checking one filter unchecks the others.
    const auto radio = [this, filters](const char *Name, const char *Key, int Status, Qt::Key Shortcut) {
        QAction *action = AddAction(QLatin1String(Name), QLatin1String(Key), QStringLiteral("view-filter"),
                                    [this, Status] { ShowLoans(Status); }, QKeySequence(Qt::SHIFT | Shortcut));
        action->setCheckable(true);
        filters->addAction(action);
        return action;
    };
    actShowAllLoans = radio("actShowAllLoans", "cSShowAllLoans", -1, Qt::Key_F1);
    actShowOnLoan = radio("actShowOnLoan", "cSShowOnLoan", int(TLoanStatus::OnLoan), Qt::Key_F2);
    actShowReturnedLoans = radio("actShowReturnedLoans", "cSShowReturned", int(TLoanStatus::Returned), Qt::Key_F3);
    actShowOverdueLoans = radio("actShowOverdueLoans", "cSShowOverdue", int(TLoanStatus::Overdue), Qt::Key_F4);
    // setChecked marks the action but does not trigger it; the grid that ShowLoans needs does not
    // exist yet.
    actShowAllLoans->setChecked(true);
    actAdvancedFilter = AddAction(QStringLiteral("actAdvancedFilter"), {}, QStringLiteral("view-filter"),
                                  [this] { GridDBTableView->ShowFilterBuilder(); });

    actCustomizeColumns = AddAction(QStringLiteral("actCustomizeColumns"), QStringLiteral("cSactCustomizeColumns"),
                                    QStringLiteral("configure"), [this] { GridDBTableView->Customize(); },
                                    QKeySequence(Qt::Key_F9));
    actPrint = AddAction(QStringLiteral("actPrint"), QStringLiteral("cSactPrint"), QStringLiteral("document-print"),
                         [this] { actPrintExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_P));
    actQuickPrint = AddAction(QStringLiteral("actQuickPrint"), QStringLiteral("cSactQuickPrint"),
                              QStringLiteral("document-print-direct"), [this] { actQuickPrintExecute(); });
    actPrintPreview = AddAction(QStringLiteral("actPrintPreview"), QStringLiteral("cSactPrintPreview"),
                                QStringLiteral("document-print-preview"), [this] { actPrintPreviewExecute(); },
                                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
}

void TLoanManagerForm::CreateRibbon()
{
    // Tab and groups get names here and captions in ApplyLanguage, which looks them up by the same
    // names, so one renamed here must be renamed there too.
    TRibbonTab *general = Ribbon->AddTab(QStringLiteral("rtGeneral"));
    TRibbonGroup *actions = general->AddGroup(QStringLiteral("BarActions"));
    actions->AddLargeButton(actSaveAndClose);
    actions->AddLargeButton(actCancel);
    actions->AddSeparator();
    actions->AddLargeButton(actAddLoan);
    actions->AddLargeButton(actRemoveSelected);
    actions->AddSeparator();
    actions->AddLargeButton(actEditFriends);

    BarFilter = general->AddGroup(QStringLiteral("BarFilter"));
    for (QAction *action : {actShowAllLoans, actShowOnLoan, actShowReturnedLoans, actShowOverdueLoans})
        BarFilter->AddLargeButton(action);
    BarFilter->SetCaptionButton(actAdvancedFilter);

    TRibbonGroup *print = general->AddGroup(QStringLiteral("BarPrint"));
    print->AddLargeButton(actCustomizeColumns);
    print->AddSeparator();
    for (QAction *action : {actPrint, actQuickPrint, actPrintPreview})
        print->AddLargeButton(action);

    const std::pair<QAction *, const char *> tips[] = {
        {actSaveAndClose, "ScreenTipSaveAndClose"},       {actCancel, "ScreenTipCancel"},
        {actAddLoan, "ScreenTipAddLoan"},                 {actRemoveSelected, "ScreenTipRemove"},
        {actEditFriends, "ScreenTipEditFriendsList"},     {actShowAllLoans, "ScreenTipShowAllLoans"},
        {actShowOnLoan, "ScreenTipShowOnLoan"},           {actShowReturnedLoans, "ScreenTipShowReturned"},
        {actShowOverdueLoans, "ScreenTipShowOverdue"},    {actAdvancedFilter, "ScreenTipAdvancedFilter"},
        {actCustomizeColumns, "ScreenTipCustomizeColumns"}, {actPrint, "ScreenTipPrint"},
        {actQuickPrint, "ScreenTipQuickPrint"},           {actPrintPreview, "ScreenTipPrintPreview"}};
    for (const auto &[action, tip] : tips)
        SetScreenTip(action, QLatin1String(tip), true);
    SetScreenTip(Ribbon->HelpButton(), QStringLiteral("ScreenTipHelp"), false);
}

void TLoanManagerForm::CreateGrid()
{
    FDisplay = new TGridDisplayModel(&DataModuleMain->dsLoans, this);
    FDisplay->SetFieldEditor(QStringLiteral("FriendID"), QStringLiteral("LookupComboBoxItemFriends"));
    FDisplay->SetFieldEditor(QStringLiteral("ReleaseId"), QStringLiteral("LookupComboBoxItemReleases"));
    FDisplay->SetFieldText(StatusField, StatusText);
    GridDBTableView = new TGridTableView(QStringLiteral("GridDBTableView"), *FDisplay, Body);
    const std::pair<const char *, int> columns[] = {{"FriendID", 139}, {"ReleaseId", 136}, {"LoanDate", 85},
                                                    {"DueDate", 90},   {"ReturnDate", 88}, {"Description", 191}};
    for (const auto &[field, width] : columns)
        GridDBTableView->AddItem(QLatin1String(field)).Width = width;
    GridDBTableView->AddItem(StatusField).Width = 100;
    GridDBTableView->ItemsChanged();
    // Comes after the columns have their default widths, so a stored layout is laid over them;
    // earlier there would be no columns to apply it to.
    GridDBTableView->RestoreLayout(TGridMain::LayoutKey());

    QAbstractItemView &cells = *GridDBTableView->ItemView();
    cells.setSelectionMode(QAbstractItemView::ExtendedSelection);
    cells.setSelectionBehavior(QAbstractItemView::SelectRows);
    cells.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    cells.setItemDelegate(new TRepositoryItemDelegate(*FDisplay, GridDBTableView));
    auto *layout = new QVBoxLayout(Body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GridDBTableView);

    StatusPanelItems = new QLabel(StatusBar);
    StatusPanelItems->setObjectName(QStringLiteral("StatusPanelItems"));
    StatusPanelItems->setFixedWidth(100);
    StatusBar->insertWidget(0, StatusPanelItems);
    // Two text panels: the count and the text panel.
    StatusPanelKeyboard->hide();
    connect(GridDBTableView, &TGridTableView::ShownRowsChanged, this, &TLoanManagerForm::UpdateItemCount);
}

void TLoanManagerForm::ApplyLanguage()
{
    const QString caption = Translate(QStringLiteral("cSactLoanManager"));
    setWindowTitle(WithoutMnemonics(caption));
    Ribbon->FindTab(QStringLiteral("rtGeneral"))->SetCaption(caption);
    const std::pair<const char *, const char *> groups[] = {
        {"BarActions", "cSBarActions"}, {"BarFilter", "cSBarFilter"}, {"BarPrint", "cSBarCustomizeAndPrint"}};
    for (const auto &[group, key] : groups)
        Ribbon->FindGroup(QLatin1String(group))->SetCaption(Translate(QLatin1String(key)));
    if (TField *status = Loans().FindField(StatusField))
        status->SetDisplayLabel(Translate(QStringLiteral("cSReleasesFieldStatusId")));
    GridDBTableView->SetNoDataText(Translate(QStringLiteral("cSNoDataToDisplay")));
}

// The rows the view shows: group rows count, rows of collapsed groups do not.
void TLoanManagerForm::UpdateItemCount()
{
    StatusPanelItems->setText(Format(Translate(QStringLiteral("cSFmtItems")), {GridDBTableView->ShownRowCount()}));
}

// Under a status filter the new row would be hidden: the list shows every loan first.
void TLoanManagerForm::actAddLoanExecute()
{
    FModified = true;
    actShowAllLoans->setChecked(true);
    // setChecked only moves the mark, so the filter is cleared by this call, which also drops an
    // earlier new row left untouched: adding twice in a row leaves one blank row, not two.
    ShowLoans(-1);
    Loans().Append();
    // Moves the view to the appended record, so the current cell lies in its row; siblingAtColumn
    // then changes only the column.
    GridDBTableView->FocusRecord(Loans().RecNo());
    QAbstractItemView &cells = *GridDBTableView->ItemView();
    cells.setFocus();
    const QModelIndex friendCell = cells.currentIndex().siblingAtColumn(FDisplay->ColumnOf(QStringLiteral("FriendID")));
    cells.setCurrentIndex(friendCell);
    cells.edit(friendCell);
}

void TLoanManagerForm::actRemoveSelectedExecute()
{
    FModified = true;
    // The open row is cancelled, not posted, so an unfinished row cannot be refused by the
    // database on the way. What was typed into it is given up even if another row is removed.
    TDataModuleMain::CancelIfEditing(Loans());
    GridDBTableView->DeleteSelectedRecords();
}

void TLoanManagerForm::SaveAndClose()
{
    // Dropping an untouched new row must come first, as PostIfEditing would store it. FModified is
    // cleared only after the commit, so if posting or committing throws, the window stays open and
    // still counts as modified.
    CancelUntouchedNewLoan();
    TDataModuleMain::PostIfEditing(Loans());
    FTransaction->Commit();
    FModified = false;
    accept();
}

void TLoanManagerForm::actCancelExecute()
{
    // Undoes nothing itself: a yes triggers actCancelQuiet, anything else leaves window and edits
    // as they are.
    if (Confirm(QStringLiteral("cSConfirmCancelChanges")))
        actCancelQuiet->trigger();
}

// The rolled-back rows must leave the data sets too, friends edited from here included, and the
// details pane's release with its "loaned to".
void TLoanManagerForm::CancelQuiet()
{
    FModified = false;
    // The open row is given up, the level undone, and only then are the three data sets read,
    // since an earlier read would still see the changes. The qualified call at the end goes
    // straight to QDialog, past any override of reject in between.
    TDataModuleMain::CancelIfEditing(Loans());
    FTransaction->Rollback();
    Loans().Refresh();
    DataModuleMain->qFriends.Refresh();
    DataModuleMain->qReleaseInfo.Refresh();
    QDialog::reject();
}

// Nothing was written: ending the level commits nothing and loses nothing.
void TLoanManagerForm::CloseUnmodified()
{
    FTransaction->Rollback();
}

// Friends changed here are kept or undone with the loans, so the window counts as modified.
void TLoanManagerForm::actEditFriendsExecute()
{
    // The friends window begins a level nested in this one. A loan row still open is posted ahead
    // of it, so that it belongs to the outer level and Cancel in the friends window does not take
    // it back.
    TDataModuleMain::PostIfEditing(Loans());
    FModified = true;
    TFriendsForm form(this);
    form.exec();
}

// A row added and left as it came is no loan: it is dropped, not stored.
void TLoanManagerForm::CancelUntouchedNewLoan()
{
    // Both tests are needed: an existing loan in edit is not in dsInsert, and a new row with
    // something entered reports Modified, so neither is dropped.
    if (Loans().State() == dsInsert && !Loans().Modified())
        Loans().Cancel();
}

void TLoanManagerForm::ShowLoans(int Status)
{
    // A new row must not stay open where the list may no longer show it: without dates it would
    // count as on loan and vanish under the returned or overdue filter.
    CancelUntouchedNewLoan();
    TFilterCriteria &filter = GridDBTableView->Filter();
    if (Status < 0) {
        filter.Clear();
        return;
    }
    GridDBTableView->ApplyFilter(StatusFilter(TLoanStatus(Status)));
}

void TLoanManagerForm::PrintGrid(QPagedPaintDevice &Device)
{
    // Print, quick print and preview all draw through this method, so the page set-up is the same
    // for the three. The margins, half an inch or 12.7 mm on each side, are set after
    // SetUpReportPage, so they replace any it set, and before Print draws the report.
    SetUpReportPage(Device);
    Device.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    TGridReport(*GridDBTableView).Print(Device);
}

void TLoanManagerForm::actPrintExecute()
{
    PrintReport(this, [this](QPagedPaintDevice &Device) { PrintGrid(Device); });
}

void TLoanManagerForm::actQuickPrintExecute()
{
    QuickPrintReport(this, [this](QPagedPaintDevice &Device) { PrintGrid(Device); });
}

void TLoanManagerForm::actPrintPreviewExecute()
{
    PreviewReport(this, [this](QPagedPaintDevice &Device) { PrintGrid(Device); });
}
