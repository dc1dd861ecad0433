/*
 * Keeps no copy of the value: the line edit's text is the value, so typing and SetValue both
 * announce a change through the same textChanged signal.
 */
#include "ui/widgets/editors/TTextEdit.h"

#include <QLineEdit>

TTextEdit::TTextEdit(QWidget *Parent) : TValueEditor(Parent), FEdit(new QLineEdit(this))
{
    SetInner(FEdit);
    connect(FEdit, &QLineEdit::textChanged, this, &TValueEditor::ValueChanged);
}

QVariant TTextEdit::Value() const
{
    // An empty string passed to SetValue therefore reads back as NULL.
    const QString text = FEdit->text();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void TTextEdit::SetValue(const QVariant &Value)
{
    FEdit->setText(Value.isNull() ? QString() : Value.toString());
}

QString TTextEdit::DisplayText() const
{
    return FEdit->text();
}

void TTextEdit::SetReadOnly(bool ReadOnly)
{
    FEdit->setReadOnly(ReadOnly);
}
