#pragma once
// A Boolean editor whose NULL shows unchecked, as an empty box does, and stays NULL until the
// user clicks: a click on it chooses checked, then toggles between checked and unchecked.

#include "ui/widgets/editors/TValueEditor.h"

class QCheckBox;

class TNullableCheckBox : public TValueEditor
{
    Q_OBJECT
public:
    explicit TNullableCheckBox(QWidget *Parent = nullptr);

    void SetCaption(const QString &Caption);
    QCheckBox *CheckBox() const { return FCheck; }

    QVariant Value() const override;
    // Numbers count as true unless 0; the texts "true"/"false" read as well.
    void SetValue(const QVariant &Value) override;
    // "True" or "False", as the grids show Booleans; empty for NULL.
    QString DisplayText() const override;
    void SetReadOnly(bool ReadOnly) override;

private:
    void Clicked();

    QCheckBox *FCheck;
    bool FNull = true;
};
