#pragma once
// A one-line text editor; an empty text is NULL.

#include "ui/widgets/editors/TValueEditor.h"

class QLineEdit;

class TTextEdit : public TValueEditor
{
    Q_OBJECT
public:
    explicit TTextEdit(QWidget *Parent = nullptr);

    QVariant Value() const override;
    void SetValue(const QVariant &Value) override;
    QString DisplayText() const override;
    void SetReadOnly(bool ReadOnly) override;

    QLineEdit *LineEdit() const { return FEdit; }

protected:
    QLineEdit *FEdit;
};
