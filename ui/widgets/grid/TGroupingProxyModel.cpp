/*
 * Turns a sorted flat model into a tree by cutting its rows into runs of equal neighbouring
 * values, one level per grouping column. Rebuild makes the groups from scratch and fills two
 * lookup lists: FGroups, through which an index id finds its group, and FLeafGroups, through which
 * a flat row finds the group holding it. Data rows are not stored: each is an offset from its
 * group's first flat row, and its reads and edits pass to the flat model. Structural signals of
 * the flat model reset the tree, while a value change that keeps the grouping becomes dataChanged
 * ranges. An index must not outlive a rebuild, which numbers the groups anew.
 */
#include "ui/widgets/grid/TGroupingProxyModel.h"

#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridSortValue.h"
#include "ui/widgets/grid/TGridViewProxy.h"

#include <algorithm>

#include <QFont>

// A group of rows with equal values in the column of its level. The root (level -1) holds
// the top groups, or all rows when nothing is grouped.
struct TGroupingProxyModel::TGroup
{
    int Number = -1; // position in FGroups; -1 for the root
    // Not owning: the parent owns this group through Children, so the pointer holds as long as the
    // group does. Null for the root.
    TGroup *Parent = nullptr;
    // Also the position of the group's column in FGroupColumns. With no grouping, the root's -1
    // equals the column count minus one, so the root passes the leaf-level tests in index and
    // rowCount.
    int Level = -1;
    int IndexInParent = 0;
    int FirstRow = 0; // first flat row of the group
    // Counts flat rows, those in nested groups included, not child groups.
    int RowCount = 0;
    QVariant Value; // what its rows hold in the column of its level
    // Empty at the leaf level, where the children are data rows known by FirstRow and RowCount
    // alone.
    std::vector<std::unique_ptr<TGroup>> Children;
};

namespace {

// Internal ids: a group row carries its group's number, a data row the number of the group
// holding it, flagged by the lowest bit. The root's number is -1. The numbers are scattered
// over all bits: persistent indexes are hashed by row, column and id added up, and ids
// close together crowd that hash when many rows are selected.
constexpr quintptr Scatter = 0x9E3779B97F4A7C15u; // odd, so that it has an inverse
constexpr quintptr Gather = 0xF1DE83E19937733Du;
static_assert(Scatter * Gather == 1, "Gather undoes Scatter");

quintptr GroupId(int Number)
{
    // Number + 1 turns the root's -1 into 0. The shift frees the lowest bit for the data row flag
    // and drops the product's top bit, which NumberOfId allows for.
    return (quintptr(Number + 1) * Scatter) << 1;
}

quintptr DataRowId(int ParentNumber)
{
    return GroupId(ParentNumber) | 1;
}

int NumberOfId(quintptr Id)
{
    // After the shift back the product is known except for its top bit, so the multiplication by
    // Gather is right in all bits but that one, and the mask clears it. The id 1 (a data row of
    // the root) gives 0, then -1.
    return int(((Id >> 1) * Gather) & (~quintptr(0) >> 1)) - 1;
}

bool IsDataRowId(quintptr Id)
{
    return (Id & 1) != 0;
}

} // namespace

// The root exists from the start, so that rowCount and index can read it before a source is set.
TGroupingProxyModel::TGroupingProxyModel(QObject *Parent) : QAbstractItemModel(Parent), FRoot(std::make_unique<TGroup>())
{
}

// Defined here because destroying the unique_ptr to TGroup needs the complete type, which the
// header only declares.
TGroupingProxyModel::~TGroupingProxyModel() = default;

void TGroupingProxyModel::SetSourceModel(QAbstractItemModel *Flat)
{
    // The reset opens before FFlat changes, since the old groups describe rows of the old model. A
    // null Flat is allowed and leaves an empty tree.
    beginResetModel();
    for (const QMetaObject::Connection &connection : FConnections)
        disconnect(connection);
    FConnections.clear();
    FFlat = Flat;
    if (FFlat) {
        // Each structural change is passed on as a full reset: the "about to" signal opens it, and
        // the matching one rebuilds and closes it. Both signals of a pair must stay connected, or
        // the reset calls lose their balance.
        const auto begin = [this] { beginResetModel(); };
        const auto end = [this] {
            Rebuild();
            endResetModel();
        };
        FConnections = {
            connect(FFlat, &QAbstractItemModel::modelAboutToBeReset, this, begin),
            connect(FFlat, &QAbstractItemModel::modelReset, this, end),
            connect(FFlat, &QAbstractItemModel::layoutAboutToBeChanged, this, begin),
            connect(FFlat, &QAbstractItemModel::layoutChanged, this, end),
            connect(FFlat, &QAbstractItemModel::rowsAboutToBeInserted, this, begin),
            connect(FFlat, &QAbstractItemModel::rowsInserted, this, end),
            connect(FFlat, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin),
            connect(FFlat, &QAbstractItemModel::rowsRemoved, this, end),
            connect(FFlat, &QAbstractItemModel::rowsAboutToBeMoved, this, begin),
            connect(FFlat, &QAbstractItemModel::rowsMoved, this, end),
            connect(FFlat, &QAbstractItemModel::dataChanged, this, &TGroupingProxyModel::ForwardDataChanged),
            connect(FFlat, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged),
        };
    }
    Rebuild();
    endResetModel();
}

void TGroupingProxyModel::SetGroupColumns(const std::vector<int> &Columns)
{
    beginResetModel();
    FGroupColumns = Columns;
    Rebuild();
    endResetModel();
}

void TGroupingProxyModel::SetSummaryText(TSummaryText Summary)
{
    FSummary = std::move(Summary);
    if (!FGroups.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void TGroupingProxyModel::Rebuild()
{
    FRoot = std::make_unique<TGroup>();
    FGroups.clear();
    FLeafGroups.clear();
    const int rows = FFlat ? FFlat->rowCount() : 0;
    FRoot->RowCount = rows;
    // Ungrouped, the root itself is the one leaf group: with 7 rows it covers flat rows 0 to 6,
    // and the row lookups work without a special case.
    if (FGroupColumns.empty())
        FLeafGroups.push_back(FRoot.get());
    else
        BuildLevel(*FRoot, 0, 0, rows);
}

// Cuts the rows from FirstRow on into groups and recurses into each. For two columns with the rows
// (A,x), (A,y), (B,x) the numbers are 0 = A, 1 = A/x, 2 = A/y, 3 = B, 4 = B/x, and FLeafGroups
// holds 1, 2, 4. This depth-first order keeps the leaf groups ascending by FirstRow, as the binary
// search in LeafGroupOfFlatRow requires.
void TGroupingProxyModel::BuildLevel(TGroup &Parent, int Level, int FirstRow, int RowCount)
{
    const int column = FGroupColumns[size_t(Level)];
    const bool leafLevel = Level == int(FGroupColumns.size()) - 1;
    int row = FirstRow;
    const int end = FirstRow + RowCount;
    while (row < end) {
        const QVariant value = FFlat->index(row, column).data(TGridDisplayModel::SortRole);
        const TGridSortValue sortValue(value);
        // A group starts with one row, so none is ever empty and its FirstRow can be read for its
        // value and height.
        int last = row + 1;
        while (last < end &&
               TGridSortValue::Compare(TGridSortValue(FFlat->index(last, column).data(TGridDisplayModel::SortRole)),
                                       sortValue) == 0)
            ++last;
        auto group = std::make_unique<TGroup>();
        group->Number = int(FGroups.size());
        group->Parent = &Parent;
        group->Level = Level;
        group->IndexInParent = int(Parent.Children.size());
        group->FirstRow = row;
        group->RowCount = last - row;
        group->Value = value;
        // Listed before the recursion so that Number matches the position in FGroups. The pointer
        // stays good when the unique_ptr moves into Children below, as the group itself does not
        // move.
        FGroups.push_back(group.get());
        if (leafLevel)
            FLeafGroups.push_back(group.get());
        else
            BuildLevel(*group, Level + 1, row, last - row);
        Parent.Children.push_back(std::move(group));
        row = last;
    }
}

void TGroupingProxyModel::ForwardDataChanged(const QModelIndex &TopLeft, const QModelIndex &BottomRight,
                                             const QList<int> &Roles)
{
    const bool touchesGroups = std::any_of(FGroupColumns.begin(), FGroupColumns.end(), [&](int Column) {
        return Column >= TopLeft.column() && Column <= BottomRight.column();
    });
    // A cell typed in place changes its row, which keeps its groups: its open editor stays.
    if (touchesGroups && !RowsKeepTheirGroups(TopLeft.row(), BottomRight.row())) {
        beginResetModel();
        Rebuild();
        endResetModel();
        return;
    }
    // The two corners of a dataChanged must share a parent, so the range is split at leaf group
    // borders. With groups over flat rows 0-1 and 2-4, a change of rows 1-3 is sent as row 1 of
    // the first and rows 0-1 of the second.
    int row = TopLeft.row();
    while (row <= BottomRight.row()) {
        const TGroup *group = LeafGroupOfFlatRow(row);
        if (!group)
            return;
        const int last = std::min(BottomRight.row(), group->FirstRow + group->RowCount - 1);
        emit dataChanged(IndexOfFlatRow(row, TopLeft.column()), IndexOfFlatRow(last, BottomRight.column()), Roles);
        row = last + 1;
    }
}

bool TGroupingProxyModel::RowsKeepTheirGroups(int FirstRow, int LastRow) const
{
    for (int row = FirstRow; row <= LastRow; ++row) {
        // Climbs from the leaf group to the top one, checking each level's column; the root has no
        // column and ends the climb. The flat model already holds the new values, so they are
        // compared with those kept at the last rebuild.
        for (const TGroup *group = LeafGroupOfFlatRow(row); group && group->Level >= 0; group = group->Parent) {
            const QVariant value = FFlat->index(row, FGroupColumns[size_t(group->Level)]).data(TGridDisplayModel::SortRole);
            if (TGridViewProxy::CompareValues(value, group->Value) != 0)
                return false;
        }
    }
    return true;
}

const TGroupingProxyModel::TGroup *TGroupingProxyModel::GroupOf(const QModelIndex &Index) const
{
    if (!Index.isValid() || Index.model() != this || IsDataRowId(Index.internalId()))
        return nullptr;
    const int number = NumberOfId(Index.internalId());
    // A number outside the present groups gives null, not a read past the list.
    return number >= 0 && number < int(FGroups.size()) ? FGroups[size_t(number)] : nullptr;
}

const TGroupingProxyModel::TGroup *TGroupingProxyModel::ParentOf(const QModelIndex &Index) const
{
    if (!Index.isValid() || Index.model() != this)
        return nullptr;
    if (!IsDataRowId(Index.internalId())) {
        const TGroup *group = GroupOf(Index);
        return group ? group->Parent : nullptr;
    }
    // A data row's id names the group holding it, so no search is needed; -1 means the rows hang
    // directly under the root.
    const int number = NumberOfId(Index.internalId());
    if (number < 0)
        return FRoot.get();
    return number < int(FGroups.size()) ? FGroups[size_t(number)] : nullptr;
}

const TGroupingProxyModel::TGroup *TGroupingProxyModel::LeafGroupOfFlatRow(int FlatRow) const
{
    // Finds the first group starting after the row; the one before it is the candidate. With first
    // rows 0, 2 and 5, row 3 stops at 5 and takes the group at 2. The length test below rejects
    // rows past the last group, and row 0 of an empty model.
    const auto after = std::upper_bound(FLeafGroups.begin(), FLeafGroups.end(), FlatRow,
                                        [](int Row, const TGroup *Group) { return Row < Group->FirstRow; });
    if (after == FLeafGroups.begin())
        return nullptr;
    const TGroup *group = *(after - 1);
    return FlatRow < group->FirstRow + group->RowCount ? group : nullptr;
}

QModelIndex TGroupingProxyModel::GroupIndex(const TGroup &Group, int Column) const
{
    return createIndex(Group.IndexInParent, Column, GroupId(Group.Number));
}

int TGroupingProxyModel::FlatRow(const QModelIndex &Index) const
{
    if (!Index.isValid() || !IsDataRowId(Index.internalId()))
        return -1;
    const TGroup *group = ParentOf(Index);
    // Row 2 of a group whose first flat row is 5 is flat row 7.
    return group ? group->FirstRow + Index.row() : -1;
}

QModelIndex TGroupingProxyModel::IndexOfFlatRow(int FlatRow, int Column) const
{
    const TGroup *group = LeafGroupOfFlatRow(FlatRow);
    if (!group)
        return {};
    return createIndex(FlatRow - group->FirstRow, Column, DataRowId(group->Number));
}

bool TGroupingProxyModel::IsGroupRow(const QModelIndex &Index) const
{
    return GroupOf(Index) != nullptr;
}

int TGroupingProxyModel::TopLevelGroupCount() const
{
    return FGroupColumns.empty() ? 0 : int(FRoot->Children.size());
}

QString TGroupingProxyModel::GroupText(const QModelIndex &Index) const
{
    const TGroup *group = GroupOf(Index);
    if (!group)
        return {};
    const int column = FGroupColumns[size_t(group->Level)];
    const QString caption = FFlat->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    QString text = caption + QStringLiteral(" : ") + ValueText(*group);
    // The count covers nested groups too, so an outer group states the total of its rows.
    if (FSummary)
        text += QStringLiteral(" (") + FSummary(group->RowCount) + u')';
    return text;
}

QString TGroupingProxyModel::GroupValue(const QModelIndex &Index) const
{
    const TGroup *group = GroupOf(Index);
    return group ? ValueText(*group) : QString();
}

// Rows of a model without plain texts (the details pane's track list) give their shown text.
QString TGroupingProxyModel::ValueText(const TGroup &Group) const
{
    // The first row speaks for the group, as its rows compare equal in this column.
    const QModelIndex cell = FFlat->index(Group.FirstRow, FGroupColumns[size_t(Group.Level)]);
    const QVariant plain = cell.data(TGridDisplayModel::PlainTextRole);
    return (plain.isValid() ? plain : cell.data(Qt::DisplayRole)).toString();
}

QModelIndex TGroupingProxyModel::index(int Row, int Column, const QModelIndex &Parent) const
{
    if (Row < 0 || Column < 0 || Column >= columnCount())
        return {};
    // A data row as parent gives null here, so it has no children.
    const TGroup *group = Parent.isValid() ? GroupOf(Parent) : FRoot.get();
    if (!group)
        return {};
    if (group->Level == int(FGroupColumns.size()) - 1)
        return Row < group->RowCount ? createIndex(Row, Column, DataRowId(group->Number)) : QModelIndex();
    if (Row >= int(group->Children.size()))
        return {};
    return createIndex(Row, Column, GroupId(group->Children[size_t(Row)]->Number));
}

QModelIndex TGroupingProxyModel::parent(const QModelIndex &Child) const
{
    const TGroup *group = ParentOf(Child);
    if (!group || group == FRoot.get())
        return {};
    // Parents are given in column 0, matching rowCount, which reports children under that column
    // alone.
    return GroupIndex(*group);
}

int TGroupingProxyModel::rowCount(const QModelIndex &Parent) const
{
    if (Parent.column() > 0)
        return 0;
    const TGroup *group = Parent.isValid() ? GroupOf(Parent) : FRoot.get();
    if (!group)
        return 0;
    if (group->Level == int(FGroupColumns.size()) - 1)
        return group->RowCount;
    return int(group->Children.size());
}

int TGroupingProxyModel::columnCount(const QModelIndex &) const
{
    return FFlat ? FFlat->columnCount() : 0;
}

QVariant TGroupingProxyModel::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid() || !FFlat)
        return {};
    if (IsDataRowId(Index.internalId())) {
        if (Role == IsGroupRole)
            return false;
        return FFlat->index(FlatRow(Index), Index.column()).data(Role);
    }
    switch (Role) {
    case IsGroupRole:
        return true;
    case Qt::DisplayRole:
        return Index.column() == 0 ? QVariant(GroupText(Index)) : QVariant();
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::ForegroundRole:
        return FGroupTextColor.isValid() ? QVariant(FGroupTextColor) : QVariant();
    case Qt::SizeHintRole: // as high as its rows
        return FFlat->index(GroupOf(Index)->FirstRow, Index.column()).data(Role);
    default:
        return {};
    }
}

QVariant TGroupingProxyModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    return FFlat ? FFlat->headerData(Section, Orientation, Role) : QVariant();
}

Qt::ItemFlags TGroupingProxyModel::flags(const QModelIndex &Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    if (IsGroupRow(Index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return FFlat->index(FlatRow(Index), Index.column()).flags();
}

bool TGroupingProxyModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    // Group rows map to -1 and so refuse the edit. No dataChanged is emitted here: the flat
    // model's own signal comes back through ForwardDataChanged, which also regroups if the edit
    // changed a grouping value.
    const int flatRow = Index.isValid() ? FlatRow(Index) : -1;
    return flatRow >= 0 && FFlat->setData(FFlat->index(flatRow, Index.column()), Value, Role);
}

void TGroupingProxyModel::revert()
{
    if (FFlat)
        FFlat->revert();
}

bool TGroupingProxyModel::canFetchMore(const QModelIndex &Parent) const
{
    // More rows are asked for at the top level, never per group; those the flat model inserts
    // arrive through rowsInserted and rebuild the tree.
    return !Parent.isValid() && FFlat && FFlat->canFetchMore(QModelIndex());
}

void TGroupingProxyModel::fetchMore(const QModelIndex &Parent)
{
    if (!Parent.isValid() && FFlat)
        FFlat->fetchMore(QModelIndex());
}
