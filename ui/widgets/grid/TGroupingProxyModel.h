#pragma once
// Groups the rows of a sorted flat model by one or more columns: a tree whose top rows are
// the groups of the first column, each holding the groups of the next column or, at the last
// level, the rows themselves. Rows of a group must follow each other in the flat model (the
// views sort by the group columns first). A group row shows, in its first column, the
// column's caption, the group's value and, when a summary text is given, the summary of its
// row count: "Disc : 1 (12 tracks)". The value is written as the exports write the cell (a
// rating by its number, a flag as "True"/"False"), since a group row has room for text only.

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QColor>

class TGroupingProxyModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum TRole : int { IsGroupRole = Qt::UserRole + 40 };
    using TSummaryText = std::function<QString(int Count)>;

    explicit TGroupingProxyModel(QObject *Parent = nullptr);
    ~TGroupingProxyModel() override;

    void SetSourceModel(QAbstractItemModel *Flat);
    void SetGroupColumns(const std::vector<int> &Columns);
    const std::vector<int> &GroupColumns() const { return FGroupColumns; }
    // The count text of a group row; empty function: group rows show no count.
    void SetSummaryText(TSummaryText Summary);
    // Text colour of the group rows; invalid: the view's own.
    void SetGroupTextColor(const QColor &Color) { FGroupTextColor = Color; }

    // Row of the flat model behind a data row; -1 for a group row.
    int FlatRow(const QModelIndex &Index) const;
    QModelIndex IndexOfFlatRow(int FlatRow, int Column = 0) const;
    bool IsGroupRow(const QModelIndex &Index) const;
    int TopLevelGroupCount() const;
    // The text a group row shows, and the value it names.
    QString GroupText(const QModelIndex &Index) const;
    QString GroupValue(const QModelIndex &Index) const;

    QModelIndex index(int Row, int Column, const QModelIndex &Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &Child) const override;
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    // Cells edited in place are the flat model's: their values and Escape's take-back go there.
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role = Qt::EditRole) override;
    void revert() override;
    bool canFetchMore(const QModelIndex &Parent) const override;
    void fetchMore(const QModelIndex &Parent) override;

private:
    struct TGroup;
    void Rebuild();
    void BuildLevel(TGroup &Parent, int Level, int FirstRow, int RowCount);
    // Whether these flat rows still hold the values of the groups they are in.
    bool RowsKeepTheirGroups(int FirstRow, int LastRow) const;
    void ForwardDataChanged(const QModelIndex &TopLeft, const QModelIndex &BottomRight, const QList<int> &Roles);
    const TGroup *GroupOf(const QModelIndex &Index) const;
    const TGroup *ParentOf(const QModelIndex &Index) const;
    const TGroup *LeafGroupOfFlatRow(int FlatRow) const;
    QModelIndex GroupIndex(const TGroup &Group, int Column = 0) const;
    QString ValueText(const TGroup &Group) const;

    QAbstractItemModel *FFlat = nullptr;
    std::vector<int> FGroupColumns;
    TSummaryText FSummary;
    QColor FGroupTextColor;
    std::unique_ptr<TGroup> FRoot;
    // Every group, so that an index can name its group by number.
    std::vector<TGroup *> FGroups;
    // Leaf groups in flat-row order (for mapping a flat row to its group).
    std::vector<TGroup *> FLeafGroups;
    std::vector<QMetaObject::Connection> FConnections;
};
