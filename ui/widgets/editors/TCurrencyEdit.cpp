#include "ui/widgets/editors/TCurrencyEdit.h"

#include <cmath>

#include <QLineEdit>
#include <QLocale>

namespace {

// The user's locale, with thousands separators even where the locale leaves them out.
QLocale AmountLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale;
}

} // namespace

TCurrencyEdit::TCurrencyEdit(QWidget *Parent) : TFormattedEdit(Parent)
{
    LineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QVariant TCurrencyEdit::Parse(const QString &Text) const
{
    QString text = Text;
    bool negative = false;
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    bool isNumber = false;
    const double amount = AmountLocale().toDouble(text, &isNumber);
    if (!isNumber || !std::isfinite(amount) || (negative && amount < 0))
        return {};
    return negative ? -amount : amount;
}

QString TCurrencyEdit::FormatValue(const QVariant &Value) const
{
    const double amount = Value.toDouble();
    const QString text = AmountLocale().toString(std::fabs(amount), 'f', 2);
    // Amounts that round to zero show without brackets.
    return amount < 0 && text != AmountLocale().toString(0.0, 'f', 2) ? u'(' + text + u')' : text;
}
