#include "ui/widgets/grid/TGridViewProxy.h"

#include "ui/widgets/grid/TFilterCriteria.h"
#include "ui/widgets/grid/TGridDisplayModel.h"

#include <algorithm>

#include <QDate>
#include <QDateTime>
#include <QSize>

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

void TGridViewProxy::SetRowHeight(int Pixels)
{
    FRowHeight = qMax(0, Pixels);
}

QVariant TGridViewProxy::data(const QModelIndex &Index, int Role) const
{
    // Only the height: the columns keep the widths they are given.
    if (Role == Qt::SizeHintRole && FRowHeight > 0)
        return QSize(-1, FRowHeight);
    return QSortFilterProxyModel::data(Index, Role);
}

void TGridViewProxy::CriteriaChanged()
{
    FCriterionColumns.clear();
    const auto *display = qobject_cast<const TGridDisplayModel *>(sourceModel());
    FCriteria.Root().ForEachCriterion([&](const TFilterCriterion &Criterion) {
        FCriterionColumns[Criterion.Id] = display ? display->ColumnOf(Criterion.FieldName) : -1;
    });
    Refilter();
}

void TGridViewProxy::Refilter()
{
    const int shown = rowCount();
    // Each row is tested once: the proxy's own pass below reads these answers.
    FAnswers = TestedRows();
    const int kept = int(std::count(FAnswers.begin(), FAnswers.end(), true));
    if (kept == shown && (kept == int(FAnswers.size()) || KeepsExactly(FAnswers))) {
        FAnswers.clear();
        return;
    }
    // One layout change for the whole new row set: removing and inserting the rows that
    // changed, range by range, costs the views above a rebuild per range.
    emit RowSetAboutToBeReplaced();
    invalidate();
    rowCount(); // the new mapping is built while the answers stand
    FAnswers.clear();
    emit RowSetReplaced();
}

std::vector<bool> TGridViewProxy::TestedRows() const
{
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    std::vector<bool> answers(size_t(rows), true);
    if (FCriteria.Filtering()) {
        for (int row = 0; row < rows; ++row)
            answers[size_t(row)] = filterAcceptsRow(row, {});
    }
    return answers;
}

bool TGridViewProxy::KeepsExactly(const std::vector<bool> &Rows) const
{
    for (int row = 0, shown = rowCount(); row < shown; ++row) {
        const int source = mapToSource(index(row, 0)).row();
        if (source < 0 || size_t(source) >= Rows.size() || !Rows[size_t(source)])
            return false;
    }
    return true;
}

bool TGridViewProxy::filterAcceptsRow(int SourceRow, const QModelIndex &) const
{
    if (!FAnswers.empty() && size_t(SourceRow) < FAnswers.size())
        return FAnswers[size_t(SourceRow)];
    if (!FCriteria.Filtering())
        return true;
    const auto *display = qobject_cast<const TGridDisplayModel *>(sourceModel());
    return FCriteria.Root().Evaluate([&](const TFilterCriterion &Criterion) {
        const auto column = FCriterionColumns.find(Criterion.Id);
        if (!display || column == FCriterionColumns.end() || column->second < 0)
            return false; // a criterion on a field the data source lacks keeps no row
        // Each criterion reads only what it compares: the shown text or the stored value.
        if (Criterion.UsesText()) {
            display->RowText(SourceRow, column->second, FRowText);
            return Criterion.Matches(QVariant(), FRowText);
        }
        return Criterion.Matches(display->RowValue(SourceRow, column->second), QString());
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
