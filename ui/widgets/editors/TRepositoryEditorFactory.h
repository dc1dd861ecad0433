#pragma once
// The one place where windows get their value editors: from an item of the database
// module's editor repository, or from a plain kind for fields without an item.

#include <QtGlobal>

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
