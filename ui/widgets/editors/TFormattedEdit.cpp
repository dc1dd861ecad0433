#include "ui/widgets/editors/TFormattedEdit.h"

#include <cmath>

#include <QLineEdit>

TFormattedEdit::TFormattedEdit(QWidget *Parent) : TValueEditor(Parent), FEdit(new QLineEdit(this))
{
    SetInner(FEdit);
    connect(FEdit, &QLineEdit::textEdited, this, &TFormattedEdit::TextEdited);
    connect(FEdit, &QLineEdit::editingFinished, this, &TFormattedEdit::EditingFinished);
    FEdit->installEventFilter(this);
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
    const std::optional<QVariant> typed = TypedValue();
    if (!typed || *typed == FValue)
        return;
    FValue = *typed;
    emit ValueChanged();
}

void TFormattedEdit::EditingFinished()
{
    // Enter leaves an unreadable text for the user to mend; leaving the box replaces it.
    if (TypedValue())
        FEdit->setText(EditText());
}

bool TFormattedEdit::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FEdit && LeavesEditor(Event))
        FEdit->setText(EditText());
    return TValueEditor::eventFilter(Watched, Event);
}

QVariant TFormattedEdit::Normalize(const QVariant &Value) const
{
    bool isNumber = false;
    const double number = Value.toDouble(&isNumber);
    return isNumber && std::isfinite(number) ? QVariant(number) : QVariant();
}
