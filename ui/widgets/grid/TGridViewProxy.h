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

signals:
    // A filter change is about to give the views a new row set in one layout change.
    void RowSetAboutToBeReplaced();
    // A filter change gave the views a new row set in one layout change.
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

    TFilterCriteria &FCriteria;
    // Source column of each criterion by its identity; -1 for a field the source lacks.
    std::unordered_map<quint64, int> FCriterionColumns;
    std::vector<TGridSortKey> FSortKeys;
    int FRowHeight = 0;
    // The text a criterion reads, kept between rows so that its storage is reused.
    mutable QString FRowText;
    // The answers of the pass a refilter made, while the proxy takes them.
    std::vector<bool> FAnswers;
};
