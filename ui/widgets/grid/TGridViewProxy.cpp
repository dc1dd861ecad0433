#include "ui/widgets/grid/TGridViewProxy.h"

#include "ui/widgets/grid/TFilterCriteria.h"
#include "ui/widgets/grid/TGridDisplayModel.h"

#include <algorithm>
#include <numeric>

#include <QScopeGuard>
#include <QSize>

namespace {

// Whether A goes before B by the sort levels, ValueOf(Level, A) giving a value; equal values
// keep the order of A and B.
template <typename TValueOf>
bool GoesBefore(const std::vector<TGridSortKey> &Keys, int A, int B, const TValueOf &ValueOf)
{
    for (size_t level = 0; level < Keys.size(); ++level) {
        const int order = TGridSortValue::Compare(ValueOf(level, A), ValueOf(level, B));
        if (order != 0)
            return Keys[level].Descending ? order > 0 : order < 0;
    }
    return A < B;
}

} // namespace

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
    std::vector<bool> answers = TestedRows();
    const int kept = int(std::count(answers.begin(), answers.end(), true));
    if (kept == shown && (kept == int(answers.size()) || KeepsExactly(answers)))
        return;
    // One layout change for the whole new row set: removing and inserting the rows that
    // changed, range by range, costs the views above a rebuild per range.
    ReplaceRows([&] {
        FAnswers = std::move(answers);
        SortByPlaces(KeptRows(FAnswers), [this] {
            invalidate();
            rowCount(); // the new mapping is built while the answers stand
        });
        FAnswers.clear();
    });
}

void TGridViewProxy::ReplaceRows(const std::function<void()> &Change)
{
    if (FReplacing) {
        Change();
        return;
    }
    const auto replaced = qScopeGuard([this] {
        FReplacing = false;
        emit RowSetReplaced();
    });
    FReplacing = true;
    emit RowSetAboutToBeReplaced();
    Change();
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
    ReplaceRows([&] {
        FSortKeys = Keys;
        if (FSortKeys.empty()) {
            sort(-1);
            return;
        }
        SortByPlaces(ShownSourceRows(), [this] {
            // lessThan walks all levels; the proxy's own column only switches sorting on. Once
            // on, the proxy sorts its rows anew in one layout change, without filtering them
            // again, when a setting of its sorting changes: the letter case, which lessThan
            // does not read.
            if (sortColumn() != 0)
                sort(0, Qt::AscendingOrder);
            else
                setSortCaseSensitivity(sortCaseSensitivity() == Qt::CaseSensitive ? Qt::CaseInsensitive
                                                                                   : Qt::CaseSensitive);
        });
    });
}

void TGridViewProxy::SortByPlaces(std::vector<int> Rows, const std::function<void()> &Sort)
{
    if (FSortKeys.empty()) {
        Sort();
        return;
    }
    // In source order, so that rows of equal values keep it as lessThan keeps it.
    std::sort(Rows.begin(), Rows.end());
    std::vector<std::vector<TGridSortValue>> values(FSortKeys.size());
    for (size_t level = 0; level < FSortKeys.size(); ++level) {
        values[level].reserve(Rows.size());
        for (const int row : Rows)
            values[level].emplace_back(ReadSortValue(level, row));
    }
    std::vector<int> order(Rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int A, int B) {
        return GoesBefore(FSortKeys, A, B, [&](size_t Level, int At) -> const TGridSortValue & {
            return values[Level][size_t(At)];
        });
    });
    FPlaces.assign(sourceModel()->rowCount(), -1);
    for (size_t place = 0; place < order.size(); ++place)
        FPlaces[size_t(Rows[size_t(order[place])])] = int(place);
    const auto forget = qScopeGuard([this] { FPlaces.clear(); });
    Sort();
}

QVariant TGridViewProxy::ReadSortValue(size_t Level, int SourceRow) const
{
    return sourceModel()->index(SourceRow, FSortKeys[Level].Column).data(TGridDisplayModel::SortRole);
}

std::vector<int> TGridViewProxy::ShownSourceRows() const
{
    std::vector<int> rows;
    const int shown = rowCount();
    rows.reserve(size_t(shown));
    for (int row = 0; row < shown; ++row)
        rows.push_back(mapToSource(index(row, 0)).row());
    return rows;
}

std::vector<int> TGridViewProxy::KeptRows(const std::vector<bool> &Answers)
{
    std::vector<int> rows;
    for (size_t row = 0; row < Answers.size(); ++row) {
        if (Answers[row])
            rows.push_back(int(row));
    }
    return rows;
}

int TGridViewProxy::CompareValues(const QVariant &A, const QVariant &B)
{
    return TGridSortValue::Compare(TGridSortValue(A), TGridSortValue(B));
}

bool TGridViewProxy::lessThan(const QModelIndex &Left, const QModelIndex &Right) const
{
    const auto placeOf = [this](int Row) { return size_t(Row) < FPlaces.size() ? FPlaces[size_t(Row)] : -1; };
    const int left = placeOf(Left.row());
    const int right = placeOf(Right.row());
    if (left >= 0 && right >= 0)
        return left < right;
    return GoesBefore(FSortKeys, Left.row(), Right.row(),
                      [this](size_t Level, int Row) { return TGridSortValue(ReadSortValue(Level, Row)); });
}
