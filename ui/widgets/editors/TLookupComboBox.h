#pragma once
// Picks a row of a dictionary: shows the row's ListField and holds its KeyField (a genre's
// ID); no row chosen is NULL. The list is the data source's own model, so rows added to the
// dictionary show at once, and a held key whose row turns up later is shown then.

#include "ui/widgets/editors/TValueEditor.h"

class QAbstractItemModel;
class TClearableComboBox;
class TDataSetModel;
struct TLookupSettings;

class TLookupComboBox : public TValueEditor
{
    Q_OBJECT
public:
    // Source may be null (no collection open): the list stays empty.
    TLookupComboBox(TDataSetModel *Source, const TLookupSettings &Lookup, QWidget *Parent = nullptr);

    QVariant Value() const override { return FKey; }
    // Holds Key even when no row has it yet (the editor shows empty meanwhile).
    void SetValue(const QVariant &Key) override;
    // The ListField of the key's row; empty while no row has the key.
    QString DisplayText() const override;
    void SetReadOnly(bool ReadOnly) override;

    TClearableComboBox *ComboBox() const { return FCombo; }

private:
    void Choose(int Index);
    void ShowKey();
    int RowOfKey() const;
    QVariant KeyAt(int Row) const;

    TDataSetModel *FSource;
    QAbstractItemModel *FList = nullptr; // FSource, sorted when the lookup says so
    QString FListField;
    QString FKeyField;
    TClearableComboBox *FCombo;
    QVariant FKey;
};
