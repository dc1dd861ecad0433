/*
 * Takes down which columns and rows a grid view shows, while cell contents are read later through
 * Text, Checked and Value. The constructor fetches the data, collects the columns, then lists the
 * rows either flat or by walking the group tree. Rows hold only record numbers and columns point
 * at the view's items, so the view and its model must stay alive and unchanged while the table is
 * in use.
 */
#include "ui/widgets/export/TExportTable.h"

#include "core/db/TDataSet.h"
#include "core/uEditRepository.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridDisplayText.h"
#include "ui/widgets/grid/TGridTableView.h"

#include <functional>

namespace {

// The order of the tests decides: the price field wins over any editor item, and an editor item
// wins over the data type. An integer field shown through a dictionary is thus Text, since its
// cells show names, while one shown only as a picture stays a Number.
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
    // Must run before the rows are listed, because the passes below take the row count as it
    // stands at that moment.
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
        // A negative column means the display model has no such field, so the item has nothing to
        // export.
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
    // The position on screen is mapped back to the display model's row. With a filter hiding
    // record 0, the first row shown is stored as Record 1, the number Text and Value expect.
    for (int row = 0; row < count; ++row)
        FRows.push_back(DataRow(rows.mapToSource(rows.index(row, 0)).row()));
}

void TExportTable::AddGroupedRows(TGridView &View)
{
    TGroupingProxyModel &grouping = static_cast<TGridTableView &>(View).Grouping();
    TGridViewProxy &flat = View.Rows();
    // Two mappings are needed: from the grouping tree to the flat row, then through the view's
    // proxy to the display model's row.
    const auto recordOf = [&](const QModelIndex &Index) {
        return flat.mapToSource(flat.index(grouping.FlatRow(Index), 0)).row();
    };
    // A std::function, because a lambda held in an auto variable could not call itself by name.
    const std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &Parent, int Level) {
        const int count = grouping.rowCount(Parent);
        for (int row = 0; row < count; ++row) {
            const QModelIndex index = grouping.index(row, 0, Parent);
            if (!grouping.IsGroupRow(index)) {
                FRows.push_back(DataRow(recordOf(index)));
                continue;
            }
            // The depth doubles as the index into the grouped columns. Grouped by two columns, the
            // walk yields a level 0 group, a level 1 group, its records, then the next level 1
            // group.
            const int column = grouping.GroupColumns()[size_t(Level)];
            TExportRow group;
            group.Level = Level;
            group.GroupText = grouping.GroupText(index);
            group.GroupCaption = flat.headerData(column, Qt::Horizontal).toString();
            group.GroupValue = grouping.GroupValue(index);
            FRows.push_back(std::move(group));
            walk(index, Level + 1);
        }
    };
    walk(QModelIndex(), 0);
}

QString TExportTable::Text(int Record, const TExportColumn &Column) const
{
    return FDisplay.index(Record, Column.Column).data(TGridDisplayModel::PlainTextRole).toString();
}

bool TExportTable::Checked(int Record, const TExportColumn &Column) const
{
    // A cell without a check state gives an invalid variant, which converts to 0, the value of
    // Qt::Unchecked.
    return FDisplay.index(Record, Column.Column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

QVariant TExportTable::Value(int Record, const TExportColumn &Column) const
{
    // Bypasses the display model but uses its row and column numbers, so both must number records
    // and fields alike.
    return FDisplay.DataSet()->RowValue(Record, Column.Column);
}
