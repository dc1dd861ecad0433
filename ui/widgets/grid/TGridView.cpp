#include "ui/widgets/grid/TGridView.h"

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "core/db/TField.h"
#include "core/uEditRepository.h"
#include "core/uRegistry.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/grid/TGridCustomizationDialog.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TFilterBuilderDialog.h"
#include "ui/widgets/grid/TFilterText.h"
#include "ui/widgets/grid/TGridFilterBox.h"
#include "ui/widgets/grid/TGridItemLayout.h"
#include "ui/widgets/ribbon/TRibbonSkin.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString LayoutValueName = QStringLiteral("Layout");

} // namespace

QItemSelectionModel::SelectionFlags GridSelectionCommand(const QEvent *Event,
                                                         QItemSelectionModel::SelectionFlags Default)
{
    if (!Event || Event->type() != QEvent::KeyPress)
        return Default;
    const auto &key = static_cast<const QKeyEvent &>(*Event);
    const bool toAnEnd = key.key() == Qt::Key_Home || key.key() == Qt::Key_End;
    if (toAnEnd && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return Default;
}

void PaintNoDataText(QWidget *Viewport, const QString &Text)
{
    if (Text.trimmed().isEmpty())
        return;
    QPainter painter(Viewport);
    painter.setPen(Viewport->palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(Viewport->rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, Text);
}

TGridView::TGridView(const QString &Name, TGridDisplayModel &Display, QWidget *Parent)
    : QWidget(Parent), FName(Name), FDisplay(Display), FRows(FFilter), FLayout(new QVBoxLayout(this)),
      FFilterBox(new TGridFilterBox(this))
{
    setObjectName(Name);
    FRows.setSourceModel(&FDisplay);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    FLayout->addWidget(FFilterBox);
    FFilterBox->hide();

    connect(&FFilter, &TFilterCriteria::Changed, this, &TGridView::UpdateFilterBox);
    connect(FFilterBox, &TGridFilterBox::ActiveToggled, &FFilter, &TFilterCriteria::SetActive);
    connect(FFilterBox, &TGridFilterBox::ClearClicked, this, [this] {
        const TFilterCriteria::TUpdate update(FFilter);
        FFilter.Clear();
        FFilter.SetActive(false);
    });
    connect(FFilterBox, &TGridFilterBox::BuilderClicked, this, &TGridView::ShowFilterBuilder);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&FRows, signal, this, [this] { emit DataChanged(this); });
    connect(FDisplay.DataSource(), &TDataSetModel::CurrentRowChanged, this, &TGridView::FollowDataSet);
}

TGridView::~TGridView() = default;

TDataSet *TGridView::DataSet() const
{
    return FDisplay.DataSet();
}

TGridItem &TGridView::AddItem(const QString &FieldName, TGridItemKind Kind)
{
    TGridItem item;
    item.Name = FName + FieldName;
    item.FieldName = FieldName;
    item.Kind = Kind;
    FItems.push_back(item);
    return FItems.back();
}

TGridItem *TGridView::FindItem(const QString &ItemName)
{
    for (TGridItem &item : FItems) {
        if (item.Name == ItemName)
            return &item;
    }
    return nullptr;
}

TGridItem *TGridView::FindItemByFieldName(const QString &FieldName)
{
    for (TGridItem &item : FItems) {
        if (!item.FieldName.isEmpty() && item.FieldName == FieldName)
            return &item;
    }
    return nullptr;
}

bool TGridView::IsPictureItem(const TGridItem &Item) const
{
    if (Item.Kind == TGridItemKind::Picture)
        return true;
    const TEditRepositoryItem *editor = FDisplay.FieldEditor(FDisplay.ColumnOf(Item.FieldName));
    return editor && editor->Kind == TEditItemKind::Image;
}

QString TGridView::ItemCaption(const TGridItem &Item) const
{
    const int column = FDisplay.ColumnOf(Item.FieldName);
    if (column < 0)
        return Item.FieldName;
    return FDisplay.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void TGridView::ItemsChanged()
{
    // Grouped items sort first, by their group level; then the sorted ones that are not grouped.
    std::vector<TGridSortKey> keys;
    const auto addKey = [&](const TGridItem *Item) {
        const int column = FDisplay.ColumnOf(Item->FieldName);
        if (column >= 0)
            keys.push_back({column, Item->SortDescending});
    };
    for (const TGridItem *item : ItemsByLevel(FItems, &TGridItem::GroupIndex))
        addKey(item);
    const size_t groupKeys = keys.size();
    for (const TGridItem *item : ItemsByLevel(FItems, &TGridItem::SortIndex)) {
        if (item->GroupIndex < 0)
            addKey(item);
    }
    // Sorting needs every row: a partly fetched data set is read to its end first. A hidden
    // view that only sorts leaves that to its showing (see showEvent), so that a view not in
    // use does not read its data set. A grouped view reads at once even when hidden: expanding
    // its groups fetches rows while the rows fetched before are still being sorted in, which
    // puts them out of order.
    const bool readAll = groupKeys > 0 || (!keys.empty() && isVisible());
    bool sameKeys = keys.size() == FRows.SortKeys().size();
    for (size_t i = 0; sameKeys && i < keys.size(); ++i)
        sameKeys = keys[i].Column == FRows.SortKeys()[i].Column && keys[i].Descending == FRows.SortKeys()[i].Descending;
    const auto apply = [&] {
        if (readAll)
            ReadAllRows();
        if (!sameKeys)
            FRows.SetSortKeys(keys);
        ApplyItems();
    };
    // A new order, the rows read for it and the grouping that comes with it are one change of
    // the rows.
    if (sameKeys)
        apply();
    else
        FRows.ReplaceRows(apply);
    UpdateFilterBox();
}

void TGridView::ReadAllRows()
{
    if (DataSet()->AllFetched())
        return;
    try {
        DataSet()->FetchAll();
    } catch (const std::exception &Error) {
        // The rows read so far are sorted; the grid tells why the rest is missing, as it
        // does for the rows a scrolling view asks for.
        emit FDisplay.DataSource()->ErrorOccurred(QString::fromUtf8(Error.what()));
    }
}

int TGridView::RowCount() const
{
    return FRows.rowCount();
}

int TGridView::RowOfViewIndex(const QModelIndex &Index) const
{
    return Index.isValid() ? Index.row() : -1;
}

QModelIndex TGridView::ViewIndexOfRow(int Row) const
{
    return Row >= 0 && ItemView()->model() ? ItemView()->model()->index(Row, 0) : QModelIndex();
}

int TGridView::FocusedRow() const
{
    return RowOfViewIndex(ItemView()->currentIndex());
}

int TGridView::FocusedRecord() const
{
    const int row = FocusedRow();
    if (row < 0)
        return -1;
    return RecordOfRow(row);
}

bool TGridView::FocusRecord(int Record)
{
    const QModelIndex row = FRows.mapFromSource(FDisplay.index(Record, 0));
    return FocusRow(row.isValid() ? row.row() : -1);
}

bool TGridView::FocusRow(int Row)
{
    const QModelIndex index = ViewIndexOfRow(Row);
    if (!index.isValid())
        return false;
    ItemView()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    return true;
}

bool TGridView::CanGoNext() const
{
    const int row = FocusedRow();
    return row >= 0 && (row < FRows.rowCount() - 1 || FRows.canFetchMore(QModelIndex()));
}

bool TGridView::CanGoPrior() const
{
    return FocusedRow() > 0;
}

int TGridView::RecordBeside(int Step) const
{
    const int row = FocusedRow();
    const int target = row + Step;
    if (row < 0 || target < 0 || target >= FRows.rowCount())
        return -1;
    return RecordOfRow(target);
}

bool TGridView::GoBy(int Step)
{
    const int row = FocusedRow();
    if (row < 0)
        return false;
    const int target = row + Step;
    if (target >= FRows.rowCount() && FRows.canFetchMore(QModelIndex()))
        FRows.fetchMore(QModelIndex());
    if (target < 0 || target >= FRows.rowCount())
        return false;
    return FocusRow(target);
}

bool TGridView::GoNext()
{
    return GoBy(1);
}

bool TGridView::GoPrior()
{
    return GoBy(-1);
}

std::vector<int> TGridView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange &range : ItemView()->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const int flatRow = RowOfViewIndex(range.model()->index(row, 0, range.parent()));
            if (flatRow >= 0)
                rows.push_back(flatRow);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TGridView::RecordOfRow(int Row) const
{
    return FRows.mapToSource(FRows.index(Row, 0)).row();
}

QList<int> TGridView::RecordsOfRows(const std::vector<int> &Rows) const
{
    QList<int> records;
    records.reserve(qsizetype(Rows.size()));
    for (int row : Rows)
        records << RecordOfRow(row);
    return records;
}

QList<int> TGridView::SelectedRecords() const
{
    return RecordsOfRows(SelectedRows());
}

int TGridView::RowShownAfterRemoving(const std::vector<int> &Rows) const
{
    const auto stays = [&Rows](int Row) { return !std::binary_search(Rows.begin(), Rows.end(), Row); };
    const int from = qMax(FocusedRow(), 0);
    for (int row = from; row < FRows.rowCount(); ++row) {
        if (stays(row))
            return row;
    }
    for (int row = from - 1; row >= 0; --row) {
        if (stays(row))
            return row;
    }
    return -1;
}

std::vector<QPersistentModelIndex> TGridView::FocusSuccessors() const
{
    const int focused = FocusedRow();
    if (focused < 0)
        return {};
    const std::vector<int> selected = SelectedRows();
    std::vector<QPersistentModelIndex> successors{FDisplay.index(RecordOfRow(focused), 0)};
    for (const int step : {1, -1}) {
        for (int row = focused + step; row >= 0 && row < FRows.rowCount(); row += step) {
            successors.emplace_back(FDisplay.index(RecordOfRow(row), 0));
            if (!std::binary_search(selected.begin(), selected.end(), row))
                break; // stays shown whatever is written
        }
    }
    return successors;
}

void TGridView::FocusFirstShown(const std::vector<QPersistentModelIndex> &Successors)
{
    const auto shownRow = [this](const QPersistentModelIndex &Record) {
        return Record.isValid() ? FRows.mapFromSource(Record).row() : -1;
    };
    if (Successors.empty() || shownRow(Successors.front()) >= 0)
        return;
    for (const QPersistentModelIndex &record : Successors) {
        if (FocusRow(shownRow(record))) {
            ScrollToFocus();
            return;
        }
    }
}

bool TGridView::HasSelectedRecords() const
{
    // The rows of a range share their parent: all records, or all group rows.
    const QItemSelection ranges = ItemView()->selectionModel()->selection();
    return std::any_of(ranges.begin(), ranges.end(),
                       [this](const QItemSelectionRange &Range) { return RowOfViewIndex(Range.topLeft()) >= 0; });
}

std::vector<qint64> TGridView::KeysOf(const QList<int> &Records) const
{
    std::vector<qint64> keys;
    const TDataSet *dataSet = DataSet();
    if (!dataSet)
        return keys;
    keys.reserve(size_t(Records.size()));
    for (const int record : Records) {
        if (const std::optional<qint64> key = dataSet->RowKey(record))
            keys.push_back(*key);
    }
    return keys;
}

std::vector<qint64> TGridView::SelectedKeys() const
{
    return KeysOf(SelectedRecords());
}

void TGridView::DeleteSelectedRecords()
{
    TDataSet &dataSet = *DataSet();
    const std::vector<int> rows = SelectedRows();
    const QList<int> records = RecordsOfRows(rows);
    const std::vector<qint64> keys = KeysOf(records);
    // The focus goes on to the next row this view shows (the previous one at the end), whatever
    // its filter, sort and groups: the data set moves there once, by the row's key.
    const int survivorRow = RowShownAfterRemoving(rows);
    const std::optional<qint64> survivor =
        survivorRow >= 0 ? dataSet.RowKey(RecordOfRow(survivorRow)) : std::nullopt;
    if (dataSet.State() == dsInsert && records.contains(dataSet.RecNo()))
        dataSet.Cancel(); // nothing stored yet: dropping the row deletes it
    // Rows adjacent in the data set may lie apart in the view (sorted, grouped): a view that
    // rebuilds on each removal hears of many runs of its own rows in one reset.
    const bool scattered = RebuildsOnEachRemoval() &&
                           ItemView()->selectionModel()->selection().size() > TDataSet::ResetBeyondRuns;
    dataSet.DeleteKeys(keys, scattered ? TRemovalNotice::OneReset : TRemovalNotice::PerRun, survivor);
    ScrollToFocus();
}

void TGridView::SelectAll()
{
    const QAbstractItemModel &model = *ItemView()->model();
    QItemSelection every;
    // One range per parent: the top rows, and the rows of each group, shown or collapsed.
    const std::function<void(const QModelIndex &)> addRows = [&](const QModelIndex &Parent) {
        const int rows = model.rowCount(Parent);
        if (rows == 0)
            return;
        every.append(QItemSelectionRange(model.index(0, 0, Parent), model.index(rows - 1, 0, Parent)));
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model.index(row, 0, Parent);
            if (model.hasChildren(index))
                addRows(index);
        }
    };
    addRows({});
    ItemView()->selectionModel()->select(every, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TGridView::ClearSelection()
{
    ItemView()->clearSelection();
}

void TGridView::HoldSelection()
{
    // The selection model would keep each selected cell as a persistent index through the
    // layout change, for the proxy to move one by one: a few thousand cells of rows scattered
    // through the view kept the window busy for good.
    FHeldSelection = SelectedRecords();
    FHeldFocus = DataSet()->RecNo();
    // Unheard, as the selection model's own change of layout is: the layout change repaints
    // the whole view, which would otherwise measure every range to repaint it.
    QItemSelectionModel &selectionModel = *ItemView()->selectionModel();
    const QSignalBlocker unheard(selectionModel);
    selectionModel.clearSelection();
}

void TGridView::RestoreSelection()
{
    const QList<int> held = std::exchange(FHeldSelection, {});
    const int focus = std::exchange(FHeldFocus, -1);
    // A filter that hides the focused record moves focus and selection to its first row; rows
    // changed while none was selected (the data set opened again) keep the focused row's.
    if (held.isEmpty() || focus < 0 || !FRows.mapFromSource(FDisplay.index(focus, 0)).isValid())
        return;
    std::vector<int> rows;
    rows.reserve(size_t(held.size()));
    for (const int record : held) {
        const QModelIndex row = FRows.mapFromSource(FDisplay.index(record, 0));
        if (row.isValid())
            rows.push_back(row.row());
    }
    std::sort(rows.begin(), rows.end());
    // One range per run of rows that follow each other under one parent (a group, grouped),
    // over all columns: the selection model merges the ranges it widens itself one into the
    // other, each with all before it.
    QItemSelection selection;
    for (const int row : rows) {
        const QModelIndex index = ViewIndexOfRow(row);
        const QModelIndex last = index.siblingAtColumn(ItemView()->model()->columnCount(index.parent()) - 1);
        if (!selection.isEmpty() && selection.last().parent() == index.parent() &&
            selection.last().bottom() + 1 == index.row())
            selection.last() = QItemSelectionRange(selection.last().topLeft(), last);
        else
            selection.append(QItemSelectionRange(index.siblingAtColumn(0), last));
    }
    QItemSelectionModel &selectionModel = *ItemView()->selectionModel();
    const QSignalBlocker unheard(selectionModel);
    selectionModel.select(selection, QItemSelectionModel::ClearAndSelect);
}

void TGridView::SetNoDataText(const QString &Text)
{
    FNoDataText = Text;
    ItemView()->viewport()->update();
}

void TGridView::SetRibbonColors(const QColor &Background, const QColor &Text)
{
    FFilterBox->setPalette(MakeSurfacePalette(FFilterBox->palette(), Background, Text));
}

void TGridView::ApplyLanguage()
{
    FFilterBox->ApplyLanguage();
    UpdateFilterBox();
    ApplyItems();
}

void TGridView::AttachItemView(QWidget *Content)
{
    FLayout->insertWidget(0, Content, 1);
    // Connected last, so that the subclass's models have taken the reset first.
    connect(&FRows, &QAbstractItemModel::modelReset, this, [this] {
        ItemsChanged(); // the data set opened (again): its columns may be new
        emit DataChanged(this);
        FocusFromDataSet();
    });
    connect(&FRows, &TGridViewProxy::RowSetAboutToBeReplaced, this, &TGridView::HoldSelection);
    connect(&FRows, &TGridViewProxy::RowSetReplaced, this, &TGridView::RestoreSelection);
    connect(&FRows, &QAbstractItemModel::layoutChanged, this, [this] {
        // filtered or sorted: the data set's record again, where it shows
        FocusFromDataSet();
        emit DataChanged(this);
    });
    ItemViewModelChanged();
}

void TGridView::ItemViewModelChanged()
{
    disconnect(FCurrentConnection);
    FCurrentConnection = connect(ItemView()->selectionModel(), &QItemSelectionModel::currentChanged, this,
                                 Guarded(this, [this](const QModelIndex &Current) { OnCurrentChanged(Current); }));
    FocusFromDataSet();
}

void TGridView::ShowPopupMenu(const QPoint &GlobalPos)
{
    if (FPopupMenu)
        FPopupMenu->popup(GlobalPos);
}

void TGridView::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    if (!FRows.SortKeys().empty())
        ReadAllRows(); // a sorted view that was hidden until now
    FocusFromDataSet();
    // Rows removed while the view was hidden move its focus on, but not the highlight: the
    // view shows its focused record highlighted.
    const int focused = FocusedRow();
    if (focused >= 0 && !HasSelectedRecords())
        FocusRow(focused);
}

void TGridView::ScrollToFocus()
{
    // a table's scrollTo expands the groups the row is in
    const QModelIndex current = ItemView()->currentIndex();
    if (current.isValid())
        ItemView()->scrollTo(current);
}

void TGridView::OnCurrentChanged(const QModelIndex &Current)
{
    const int row = RowOfViewIndex(Current);
    if (row < 0) {
        // a group row: no record, and the details show none
        if (Current.isValid() && LastRecord() >= 0) {
            const int previous = LastRecord();
            FLastRecord = QPersistentModelIndex();
            emit FocusedRecordChanged(this, previous, -1);
        }
        return;
    }
    const int record = RecordOfRow(row);
    if (record < 0 || record == LastRecord())
        return;
    if (!FFollowing && DataSet()->RecNo() != record) {
        // A failed move (the file locked by another program) leaves the record unvisited:
        // the next focus on it tries again. The item view applies the key's or click's
        // selection after this handler, so the focus and the selection go back to the data
        // set's record once it is done, and only then is the failure shown: the message's
        // own event loop would otherwise run before the item view is done.
        const QScopedValueRollback following(FFollowing, true);
        try {
            DataSet()->GotoRow(record);
        } catch (...) {
            QMetaObject::invokeMethod(
                this,
                [this, error = std::current_exception()] {
                    GuardHandler(this, [&] {
                        RefocusDataSetRecord();
                        std::rethrow_exception(error);
                    });
                },
                Qt::QueuedConnection);
            return;
        }
    }
    const int previous = LastRecord();
    FLastRecord = FDisplay.index(record, 0);
    emit FocusedRecordChanged(this, previous, record);
}

int TGridView::LastRecord() const
{
    return FLastRecord.isValid() ? FLastRecord.row() : -1;
}

void TGridView::RefocusDataSetRecord()
{
    const QScopedValueRollback following(FFollowing, true);
    FocusRecord(DataSet()->RecNo());
}

void TGridView::FollowDataSet(int Record)
{
    if (FFollowing || Record < 0 || Record == FocusedRecord())
        return;
    FFollowing = true;
    FocusRecord(Record);
    FFollowing = false;
}

void TGridView::FocusFromDataSet()
{
    if (!DataSet()->Active())
        return;
    FLastRecord = QPersistentModelIndex();
    const int record = DataSet()->RecNo();
    if (record >= 0 && record != FocusedRecord())
        FollowDataSet(record);
    else if (record >= 0)
        FLastRecord = FDisplay.index(record, 0);
    // The view in front that shows rows but not the data set's record (a filter hides it)
    // focuses its first row, and the data set follows.
    if (FocusedRow() < 0 && isVisible())
        FocusRow(0);
    ScrollToFocus();
}

void TGridView::UpdateFilterBox()
{
    const QString text = FilterTreeText(FFilter.Root(), [this](const TFilterCriterion &Criterion) {
        const TGridItem *item = FindItem(Criterion.ItemName);
        return item ? ItemCaption(*item) : Criterion.FieldName;
    });
    FFilterBox->SetFilter(text, FFilter.Active());
    FFilterBox->setVisible(!FFilter.IsEmpty());
}

QByteArray TGridView::LayoutData() const
{
    return GridItemsLayoutData(FItems);
}

bool TGridView::SetLayoutData(const QByteArray &Data)
{
    if (!ReadGridItemsLayout(Data, FItems))
        return false;
    ItemsChanged();
    return true;
}

void TGridView::StoreLayout(const QString &Key) const
{
    RegistryWriteBinary(HKEY_CURRENT_USER, Key + FName, LayoutValueName, LayoutData());
}

bool TGridView::RestoreLayout(const QString &Key)
{
    const QByteArray data = RegistryReadBinary(HKEY_CURRENT_USER, Key + FName, LayoutValueName);
    return !data.isEmpty() && SetLayoutData(data);
}

void TGridView::ApplyFilter(TFilterNode Root)
{
    const TFilterCriteria::TUpdate update(FFilter);
    FFilter.SetRoot(std::move(Root));
    FFilter.SetActive(true);
}

std::vector<TFilterField> TGridView::FilterFields() const
{
    std::vector<TFilterField> fields;
    for (const TGridItem &item : FItems) {
        if (!item.Filterable || IsPictureItem(item))
            continue;
        TFilterField field{item.Name, item.FieldName, ItemCaption(item)};
        const int column = FDisplay.ColumnOf(item.FieldName);
        field.Editor = column >= 0 ? FDisplay.FieldEditor(column) : nullptr;
        const TField *dataField = DataSet()->FindField(item.FieldName);
        field.DataType = dataField ? dataField->DataType() : ftUnknown;
        field.Kind = TFilterBuilderDialog::KindOf(field.Editor, field.DataType);
        field.Shown = item.Visible;
        fields.push_back(field);
    }
    return fields;
}

void TGridView::ShowFilterBuilder()
{
    TFilterBuilderDialog dialog(FFilter.Root(), FilterFields(), this);
    if (dialog.exec() == QDialog::Accepted)
        ApplyFilter(dialog.Result());
}

void TGridView::Customize()
{
    TGridCustomizationDialog dialog(FItems, [this](const TGridItem &Item) { return ItemCaption(Item); }, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FItems = dialog.Result();
    ItemsChanged();
}
