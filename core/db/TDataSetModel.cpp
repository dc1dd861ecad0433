/*
 * Turns the data set's change signals into Qt model notifications and answers the views' questions
 * straight from the data set; the only cell value kept here is the one revert may need. The begin
 * and end calls come from separate signals, so they stay paired only while the data set emits them
 * in pairs, around the change itself. An edit goes through setData, which makes the row current,
 * lets KeepCellBefore take the old value and only then assigns the field.
 */
#include "core/db/TDataSetModel.h"

#include "core/db/TDataSet.h"

#include <utility>

TDataSetModel::TDataSetModel(TDataSet *DataSet, QObject *Parent) : QAbstractTableModel(Parent), FDataSet(DataSet)
{
    Connect();
}

// Each connection has this model as its context, so Qt drops it when the model is destroyed.
// FDataSet is a plain pointer used without a check, so the data set has to live as long as the
// model is in use.
void TDataSetModel::Connect()
{
    connect(FDataSet, &TDataSet::AboutToReset, this, [this] { beginResetModel(); });
    connect(FDataSet, &TDataSet::ResetDone, this, [this] { endResetModel(); });
    connect(FDataSet, &TDataSet::RowsAboutToBeInserted, this,
            [this](int First, int Last) { beginInsertRows(QModelIndex(), First, Last); });
    connect(FDataSet, &TDataSet::RowsInserted, this, [this] { endInsertRows(); });
    connect(FDataSet, &TDataSet::RowsAboutToBeRemoved, this,
            [this](int First, int Last) { beginRemoveRows(QModelIndex(), First, Last); });
    connect(FDataSet, &TDataSet::RowsRemoved, this, [this] { endRemoveRows(); });
    connect(FDataSet, &TDataSet::RowsChanged, this, [this](int First, int Last) {
        if (columnCount() > 0)
            emit dataChanged(index(First, 0), index(Last, columnCount() - 1));
    });
    connect(FDataSet, &TDataSet::FieldsChanged, this, [this] {
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    });
    // This signal names no rows, so the headers and the whole fetched grid are announced as
    // changed. The row check keeps the last row from becoming -1 in an empty data set.
    connect(FDataSet, &TDataSet::DataSetChanged, this, [this] {
        if (columnCount() > 0) {
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            if (rowCount() > 0)
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        }
    });
    connect(FDataSet, &TDataSet::CurrentRowChanged, this, &TDataSetModel::CurrentRowChanged);
}

// An invalid index has column -1 and so ends as nullptr here; data, setData, flags and headerData
// rely on that instead of checking the column themselves.
TField *TDataSetModel::FieldAt(int Column) const
{
    const auto &fields = FDataSet->Fields();
    return Column >= 0 && Column < int(fields.size()) ? fields[size_t(Column)] : nullptr;
}

int TDataSetModel::ColumnOf(const QString &FieldName) const
{
    const TField *field = FDataSet->FindField(FieldName);
    return field ? field->Index() : -1;
}

int TDataSetModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : FDataSet->RowCount();
}

// A closed data set shows no columns even when its field objects exist already. FieldAt does not
// look at Active, so it may still return a field then.
int TDataSetModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() || !FDataSet->Active() ? 0 : FDataSet->FieldCount();
}

QVariant TDataSetModel::data(const QModelIndex &Index, int Role) const
{
    const TField *field = FieldAt(Index.column());
    // The row is compared with the current count because a view may ask with an index from before
    // rows went away.
    if (!field || !Index.isValid() || Index.row() >= FDataSet->RowCount())
        return {};
    switch (Role) {
    case Qt::DisplayRole:
        // Pictures are read only by those who ask for them by their raw value.
        return field->IsBlob() ? QVariant() : FDataSet->RowValue(Index.row(), Index.column());
    case Qt::EditRole:
    case RawValueRole:
        return FDataSet->RowValue(Index.row(), Index.column());
    case FieldNameRole:
        return field->FieldName();
    default:
        return {};
    }
}

bool TDataSetModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    TField *field = FieldAt(Index.column());
    if (!field || Role != Qt::EditRole || !(flags(Index) & Qt::ItemIsEditable))
        return false;
    try {
        if (FDataSet->RecNo() != Index.row() && !FDataSet->GotoRow(Index.row()))
            return false;
        // Has to come before Edit(), since it records whether the row was still being browsed, and
        // before SetValue, which replaces the old value.
        KeepCellBefore(Index.row(), Index.column());
        FDataSet->Edit(); // nothing to do while editing
        field->SetValue(Value);
        return true;
    } catch (const std::exception &Error) {
        emit ErrorOccurred(QString::fromUtf8(Error.what()));
        return false;
    }
}

void TDataSetModel::CellEditorOpened()
{
    FCellEditorOpen = true;
    FCellBefore.reset();
}

// Only the first store after the editor opened is kept: when a cell goes from 5 to 6 and then to
// 7, the second call finds FCellBefore filled and the 5 stays.
void TDataSetModel::KeepCellBefore(int Row, int Column)
{
    if (FCellEditorOpen && !FCellBefore)
        FCellBefore = TCellBefore{Row, Column, FieldAt(Column)->Value(), FDataSet->State() == dsBrowse};
}

void TDataSetModel::revert()
{
    // Emptied before anything else happens, so a second revert finds nothing to take back.
    const std::optional<TCellBefore> before = std::exchange(FCellBefore, std::nullopt);
    FCellEditorOpen = false;
    // the row was posted or left meanwhile: nothing of the editor's is pending any more
    if (!before || !FDataSet->IsEditing() || FDataSet->RecNo() != before->Row)
        return;
    try {
        // A row that was browsing entered edit state through the editor's own store, so the whole
        // edit is cancelled. Otherwise other fields may hold pending changes, and just this cell
        // is put back.
        if (before->RowWasBrowsing)
            FDataSet->Cancel();
        else
            FieldAt(before->Column)->SetValue(before->Value);
    } catch (const std::exception &Error) {
        emit ErrorOccurred(QString::fromUtf8(Error.what()));
    }
}

QVariant TDataSetModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal) {
        const TField *field = FieldAt(Section);
        if (!field)
            return {};
        if (Role == Qt::DisplayRole)
            return field->DisplayLabel();
        if (Role == FieldNameRole)
            return field->FieldName();
        return {};
    }
    return Role == Qt::DisplayRole ? QVariant(Section + 1) : QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &Index) const
{
    const TField *field = FieldAt(Index.column());
    if (!field || !Index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // setData asks for this flag too, so a read-only field or data set refuses the write itself,
    // not just the editor.
    if (!field->ReadOnly() && !FDataSet->ReadOnly())
        result |= Qt::ItemIsEditable;
    return result;
}

bool TDataSetModel::canFetchMore(const QModelIndex &Parent) const
{
    return !Parent.isValid() && !FDataSet->AllFetched();
}

// No beginInsertRows here: the handlers made in Connect call it when the data set announces new
// rows.
void TDataSetModel::fetchMore(const QModelIndex &Parent)
{
    if (Parent.isValid())
        return;
    try {
        FDataSet->FetchMore(FDataSet->RowsetSize());
    } catch (const std::exception &Error) {
        emit ErrorOccurred(QString::fromUtf8(Error.what()));
    }
}
