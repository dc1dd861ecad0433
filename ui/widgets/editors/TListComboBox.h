#pragma once
// A fixed list of values to choose from; no entry chosen is NULL. Each entry shows a text,
// an icon or both and stands for a value; a plain list's values are its texts.

#include "ui/widgets/editors/TValueEditor.h"

#include <QIcon>
#include <QStringList>

class TClearableComboBox;

class TListComboBox : public TValueEditor
{
    Q_OBJECT
public:
    explicit TListComboBox(const QStringList &Items, QWidget *Parent = nullptr);

    QVariant Value() const override;
    // Chooses the entry whose value has the same text as Value; a value not in the list
    // empties the editor.
    void SetValue(const QVariant &Value) override;
    // The entry's text, or its value's text where the entry shows an icon only.
    QString DisplayText() const override;
    void SetReadOnly(bool ReadOnly) override;

    TClearableComboBox *ComboBox() const { return FCombo; }

protected:
    explicit TListComboBox(QWidget *Parent);
    void AddItem(const QIcon &Icon, const QString &Text, const QVariant &Value);

private:
    TClearableComboBox *FCombo;
};
