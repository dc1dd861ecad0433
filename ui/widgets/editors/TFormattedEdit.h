#pragma once
// A one-line editor of a value shown in a fixed format (a price, a track length, a date). The
// value given by SetValue is kept exactly until the user edits the text, so showing a value
// with fewer decimals never changes it. Typed text counts once it parses, an empty text as
// NULL; while the text cannot be read the value is the one it had when the typing began.
// Leaving the editor shows the value in the format, so an unreadable text gives way to it
// (unless the box keeps such a text for its dialog to refuse).

#include "ui/widgets/editors/TValueEditor.h"

#include <optional>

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
    QString UnreadableText() const override;

    QLineEdit *LineEdit() const { return FEdit; }

protected:
    // The value of a typed text, or NULL when the text does not parse.
    virtual QVariant Parse(const QString &Text) const = 0;
    // The text of a value that is not NULL.
    virtual QString FormatValue(const QVariant &Value) const = 0;
    // The text of a value that is not NULL while the box has the focus.
    virtual QString FormatForTyping(const QVariant &Value) const { return FormatValue(Value); }
    // The value as kept (not NULL on entry): a finite number as double, anything else NULL.
    virtual QVariant Normalize(const QVariant &Value) const;
    // Leaving the box (not for a popup of its own) shows the value in the format.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The value in the format for the box's state; empty for NULL.
    QString EditText() const;
    // Shows the value in the format and ends the typing.
    void ShowValue();
    // The value of the text in the box: NULL for an empty text, nothing for an unreadable one.
    std::optional<QVariant> TypedValue() const;
    void TextEdited();
    void EditingFinished();

    QLineEdit *FEdit;
    QVariant FValue;
};
