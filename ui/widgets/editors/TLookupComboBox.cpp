/*
 * Holds a key and keeps the combo box on the row that carries it. SetValue and a choice in the box
 * change the key; changes of the list only look the same key up again. The box's index is
 * therefore derived from the key, and a row that disappears empties the display but not the value.
 */
#include "ui/widgets/editors/TLookupComboBox.h"

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "core/uEditRepository.h"
#include "ui/widgets/editors/TClearableComboBox.h"

#include <QSortFilterProxyModel>

TLookupComboBox::TLookupComboBox(TDataSetModel *Source, const TLookupSettings &Lookup, QWidget *Parent)
    : TValueEditor(Parent), FSource(Source), FListField(Lookup.ListField), FKeyField(Lookup.KeyField),
      FCombo(new TClearableComboBox(this))
{
    SetInner(FCombo);
    if (FSource) {
        FList = FSource;
        if (Lookup.SortAscending) {
            auto *sorted = new QSortFilterProxyModel(this);
            sorted->setSourceModel(FSource);
            sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
            sorted->setDynamicSortFilter(true);
            FList = sorted;
        }
        FCombo->setModel(FList);
        connect(FList, &QAbstractItemModel::modelReset, this, &TLookupComboBox::ShowKey);
        connect(FList, &QAbstractItemModel::layoutChanged, this, &TLookupComboBox::ShowKey);
        connect(FList, &QAbstractItemModel::rowsInserted, this, &TLookupComboBox::ShowKey);
        connect(FList, &QAbstractItemModel::rowsRemoved, this, &TLookupComboBox::ShowKey);
        connect(FList, &QAbstractItemModel::dataChanged, this, &TLookupComboBox::ShowKey);
    }
    // Qt sends activated for a choice made in the box, not for setCurrentIndex, so ShowKey can
    // move the index without altering the key.
    connect(FCombo, &QComboBox::activated, this, &TLookupComboBox::Choose);
    ShowKey();
}

void TLookupComboBox::SetValue(const QVariant &Key)
{
    const bool changed = Key != FKey;
    FKey = Key;
    ShowKey();
    if (changed)
        emit ValueChanged();
}

QString TLookupComboBox::DisplayText() const
{
    return FCombo->currentIndex() < 0 ? QString() : FCombo->currentText();
}

void TLookupComboBox::SetReadOnly(bool ReadOnly)
{
    FCombo->SetReadOnly(ReadOnly);
}

void TLookupComboBox::Choose(int Index)
{
    const QVariant key = Index < 0 ? QVariant() : KeyAt(Index);
    // Choosing the entry already held is no change and sends no notice.
    if (key == FKey)
        return;
    FKey = key;
    emit ValueChanged();
}

// Follows the list: the columns exist once the data set is open, and the key's row may
// move, appear or go.
void TLookupComboBox::ShowKey()
{
    if (!FList)
        return;
    const int listColumn = FSource->ColumnOf(FListField);
    if (listColumn >= 0 && FCombo->modelColumn() != listColumn)
        FCombo->setModelColumn(listColumn);
    // Sorting reports a layout change, which calls this method again; the test on the sort column
    // ends that round.
    if (auto *sorted = qobject_cast<QSortFilterProxyModel *>(FList); sorted && sorted->sortColumn() != listColumn)
        sorted->sort(listColumn);
    int row = RowOfKey();
    // The key's row may lie among those not fetched yet, so the rest is fetched and searched once
    // more. A NULL key, a closed data set or a fully fetched one skips this.
    if (row < 0 && !FKey.isNull() && FSource->DataSet()->Active() && !FSource->DataSet()->AllFetched()) {
        FSource->DataSet()->FetchAll();
        row = RowOfKey();
    }
    if (FCombo->currentIndex() != row)
        FCombo->setCurrentIndex(row);
}

int TLookupComboBox::RowOfKey() const
{
    if (FKey.isNull())
        return -1;
    // Keys are compared as text, so 7 and "7" are the same key whatever types the field and the
    // value have.
    const QString key = FKey.toString();
    for (int row = 0; row < FList->rowCount(); ++row) {
        if (KeyAt(row).toString() == key)
            return row;
    }
    return -1;
}

QVariant TLookupComboBox::KeyAt(int Row) const
{
    // Row counts in FList, which may be sorted, while the column comes from FSource; that fits
    // because the sorting model reorders rows only. A missing key field gives NULL.
    const int keyColumn = FSource->ColumnOf(FKeyField);
    return keyColumn < 0 ? QVariant() : FList->index(Row, keyColumn).data(Qt::EditRole);
}
