#include "ui/widgets/editors/TFormattedEdit.h"

#include <cmath>

#include <QLineEdit>

TFormattedEdit::TFormattedEdit(QWidget *Parent) : TValueEditor(Parent), FEdit(new QLineEdit(this))
{
    SetInner(FEdit);
    connect(FEdit, &QLineEdit::textEdited, this, &TFormattedEdit::TextEdited);
    connect(FEdit, &QLineEdit::editingFinished, this, &TFormattedEdit::EditingFinished);
}

void TFormattedEdit::SetValue(const QVariant &Value)
{
    const QVariant value = Value.isNull() ? QVariant() : Normalize(Value);
    const bool changed = value != FValue;
    FValue = value;
    FEdit->setText(EditText());
    if (changed)
        emit ValueChanged();
}

QString TFormattedEdit::DisplayText() const
{
    return EditText();
}

QString TFormattedEdit::EditText() const
{
    return FValue.isNull() ? QString() : FormatValue(FValue);
}

void TFormattedEdit::SetReadOnly(bool ReadOnly)
{
    FEdit->setReadOnly(ReadOnly);
}

void TFormattedEdit::TextEdited(const QString &Text)
{
    const QVariant value = Text.trimmed().isEmpty() ? QVariant() : Parse(Text.trimmed());
    if (value == FValue)
        return;
    FValue = value;
    emit ValueChanged();
}

void TFormattedEdit::EditingFinished()
{
    // Enter on unreadable text leaves it for the user to mend; it counts as empty.
    if (FValue.isNull() && FEdit->hasFocus())
        return;
    FEdit->setText(EditText());
}

QVariant TFormattedEdit::Normalize(const QVariant &Value) const
{
    bool isNumber = false;
    const double number = Value.toDouble(&isNumber);
    return isNumber && std::isfinite(number) ? QVariant(number) : QVariant();
}
