/*
 * Chooses the editor widget for a value, either from a repository item, from a plain editor kind,
 * or from a kind together with a field name. The field variant builds on the kind variant and then
 * narrows the range of number fields that have a least value. Each call makes a new widget under
 * the given parent, and the result can be null, so callers have to check it.
 */
#include "ui/widgets/editors/TRepositoryEditorFactory.h"

#include "core/dmMain.h"
#include "core/uEditRepository.h"
#include "ui/widgets/editors/TCurrencyEdit.h"
#include "ui/widgets/editors/TImageComboBox.h"
#include "ui/widgets/editors/TLookupComboBox.h"
#include "ui/widgets/editors/TMaskEdit.h"
#include "ui/widgets/editors/TNullableCheckBox.h"
#include "ui/widgets/editors/TNullableDateEdit.h"
#include "ui/widgets/editors/TNullableSpinEdit.h"
#include "ui/widgets/editors/TTextEdit.h"
#include "ui/widgets/editors/TTrackLengthEdit.h"

#include <limits>
#include <optional>

#include <QHash>
#include <QString>

namespace {

TValueEditor *CreateItemEditor(const TEditRepositoryItem &Item, QWidget *Parent)
{
    switch (Item.Kind) {
    case TEditItemKind::LookupComboBox: {
        // Without a data module the combo box is still created, but with a null source.
        TDataSetModel *source = DataModuleMain ? DataModuleMain->DataSourceByName(Item.Lookup.ListSource) : nullptr;
        return new TLookupComboBox(source, Item.Lookup, Parent);
    }
    case TEditItemKind::ImageComboBox:
        return new TImageComboBox(Item, Parent);
    case TEditItemKind::MaskEdit:
        return new TMaskEdit(Item.RegExpMask, Item.MaxLength, Parent);
    case TEditItemKind::TimeEdit:
        return new TTrackLengthEdit(Parent);
    case TEditItemKind::ComboBox:
        return new TListComboBox(Item.ComboItems, Parent);
    case TEditItemKind::CheckBox:
        return new TNullableCheckBox(Parent);
    case TEditItemKind::HyperLink:
        return new TTextEdit(Parent);
    // Pictures get no editor from here, which is why the caller below tests for null before
    // setting read-only.
    case TEditItemKind::Image:
        return nullptr;
    }
    return nullptr;
}

// The least value a number field takes; fields not named take any whole number.
std::optional<int> FieldMinimum(const QString &FieldName)
{
    // A field named here refuses smaller typed numbers: in Quantity, a typed 0 does not read, and
    // a 0 given to SetValue is shown as 1. Names must match exactly, including case.
    static const QHash<QString, int> minimums = {{QStringLiteral("Quantity"), 1},
                                                 {QStringLiteral("ReleaseYear"), 0},
                                                 {QStringLiteral("DiscNo"), 0},
                                                 {QStringLiteral("TrackNo"), 0},
                                                 {QStringLiteral("BPM"), 0}};
    const auto found = minimums.constFind(FieldName);
    return found == minimums.cend() ? std::nullopt : std::optional<int>(*found);
}

} // namespace

TValueEditor *CreateRepositoryEditor(const TEditRepositoryItem &Item, QWidget *Parent)
{
    TValueEditor *editor = CreateItemEditor(Item, Parent);
    if (editor && Item.ReadOnly)
        editor->SetReadOnly(true);
    return editor;
}

// Unlike the overload for items, this one has no settings to apply, so the editors come with their
// defaults; a number editor then takes the whole int range.
TValueEditor *CreateRepositoryEditor(TValueEditorKind Kind, QWidget *Parent)
{
    switch (Kind) {
    case TValueEditorKind::Text:
        return new TTextEdit(Parent);
    case TValueEditorKind::Number:
        return new TNullableSpinEdit(Parent);
    case TValueEditorKind::Date:
        return new TNullableDateEdit(Parent);
    case TValueEditorKind::TrackLength:
        return new TTrackLengthEdit(Parent);
    case TValueEditorKind::Currency:
        return new TCurrencyEdit(Parent);
    case TValueEditorKind::CheckBox:
        return new TNullableCheckBox(Parent);
    }
    return nullptr;
}

TValueEditor *CreateFieldEditor(TValueEditorKind Kind, const QString &FieldName, QWidget *Parent, TFieldEditorUse Use)
{
    TValueEditor *editor = CreateRepositoryEditor(Kind, Parent);
    // An editor for comparing keeps the full range, so a number below the field's minimum can
    // still be entered as something to compare with.
    if (Kind != TValueEditorKind::Number || Use == TFieldEditorUse::Comparing)
        return editor;
    // The cast relies on CreateRepositoryEditor making a TNullableSpinEdit for Number, the one
    // kind that gets this far. If that case ever returns another class, this line must change with
    // it. The upper bound stays the largest int, so only the minimum is narrowed.
    if (const std::optional<int> minimum = FieldMinimum(FieldName))
        static_cast<TNullableSpinEdit *>(editor)->SetRange(*minimum, std::numeric_limits<int>::max());
    return editor;
}
