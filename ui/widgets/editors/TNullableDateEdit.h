#pragma once
// A date editor with a calendar that can also be empty (NULL). Delete or Backspace over
// the whole text empties it.

#include "ui/widgets/editors/TValueEditor.h"

class QDateEdit;

class TNullableDateEdit : public TValueEditor
{
    Q_OBJECT
public:
    explicit TNullableDateEdit(QWidget *Parent = nullptr);

    QVariant Value() const override;
    // Takes a QDate, a QDateTime (its date) or a text "yyyy-MM-dd"; anything else is NULL.
    void SetValue(const QVariant &Value) override;
    QString DisplayText() const override;
    void SetReadOnly(bool ReadOnly) override;

    QDateEdit *DateEdit() const { return FEdit; }

private:
    QDateEdit *FEdit;
};
