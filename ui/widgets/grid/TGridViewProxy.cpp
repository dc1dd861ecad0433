#include "ui/widgets/grid/TGridViewProxy.h"

#include "ui/widgets/grid/TFilterCriteria.h"
#include "ui/widgets/grid/TGridDisplayModel.h"

#include <QDate>
#include <QDateTime>

TGridViewProxy::TGridViewProxy(TFilterCriteria &Criteria, QObject *Parent)
    : QSortFilterProxyModel(Parent), FCriteria(Criteria)
{
    setDynamicSortFilter(true);
    setSortRole(TGridDisplayModel::SortRole);
    connect(&FCriteria, &TFilterCriteria::Changed, this, &TGridViewProxy::CriteriaChanged);
    // Columns are looked up again when the source changes its fields.
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        if (FCriteria.Filtering())
            CriteriaChanged();
    });
}

void TGridViewProxy::CriteriaChanged()
{
    FCriterionColumns.clear();
    const auto *display = qobject_cast<const TGridDisplayModel *>(sourceModel());
    FCriteria.Root().ForEachCriterion([&](const TFilterCriterion &Criterion) {
        FCriterionColumns[Criterion.Id] = display ? display->ColumnOf(Criterion.FieldName) : -1;
    });
    invalidateFilter();
}

bool TGridViewProxy::filterAcceptsRow(int SourceRow, const QModelIndex &SourceParent) const
{
    if (!FCriteria.Filtering())
        return true;
    return FCriteria.Root().Evaluate([&](const TFilterCriterion &Criterion) {
        const auto column = FCriterionColumns.find(Criterion.Id);
        if (column == FCriterionColumns.end() || column->second < 0)
            return false; // a criterion on a field the data source lacks keeps no row
        const QModelIndex index = sourceModel()->index(SourceRow, column->second, SourceParent);
        const QString text = Criterion.UsesText() ? index.data(Qt::DisplayRole).toString() : QString();
        return Criterion.Matches(index.data(Qt::EditRole), text);
    });
}

void TGridViewProxy::SetSortKeys(const std::vector<TGridSortKey> &Keys)
{
    FSortKeys = Keys;
    if (FSortKeys.empty()) {
        sort(-1);
        return;
    }
    // lessThan walks all levels; the proxy's own column and order only switch sorting on.
    sort(0, Qt::AscendingOrder);
    invalidate();
}

int TGridViewProxy::CompareValues(const QVariant &A, const QVariant &B)
{
    const bool nullA = A.isNull() || (A.typeId() == QMetaType::QString && A.toString().isEmpty());
    const bool nullB = B.isNull() || (B.typeId() == QMetaType::QString && B.toString().isEmpty());
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    if (A.typeId() == QMetaType::QString || B.typeId() == QMetaType::QString)
        return QString::compare(A.toString(), B.toString(), Qt::CaseInsensitive);
    if (A.typeId() == QMetaType::QDate && B.typeId() == QMetaType::QDate)
        return A.toDate() < B.toDate() ? -1 : (B.toDate() < A.toDate() ? 1 : 0);
    if (A.typeId() == QMetaType::QDateTime && B.typeId() == QMetaType::QDateTime)
        return A.toDateTime() < B.toDateTime() ? -1 : (B.toDateTime() < A.toDateTime() ? 1 : 0);
    const double a = A.toDouble(), b = B.toDouble();
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool TGridViewProxy::lessThan(const QModelIndex &Left, const QModelIndex &Right) const
{
    const QAbstractItemModel *source = sourceModel();
    for (const TGridSortKey &key : FSortKeys) {
        const QVariant a = source->index(Left.row(), key.Column).data(TGridDisplayModel::SortRole);
        const QVariant b = source->index(Right.row(), key.Column).data(TGridDisplayModel::SortRole);
        const int order = CompareValues(a, b);
        if (order != 0)
            return key.Descending ? order > 0 : order < 0;
    }
    return Left.row() < Right.row();
}
