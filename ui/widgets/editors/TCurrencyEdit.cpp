#include "ui/widgets/editors/TCurrencyEdit.h"

#include <cmath>

#include <QLineEdit>
#include <QLocale>

namespace {

// A price is kept as a double, which holds every whole number of cents up to 2^53 exactly.
constexpr double ExactCentsLimit = 9007199254740992.0;

// The user's locale, with thousands separators even where the locale leaves them out.
QLocale AmountLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale;
}

// The user's locale without thousands separators, for the text being typed: a digit put in
// or taken out leaves no separator in a wrong place.
QLocale TypingLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString AmountText(const QLocale &Locale, double Amount)
{
    const QString text = Locale.toString(std::fabs(Amount), 'f', 2);
    // Amounts that round to zero show without brackets.
    return Amount < 0 && text != Locale.toString(0.0, 'f', 2) ? u'(' + text + u')' : text;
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
    if (!isNumber || !(std::fabs(amount) * 100 < ExactCentsLimit) || (negative && amount < 0))
        return {};
    return negative ? -amount : amount;
}

QString TCurrencyEdit::FormatValue(const QVariant &Value) const
{
    return AmountText(AmountLocale(), Value.toDouble());
}

QString TCurrencyEdit::FormatForTyping(const QVariant &Value) const
{
    return AmountText(TypingLocale(), Value.toDouble());
}
