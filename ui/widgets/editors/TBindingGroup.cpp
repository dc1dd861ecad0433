/*
 * Keeps value editors and the current row's fields in step, both ways. Notices from the data set
 * lead to ShowValues, which fills the editors; a change in an editor goes through EditorChanged to
 * Store, which puts the row into edit state and sets the field. FShowing and FStoring mark which
 * direction is running, so that one does not set off the other.
 */
#include "ui/widgets/editors/TBindingGroup.h"

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "core/dmMain.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/editors/TValueEditor.h"

#include <QScopedValueRollback>

TBindingGroup::TBindingGroup(QWidget *Owner, TDataSetModel *Source) : QObject(Owner), FOwner(Owner)
{
    Rebind(Source);
}

TDataSet *TBindingGroup::DataSet() const
{
    return FSource ? FSource->DataSet() : nullptr;
}

void TBindingGroup::Bind(TValueEditor *Editor, const QString &FieldName)
{
    FBindings.push_back({Editor, FieldName});
    // The slot captures the index, because a reference into FBindings could be left dangling when
    // a later Bind makes it grow.
    const size_t index = FBindings.size() - 1;
    connect(Editor, &TValueEditor::ValueChanged, this, [this, index] { EditorChanged(FBindings[index]); });
    ShowValue(FBindings.back());
}

void TBindingGroup::Rebind(TDataSetModel *Source)
{
    // The old data set's connections go first; otherwise its notices would still refresh editors
    // that now show another source.
    for (const QMetaObject::Connection &each : FConnections)
        disconnect(each);
    FConnections.clear();
    FBeganEdit = false;
    FSource = Source;
    Connect();
    ShowValues();
}

void TBindingGroup::Connect()
{
    TDataSet *dataSet = DataSet();
    if (!dataSet)
        return;
    const auto show = [this] { ShowValues(); };
    FConnections = {
        connect(dataSet, &TDataSet::CurrentRowChanged, this, show),
        connect(dataSet, &TDataSet::DataChanged, this, show),
        connect(dataSet, &TDataSet::StateChanged, this, show),
        connect(dataSet, &TDataSet::ResetDone, this, show),
        connect(dataSet, &TDataSet::DataSetChanged, this, show),
        connect(dataSet, &TDataSet::StateChanged, this,
                [this](TDataSetState State) {
                    // Once the edit state is left, a later edit begun elsewhere must not pass for
                    // one begun here.
                    if (State != dsEdit)
                        FBeganEdit = false;
                }),
    };
}

void TBindingGroup::ShowValues()
{
    for (const TBinding &each : FBindings)
        if (each.Editor.data() != FStoring) // the text being typed is the truth until it is stored
            ShowValue(each);
}

void TBindingGroup::ShowValue(const TBinding &Binding)
{
    if (!Binding.Editor)
        return;
    // SetValue may report a change; while this is set, EditorChanged ignores it instead of storing
    // the shown value back.
    const QScopedValueRollback<bool> showing(FShowing, true);
    TDataSet *dataSet = DataSet();
    TField *field = dataSet && dataSet->Active() && dataSet->RecNo() >= 0 ? dataSet->FindField(Binding.FieldName)
                                                                          : nullptr;
    // Without an active row or a matching field the editor is given an empty QVariant.
    const QVariant value = field ? field->Value() : QVariant();
    if (Binding.Editor->Value() != value)
        Binding.Editor->SetValue(value);
}

void TBindingGroup::EditorChanged(const TBinding &Binding)
{
    if (FShowing || FStoring || !Binding.Editor)
        return;
    bool stored = false;
    {
        // the edit state's notices and the stored value's own must not write into the box
        // being typed in: the old value would move its caret and mix with the typed text
        const QScopedValueRollback<const TValueEditor *> storing(FStoring, Binding.Editor);
        stored = GuardHandler(FOwner, [&] { Store(Binding); });
        if (stored)
            ShowValues(); // other editors may show the same or a computed field
    }
    if (!stored)
        ShowValue(Binding); // the refused value leaves the editor, which shows the stored one
}

void TBindingGroup::Store(const TBinding &Binding)
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    const QVariant value = Binding.Editor->Value();
    TField *field = dataSet->FieldByName(Binding.FieldName);
    if (field->Value() == value)
        return;
    const bool browsing = dataSet->State() == dsBrowse;
    TDataModuleMain::EditIfBrowsing(*dataSet);
    // State is read before and after, so only an edit that this call started counts; one already
    // running is not cancelled later.
    FBeganEdit = FBeganEdit || (browsing && dataSet->State() == dsEdit);
    field->SetValue(value);
    CancelIfAsStored(*dataSet);
}

void TBindingGroup::CancelIfAsStored(TDataSet &DataSet)
{
    // Typing a letter and deleting it again brings the row back to its stored values, and the edit
    // begun for it is cancelled.
    if (FBeganEdit && DataSet.State() == dsEdit && !DataSet.DiffersFromStored())
        DataSet.Cancel();
}
