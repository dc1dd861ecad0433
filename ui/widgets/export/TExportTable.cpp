#include "ui/widgets/export/TExportTable.h"

#include "core/db/TDataSet.h"
#include "core/uEditRepository.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridDisplayText.h"
#include "ui/widgets/grid/TGridTableView.h"

#include <functional>

namespace {

// A list of pictures without descriptions (the rating) shows nothing but its picture: files
// and pages take its stored number instead.
bool ShowsPictureOnly(const TEditRepositoryItem *Editor)
{
    return Editor && Editor->Kind == TEditItemKind::ImageComboBox && !Editor->ShowDescriptions;
}

TExportValueKind KindOf(const TGridDisplayModel &Display, const TField &Field, int Column)
{
    if (Field.FieldName() == Display.PriceField())
        return TExportValueKind::Price;
    const TEditRepositoryItem *editor = Display.FieldEditor(Column);
    if (ShowsPictureOnly(editor))
        return TExportValueKind::Number;
    // Dictionary names, described pictures of a list and links show texts, not the stored values.
    if (editor)
        return TExportValueKind::Text;
    switch (Field.DataType()) {
    case ftInteger: case ftLargeInt: case ftFloat: case ftSingle:
        return TExportValueKind::Number;
    case ftDate: case ftDateTime:
        return TExportValueKind::Date;
    case ftBoolean:
        return TExportValueKind::Boolean;
    default:
        return TExportValueKind::Text;
    }
}

TExportRow DataRow(int Record)
{
    TExportRow row;
    row.Record = Record;
    return row;
}

} // namespace

TExportTable::TExportTable(TGridView &View)
    : FViewName(View.Name()), FViewCaption(View.Caption()), FDisplay(View.Display())
{
    if (TDataSet *dataSet = View.DataSet(); dataSet && dataSet->Active())
        dataSet->FetchAll();
    AddColumns(View);
    auto *table = qobject_cast<TGridTableView *>(&View);
    if (table && table->Grouped())
        AddGroupedRows(View);
    else
        AddFlatRows(View);
}

void TExportTable::AddColumns(TGridView &View)
{
    const TDataSet *dataSet = View.DataSet();
    for (const TGridItem &item : View.Items()) {
        const int column = FDisplay.ColumnOf(item.FieldName);
        if (!item.Visible || column < 0 || View.IsPictureItem(item))
            continue;
        const TField *field = dataSet->FindField(item.FieldName);
        FColumns.push_back({&item, item.FieldName, View.ItemCaption(item), column,
                            field ? KindOf(FDisplay, *field, column) : TExportValueKind::Text});
    }
}

void TExportTable::AddFlatRows(TGridView &View)
{
    TGridViewProxy &rows = View.Rows();
    const int count = rows.rowCount();
    FRows.reserve(size_t(count));
    for (int row = 0; row < count; ++row)
        FRows.push_back(DataRow(rows.mapToSource(rows.index(row, 0)).row()));
}

void TExportTable::AddGroupedRows(TGridView &View)
{
    TGroupingProxyModel &grouping = static_cast<TGridTableView &>(View).Grouping();
    TGridViewProxy &flat = View.Rows();
    const auto recordOf = [&](const QModelIndex &Index) {
        return flat.mapToSource(flat.index(grouping.FlatRow(Index), 0)).row();
    };
    const std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &Parent, int Level) {
        const int count = grouping.rowCount(Parent);
        for (int row = 0; row < count; ++row) {
            const QModelIndex index = grouping.index(row, 0, Parent);
            if (!grouping.IsGroupRow(index)) {
                FRows.push_back(DataRow(recordOf(index)));
                continue;
            }
            QModelIndex first = index;
            while (grouping.IsGroupRow(first))
                first = grouping.index(0, 0, first);
            const int column = grouping.GroupColumns()[size_t(Level)];
            TExportRow group;
            group.Level = Level;
            group.GroupText = grouping.GroupText(index);
            group.GroupCaption = flat.headerData(column, Qt::Horizontal).toString();
            group.GroupValue = flat.index(grouping.FlatRow(first), column).data(Qt::DisplayRole).toString();
            FRows.push_back(std::move(group));
            walk(index, Level + 1);
        }
    };
    walk(QModelIndex(), 0);
}

QString TExportTable::Text(int Record, const TExportColumn &Column) const
{
    const QModelIndex index = FDisplay.index(Record, Column.Column);
    if (Column.Kind == TExportValueKind::Boolean)
        return index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
    if (ShowsPictureOnly(FDisplay.FieldEditor(Column.Column)))
        return PlainValueText(Value(Record, Column));
    return index.data(Qt::DisplayRole).toString();
}

QVariant TExportTable::Value(int Record, const TExportColumn &Column) const
{
    return FDisplay.DataSet()->RowValue(Record, Column.Column);
}
