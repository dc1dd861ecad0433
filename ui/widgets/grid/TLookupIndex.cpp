/*
 * Keeps a hash from key to text that is filled lazily: the first Text call on an active data set
 * reads every row, and later calls are plain hash lookups. Signals of the data set keep it current
 * in two ways: inserted rows are added to a built hash, while other changes only clear FBuilt, so
 * several changes in a row cost one rebuild at the next Text.
 */
#include "ui/widgets/grid/TLookupIndex.h"

#include "core/db/TDataSet.h"

TLookupIndex &TLookupIndex::Of(TDataSet &DataSet, const QString &KeyField, const QString &ListField)
{
    // The field names are compared case-sensitively, so another spelling of the same field gets an
    // index of its own.
    for (TLookupIndex *index : DataSet.findChildren<TLookupIndex *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (index->FKeyField == KeyField && index->FListField == ListField)
            return *index;
    }
    return *new TLookupIndex(DataSet, KeyField, ListField);
}

TLookupIndex::TLookupIndex(TDataSet &DataSet, const QString &KeyField, const QString &ListField)
    : QObject(&DataSet), FDataSet(DataSet), FKeyField(KeyField), FListField(ListField)
{
    // Any change of rows, values or fields may change a text or the first row of a key.
    connect(&DataSet, &TDataSet::ResetDone, this, &TLookupIndex::Forget);
    // Rows read in the background arrive in many small steps: each is added, not rebuilt.
    connect(&DataSet, &TDataSet::RowsInserted, this, &TLookupIndex::AddRows);
    connect(&DataSet, &TDataSet::RowsRemoved, this, &TLookupIndex::Forget);
    connect(&DataSet, &TDataSet::RowsChanged, this, &TLookupIndex::Forget);
    connect(&DataSet, &TDataSet::DataChanged, this, &TLookupIndex::Forget);
    connect(&DataSet, &TDataSet::FieldsChanged, this, &TLookupIndex::Forget);
    connect(&DataSet, &TDataSet::DataSetChanged, this, &TLookupIndex::Forget);
}

QString TLookupIndex::Text(qint64 Key)
{
    if (!FDataSet.Active())
        return {};
    if (!FBuilt)
        Build();
    return FTexts.value(Key);
}

void TLookupIndex::Build()
{
    FTexts.clear();
    // Set before the fields are looked up: when one is missing, the empty hash counts as built and
    // Text stops searching until a signal calls Forget.
    FBuilt = true;
    const TField *keyField = FDataSet.Active() ? FDataSet.FindField(FKeyField) : nullptr;
    const TField *listField = FDataSet.Active() ? FDataSet.FindField(FListField) : nullptr;
    if (!keyField || !listField)
        return;
    FTexts.reserve(FDataSet.RowCount());
    for (int row = 0; row < FDataSet.RowCount(); ++row)
        AddRow(row, keyField->Index(), listField->Index());
}

void TLookupIndex::AddRows(int First, int Last)
{
    // An unbuilt index needs no additions, since Build will read the new rows with the rest.
    if (!FBuilt)
        return;
    const TField *keyField = FDataSet.FindField(FKeyField);
    const TField *listField = FDataSet.FindField(FListField);
    if (!keyField || !listField)
        return;
    for (int row = First; row <= Last; ++row)
        AddRow(row, keyField->Index(), listField->Index());
}

void TLookupIndex::AddRow(int Row, int KeyColumn, int ListColumn)
{
    // A null or non-numeric key converts to 0, so such rows share key 0.
    const qint64 key = FDataSet.RowValue(Row, KeyColumn).toLongLong();
    if (!FTexts.contains(key))
        FTexts.insert(key, FDataSet.RowValue(Row, ListColumn).toString());
}
