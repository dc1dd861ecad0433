#include "ui/widgets/editors/TFormattedEdit.h"

#include <cmath>

#include <QEvent>
#include <QLineEdit>

TFormattedEdit::TFormattedEdit(QWidget *Parent) : TValueEditor(Parent), FEdit(new QLineEdit(this))
{
    SetInner(FEdit);
    connect(FEdit, &QLineEdit::textEdited, this, &TFormattedEdit::TextEdited);
    // not editingFinished, which a message box taking the focus sends as well
    connect(FEdit, &QLineEdit::returnPressed, this, &TFormattedEdit::EditingFinished);
    FEdit->installEventFilter(this);
}

void TFormattedEdit::SetValue(const QVariant &Value)
{
    const QVariant value = Value.isNull() ? QVariant() : Normalize(Value);
    const bool changed = value != FValue;
    FValue = value;
    ShowValue();
    if (changed)
        emit ValueChanged();
}

QString TFormattedEdit::DisplayText() const
{
    return FValue.isNull() ? QString() : FormatValue(FValue);
}

QString TFormattedEdit::EditText() const
{
    if (FValue.isNull())
        return {};
    return FEdit->hasFocus() ? FormatForTyping(FValue) : FormatValue(FValue);
}

void TFormattedEdit::ShowValue()
{
    EndTyping();
    FEdit->setText(EditText());
}

void TFormattedEdit::SetReadOnly(bool ReadOnly)
{
    FEdit->setReadOnly(ReadOnly);
}

QString TFormattedEdit::UnreadableText() const
{
    return TypedValue() ? QString() : FEdit->text();
}

std::optional<QVariant> TFormattedEdit::TypedValue() const
{
    const QString text = FEdit->text().trimmed();
    if (text.isEmpty())
        return QVariant();
    const QVariant value = Parse(text);
    return value.isNull() ? std::nullopt : std::optional<QVariant>(value);
}

void TFormattedEdit::TextEdited()
{
    TakeTyped(TypedValue(), FValue);
}

void TFormattedEdit::EditingFinished()
{
    // Enter leaves an unreadable text for the user to mend; leaving the box replaces it.
    if (TypedValue())
        ShowValue();
}

bool TFormattedEdit::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FEdit) {
        if (LeavesEditor(Event)) {
            if (ShowsValueOnLeaving(TypedValue().has_value()))
                ShowValue();
        }
        // the focus changes the format; a text kept for mending stays, and so does the text
        // being typed when the focus comes back from a message box
        else if (EntersEditor(Event) && TypedValue())
            FEdit->setText(EditText());
    }
    return TValueEditor::eventFilter(Watched, Event);
}

QVariant TFormattedEdit::Normalize(const QVariant &Value) const
{
    bool isNumber = false;
    const double number = Value.toDouble(&isNumber);
    return isNumber && std::isfinite(number) ? QVariant(number) : QVariant();
}
