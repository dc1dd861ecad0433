#pragma once
// The rows one view shows: the rows of its data source that pass the view's filter, in the
// view's sort order (several levels, each ascending or descending).

#include <functional>
#include <unordered_map>
#include <vector>

#include "ui/widgets/grid/TGridSortValue.h"

#include <QSortFilterProxyModel>

class TFilterCriteria;

struct TGridSortKey
{
    int Column = -1;
    bool Descending = false;
};

class TGridViewProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    TGridViewProxy(TFilterCriteria &Criteria, QObject *Parent = nullptr);

    // Every change of the rows' order or set runs through here: Change runs between
    // RowSetAboutToBeReplaced and RowSetReplaced, across which the views hold their selection
    // as records. A call made inside Change announces nothing of its own, so that a view's new
    // order and the grouping that comes with it are one change.
    void ReplaceRows(const std::function<void()> &Change);
    // Empty keys: the rows keep the order of the data source.
    void SetSortKeys(const std::vector<TGridSortKey> &Keys);
    const std::vector<TGridSortKey> &SortKeys() const { return FSortKeys; }
    // The height every row asks of its view (Qt::SizeHintRole); 0: none asked.
    void SetRowHeight(int Pixels);

    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;

    // Compares two values of one column as the views order them (see TGridSortValue).
    static int CompareValues(const QVariant &A, const QVariant &B);

signals:
    // The rows are about to take a new order or set (see ReplaceRows).
    void RowSetAboutToBeReplaced();
    // The rows took their new order or set.
    void RowSetReplaced();

protected:
    bool filterAcceptsRow(int SourceRow, const QModelIndex &SourceParent) const override;
    bool lessThan(const QModelIndex &Left, const QModelIndex &Right) const override;

private:
    void CriteriaChanged();
    // Tests every row against the criteria; a row set that stays as it is costs the views nothing.
    void Refilter();
    std::vector<bool> TestedRows() const;
    // Whether the rows shown are exactly those Rows keeps (their count already being equal).
    bool KeepsExactly(const std::vector<bool> &Rows) const;

    // Sorts by calling Sort once each of the source rows Rows (those Sort orders) has its place
    // in the new order, found from the levels' values read and taken apart once: lessThan then
    // compares places, where it would read and compare values many times over.
    void SortByPlaces(std::vector<int> Rows, const std::function<void()> &Sort);
    QVariant ReadSortValue(size_t Level, int SourceRow) const;
    // The source rows shown, and those the answers of a refilter keep.
    std::vector<int> ShownSourceRows() const;
    static std::vector<int> KeptRows(const std::vector<bool> &Answers);

    TFilterCriteria &FCriteria;
    // Source column of each criterion by its identity; -1 for a field the source lacks.
    std::unordered_map<quint64, int> FCriterionColumns;
    std::vector<TGridSortKey> FSortKeys;
    int FRowHeight = 0;
    // The text a criterion reads, kept between rows so that its storage is reused.
    mutable QString FRowText;
    // The answers of the pass a refilter made, while the proxy takes them.
    std::vector<bool> FAnswers;
    bool FReplacing = false;
    // While the rows are sorted: each source row's place in the new order; -1: not placed.
    std::vector<int> FPlaces;
};
