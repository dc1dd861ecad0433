#pragma once
// The one place where windows get their value editors: from an item of the database
// module's editor repository, or from a plain kind for fields without an item.

#include <QtGlobal>

class QString;
class QWidget;
class TValueEditor;
struct TEditRepositoryItem;

enum class TValueEditorKind : quint8 {
    Text,        // one line of text
    Number,      // whole number with steps
    Date,
    TrackLength, // h:mm:ss, stored as a fraction of a day
    Currency,    // price with two decimals
    CheckBox
};

// The editor of Item, read-only when the item is. Lookups list the data source the item
// names (empty while DataModuleMain has none); image combos take their pictures from
// DataModuleImages. Picture items have no value editor here: null.
TValueEditor *CreateRepositoryEditor(const TEditRepositoryItem &Item, QWidget *Parent);
TValueEditor *CreateRepositoryEditor(TValueEditorKind Kind, QWidget *Parent);
// What a field's editor is for: storing a value, or comparing with the stored ones (a filter),
// which must take any value the column can hold to find the rows holding it.
enum class TFieldEditorUse : quint8 { Storing, Comparing };

// The editor of Kind for the field FieldName: for storing, a number takes the field's range
// (Quantity from 1; ReleaseYear, DiscNo, TrackNo and BPM from 0), the same in every window it
// is typed in; for comparing, any whole number.
TValueEditor *CreateFieldEditor(TValueEditorKind Kind, const QString &FieldName, QWidget *Parent,
                                TFieldEditorUse Use = TFieldEditorUse::Storing);
