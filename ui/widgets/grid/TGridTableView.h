#pragma once
// A table view: one column per visible item in item order, sortable on several levels by
// clicking the headers (Shift adds a level, Ctrl removes one), columns the user shows, hides,
// moves and sizes, and grouping by any column through the group-by box above the table.
// Column widths follow the items' widths, scaled to fill the view's width; a column showing
// only pictures (the rating's stars) is never narrower than they are.

#include "ui/widgets/grid/TGridView.h"
#include "ui/widgets/grid/TGroupingProxyModel.h"

class QStyledItemDelegate;
class TGridGroupByBox;
class TTableTree;

class TGridTableView : public TGridView
{
    Q_OBJECT
public:
    TGridTableView(const QString &Name, TGridDisplayModel &Display, QWidget *Parent = nullptr);
    ~TGridTableView() override;

    QAbstractItemView *ItemView() const override;
    TGridGroupByBox *GroupByBox() const { return FGroupByBox; }
    TGroupingProxyModel &Grouping() { return FGrouping; }
    bool Grouped() const;
    // Rows the table shows: the data rows, or when grouped the group rows and the rows of
    // expanded groups.
    int ShownRowCount() const;

    // False: no group-by box, and the header menu neither groups, ungroups nor shows the box;
    // the grouping the program gives the view stays.
    void SetUserGrouping(bool Allowed);
    // Groups stay expanded (the user cannot collapse them).
    void SetGroupsAlwaysExpanded(bool Value) { FAlwaysExpanded = Value; }
    // The count text each group row shows; empty: none.
    void SetGroupSummary(TGroupingProxyModel::TSummaryText Summary);
    // Enter on a record activates it (as a double click does).
    void SetEnterActivates(bool Value) { FEnterActivates = Value; }
    // Every row this many pixels high; 0: the height the rows' text needs.
    void SetRowHeight(int Pixels);
    void SetRibbonColors(const QColor &Background, const QColor &Text) override;

    // Grouping and sorting by item, as the header menu and the group-by box do it.
    void GroupBy(const QString &ItemName);
    void Ungroup(const QString &ItemName);
    // Sorts by one item alone (Add: as the next level; an item already sorted turns order).
    void SortBy(const QString &ItemName, bool Add);
    void SetItemSorting(const QString &ItemName, int SortIndex, bool Descending);
    void ClearSorting();

signals:
    // The rows the table shows changed: data, filter, grouping, or a group expanded or
    // collapsed. Sent after the groups of a new grouping are expanded.
    void ShownRowsChanged();

protected:
    // Grouped, the groups are built again on each removal.
    bool RebuildsOnEachRemoval() const override { return Grouped(); }
    void ApplyItems() override;
    int RowOfViewIndex(const QModelIndex &Index) const override;
    QModelIndex ViewIndexOfRow(int Row) const override;

private:
    friend class TTableTree;
    friend class TTableHeader;
    friend class TPictureCellDelegate;

    void UseModel(QAbstractItemModel *Model);
    void GroupingReset();
    // The group row takes the focus when it was on a record the group held.
    void FocusClosedGroup(const QModelIndex &Group);
    // The narrowest a column may be, fitted or sized by the user.
    int MinimumColumnWidth(int Column) const;
    void FitColumns();
    void ColumnsMoved();
    void ColumnResized(int LogicalIndex, int NewSize);
    void HeaderClicked(int LogicalIndex);
    void HeaderMenu(const QPoint &Pos);
    void UpdateGroupByBox();
    void UpdateSortIndicator();
    TGridItem *ItemOfColumn(int Column);
    // The logical column shown first; 0 when none shows.
    int FirstShownColumn() const;
    void Renumber();

    TTableTree *FTree;
    TGridGroupByBox *FGroupByBox;
    QStyledItemDelegate *FPictureDelegate = nullptr;
    TGroupingProxyModel FGrouping;
    bool FAlwaysExpanded = false;
    bool FUserGrouping = true;
    bool FEnterActivates = false;
    bool FApplying = false;
    QMetaObject::Connection FGroupingReset;
};
