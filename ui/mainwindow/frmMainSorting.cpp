// The main window's commands on the focused view's order, selection and columns, and the
// multi-edit of its selected records.

#include "ui/mainwindow/frmMain.h"

#include "core/db/TDataSet.h"
#include "core/db/uDBTexts.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFormat.h"
#include "core/uZRStrings.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/editing/frmMultiEdit.h"
#include "ui/editing/frmSorting.h"
#include "ui/uControlsDisabled.h"
#include "ui/uHandlerGuard.h"
#include "ui/uViewUpdatesSuspended.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridSorting.h"
#include "ui/widgets/grid/TGridView.h"

#include <QAction>

namespace {

// Every item of the view, hidden ones too, in item order; pictures cannot be sorted by.
std::vector<TSortForm::TColumnEntry> SortColumns(const TGridView &View)
{
    std::vector<TSortForm::TColumnEntry> columns;
    for (const TGridItem &item : View.Items()) {
        if (!View.IsPictureItem(item))
            columns.push_back({View.ItemCaption(item), item.Name});
    }
    return columns;
}

bool IsBlank(const QVariant &Value)
{
    return Value.isNull() || (Value.typeId() == QMetaType::QString && Value.toString().isEmpty());
}

} // namespace

void TKRVMainForm::BindSortingCommands()
{
    const auto bind = [this](const char *Name, void (TKRVMainForm::*Handler)()) {
        QAction *action = Commands->Action(QLatin1String(Name));
        connect(action, &QAction::triggered, this, [this, Handler] { GuardHandler(this, [&] { (this->*Handler)(); }); });
        action->setEnabled(true);
    };
    bind("actSort", &TKRVMainForm::actSortExecute);
    bind("actSortAsc", &TKRVMainForm::actSortAscExecute);
    bind("actSortDesc", &TKRVMainForm::actSortDescExecute);
    bind("actClearSorting", &TKRVMainForm::actClearSortingExecute);
    bind("actCustomizeColumns", &TKRVMainForm::actCustomizeColumnsExecute);
    bind("actSelectAll", &TKRVMainForm::actSelectAllExecute);
    bind("actClearSelection", &TKRVMainForm::actClearSelectionExecute);
    bind("actMultiEdit", &TKRVMainForm::actMultiEditExecute);
    // The quick sort commands follow the sorting of the view in front, however it changed
    // (also by a click on a column header).
    const auto update = [this] {
        actSortAscUpdate();
        actSortDescUpdate();
    };
    connect(GridMain, &TGridMain::FocusedViewChanged, this, update);
    connect(GridMain, &TGridMain::DataChanged, this, update);
    update();
}

void TKRVMainForm::actSortExecute()
{
    TGridView *view = GridMain->FocusedView();
    if (!view)
        return;
    TSortForm form(this);
    form.SetColumns(SortColumns(*view));
    for (const TGridSortLevel &level : SortLevels(*view)) {
        const TGridItem *item = view->FindItem(level.ItemName);
        form.AddRow({view->ItemCaption(*item), level.ItemName, form.Orders().value(level.Descending ? 1 : 0)});
    }
    if (form.exec() != QDialog::Accepted)
        return;
    // Any order text other than the ascending one sorts descending; a row naming no item
    // is left out.
    std::vector<TGridSortLevel> levels;
    for (const TSortForm::TSortRow &row : form.Rows()) {
        if (!row.ItemName.isEmpty())
            levels.push_back({row.ItemName, row.OrderText != form.AscendingText()});
    }
    ApplySortLevels(*view, levels);
}

void TKRVMainForm::actSortAscExecute()
{
    if (TGridView *view = GridMain->FocusedView())
        SetSortDirection(*view, false);
}

void TKRVMainForm::actSortDescExecute()
{
    if (TGridView *view = GridMain->FocusedView())
        SetSortDirection(*view, true);
}

void TKRVMainForm::actSortAscUpdate()
{
    const TGridView *view = GridMain->FocusedView();
    Commands->Action(QStringLiteral("actSortAsc"))->setEnabled(view && HasSortedItem(*view));
}

void TKRVMainForm::actSortDescUpdate()
{
    const TGridView *view = GridMain->FocusedView();
    Commands->Action(QStringLiteral("actSortDesc"))->setEnabled(view && HasSortedItem(*view));
}

void TKRVMainForm::actClearSortingExecute()
{
    if (TGridView *view = GridMain->FocusedView())
        ClearSortingAndGrouping(*view);
}

void TKRVMainForm::actCustomizeColumnsExecute()
{
    GridMain->CustomizeFocusedView();
}

void TKRVMainForm::actSelectAllExecute()
{
    GridMain->SelectAll();
}

void TKRVMainForm::actClearSelectionExecute()
{
    GridMain->ClearSelection();
}

void TKRVMainForm::actMultiEditExecute()
{
    TGridView *view = GridMain->FocusedView();
    if (!view)
        return;
    TMultiEditForm form(this);
    form.FEditTracks = view == GridMain->View(mvTracks);
    if (form.exec() != QDialog::Accepted || !form.FValueEditor)
        return;
    TField *field = form.ChosenField();
    if (!field)
        return;
    const QString fieldName = field->FieldName();
    const QVariant value = form.FValueEditor->Value();
    if (field->Required() && IsBlank(value)) {
        MessageDlgZR(this, FieldRequiredText(field->DisplayLabel()), QString(), mtWarning, mbOK);
        return;
    }
    const std::vector<QPersistentModelIndex> successors = view->FocusSuccessors();
    WriteToEachRecord(*view, form.EditedDataSet(), view->SelectedKeys(), fieldName, value);
    // as after a removal: a focused record the filter now hides hands the focus on
    view->FocusFirstShown(successors);
    // The pane reads its release again, also when the focus ends on the release it showed.
    DetailsFollowTheView(true);
}

void TKRVMainForm::WriteToEachRecord(TGridView &View, TDataSet &DataSet, const std::vector<qint64> &Keys,
                                     const QString &FieldName, const QVariant &Value)
{
    // The view and the details follow the data set once, to the record it ends on, and the
    // view paints once.
    const TViewUpdatesSuspended suspended(&View);
    const TControlsDisabled held(this, {&DataSet});
    int written = 0;
    try {
        for (const qint64 key : Keys) {
            if (!DataSet.LocateKey(key))
                continue;
            DataSet.Edit();
            DataSet.FieldByName(FieldName)->SetValue(Value);
            DataSet.Post();
            ++written;
        }
    } catch (const std::exception &Error) {
        // The records before this one keep the new value; the rest stay as they were.
        TDataModuleMain::CancelIfEditing(DataSet);
        MessageDlgZR(this,
                     Format(Translate(QStringLiteral("cSMultiEditStopped")), {written, QString::fromUtf8(Error.what())}),
                     QString(), mtError, mbOK);
    }
}
