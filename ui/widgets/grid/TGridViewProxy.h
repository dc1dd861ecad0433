#pragma once
// The rows one view shows: the rows of its data source that pass the view's filter, in the
// view's sort order (several levels, each ascending or descending).

#include <unordered_map>
#include <vector>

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

    // Empty keys: the rows keep the order of the data source.
    void SetSortKeys(const std::vector<TGridSortKey> &Keys);
    const std::vector<TGridSortKey> &SortKeys() const { return FSortKeys; }
    // The height every row asks of its view (Qt::SizeHintRole); 0: none asked.
    void SetRowHeight(int Pixels);

    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;

    // Compares two values of one column as the views order them: NULL first, numbers and
    // dates by value, texts without regard to letter case.
    static int CompareValues(const QVariant &A, const QVariant &B);

protected:
    bool filterAcceptsRow(int SourceRow, const QModelIndex &SourceParent) const override;
    bool lessThan(const QModelIndex &Left, const QModelIndex &Right) const override;

private:
    void CriteriaChanged();

    TFilterCriteria &FCriteria;
    // Source column of each criterion by its identity; -1 for a field the source lacks.
    std::unordered_map<quint64, int> FCriterionColumns;
    std::vector<TGridSortKey> FSortKeys;
    int FRowHeight = 0;
    // The text a criterion reads, kept between rows so that its storage is reused.
    mutable QString FRowText;
};
