/*
 * Gives the line edit a validator and a length limit for typing, and puts values set by code to
 * the same test, since setText does not consult the validator.
 */
#include "ui/widgets/editors/TMaskEdit.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

TMaskEdit::TMaskEdit(const QString &Mask, int MaxLength, QWidget *Parent) : TTextEdit(Parent)
{
    if (!Mask.isEmpty()) {
        // The validator anchors the expression, so "\d+" takes only whole numbers.
        FEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(Mask), FEdit));
    }
    if (MaxLength > 0)
        FEdit->setMaxLength(MaxLength);
}

void TMaskEdit::SetValue(const QVariant &Value)
{
    const QString text = Value.isNull() ? QString() : Value.toString();
    TTextEdit::SetValue(Accepts(text) ? QVariant(text) : QVariant());
}

bool TMaskEdit::Accepts(const QString &Text) const
{
    if (Text.isEmpty())
        return true;
    // A text over the limit is refused whole, not cut.
    if (FEdit->maxLength() < Text.size())
        return false;
    const QValidator *validator = FEdit->validator();
    if (!validator)
        return true;
    QString copy = Text;
    int position = 0;
    // A mere beginning of a match is refused too: with the mask "\d{4}", "19" is only
    // Intermediate.
    return validator->validate(copy, position) == QValidator::Acceptable;
}
