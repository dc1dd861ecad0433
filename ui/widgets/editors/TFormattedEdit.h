#pragma once
// A one-line editor of a value shown in a fixed format (a price, a track length, a date). The
// value given by SetValue is kept exactly until the user edits the text, so showing a value
// with fewer decimals never changes it. Typed text counts once it parses; an empty or
// unreadable text is NULL. Leaving the editor shows the typed value in the format.

#include "ui/widgets/editors/TValueEditor.h"

class QLineEdit;

class TFormattedEdit : public TValueEditor
{
    Q_OBJECT
public:
    explicit TFormattedEdit(QWidget *Parent = nullptr);

    QVariant Value() const override { return FValue; }
    void SetValue(const QVariant &Value) override;
    QString DisplayText() const override;
    void SetReadOnly(bool ReadOnly) override;

    QLineEdit *LineEdit() const { return FEdit; }

protected:
    // The value of a typed text, or NULL when the text does not parse.
    virtual QVariant Parse(const QString &Text) const = 0;
    // The text of a value that is not NULL.
    virtual QString FormatValue(const QVariant &Value) const = 0;
    // The value as kept (not NULL on entry): a finite number as double, anything else NULL.
    virtual QVariant Normalize(const QVariant &Value) const;

private:
    // The value in the format; empty for NULL.
    QString EditText() const;
    void TextEdited(const QString &Text);
    void EditingFinished();

    QLineEdit *FEdit;
    QVariant FValue;
};
