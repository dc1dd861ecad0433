/*
 * Expands a format string in one left-to-right scan. Literal characters are copied; a placeholder
 * is parsed into a TSpec, then FormatOne has its argument rendered by the integer, float or text
 * rules and pads the result last. Arguments are taken strictly in order, and "%%" takes none.
 */
#include "core/uFormat.h"

#include <QLocale>

namespace {

// -1 means "not given", which differs from 0: "%f" shows two decimals, "%.0f" none.
struct TSpec
{
    bool LeftAlign = false;
    int Width = -1;
    int Precision = -1;
    QChar Kind;
};

QString FormatInteger(const QVariant &Value, const TSpec &Spec)
{
    QString digits;
    bool negative = false;
    if (Spec.Kind == 'x') {
        digits = QString::number(Value.toULongLong(), 16).toUpper();
    } else if (Spec.Kind == 'u') {
        digits = QString::number(Value.toULongLong());
    } else {
        const qlonglong number = Value.toLongLong();
        negative = number < 0;
        digits = QString::number(negative ? -number : number);
    }
    // Precision counts digits without the sign, so "%.3d" turns -5 into "-005".
    if (Spec.Precision > digits.size())
        digits = QString(Spec.Precision - digits.size(), '0') + digits;
    return negative ? "-" + digits : digits;
}

QString FormatFloat(const QVariant &Value, const TSpec &Spec)
{
    const double number = Value.toDouble();
    const QLocale c = QLocale::c();
    if (Spec.Kind == 'n') {
        // The C locale leaves out group separators by default; resetting its options brings them
        // back, so 1234.5 gives "1,234.50".
        QLocale grouped = c;
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        return grouped.toString(number, 'f', Spec.Precision < 0 ? 2 : Spec.Precision);
    }
    // Precision counts significant digits here, while Qt counts those after the point, hence the
    // minus one: "%.3e" of 1234.5 gives "1.23E+03".
    if (Spec.Kind == 'e')
        return QString::number(number, 'E', Spec.Precision < 0 ? 14 : Spec.Precision - 1);
    if (Spec.Kind == 'g')
        return QString::number(number, 'g', Spec.Precision < 0 ? 15 : Spec.Precision);
    return QString::number(number, 'f', Spec.Precision < 0 ? 2 : Spec.Precision);
}

QString FormatOne(const QVariant &Value, const TSpec &Spec)
{
    QString text;
    switch (Spec.Kind.unicode()) {
    case 'd': case 'u': case 'x':
        text = FormatInteger(Value, Spec);
        break;
    case 'f': case 'n': case 'e': case 'g':
        text = FormatFloat(Value, Spec);
        break;
    case 'p':
        text = QString::number(Value.toULongLong(), 16).toUpper().rightJustified(16, '0');
        break;
    default:
        text = Value.toString();
        // For text the precision is a maximum length: "%.3s" of "abcdef" gives "abc".
        if (Spec.Precision >= 0)
            text.truncate(Spec.Precision);
    }
    // Width is a minimum and never cuts. It applies after the precision, so "%5.2d" of 7 gives
    // three blanks and "07".
    if (Spec.Width > text.size())
        text = Spec.LeftAlign ? text.leftJustified(Spec.Width) : text.rightJustified(Spec.Width);
    return text;
}

// Leaves Pos on the first character that is no digit; -1 when there was no digit at all.
int ReadNumber(const QString &Fmt, qsizetype &Pos)
{
    int number = -1;
    while (Pos < Fmt.size() && Fmt[Pos].isDigit()) {
        number = (number < 0 ? 0 : number * 10) + Fmt[Pos].digitValue();
        ++Pos;
    }
    return number;
}

} // namespace

QString Format(const QString &Fmt, const QVariantList &Args)
{
    QString result;
    result.reserve(Fmt.size() + 16);
    qsizetype argIndex = 0;
    for (qsizetype pos = 0; pos < Fmt.size(); ++pos) {
        const QChar ch = Fmt[pos];
        // A percent sign as the very last character is ordinary text.
        if (ch != '%' || pos + 1 >= Fmt.size()) {
            result += ch;
            continue;
        }
        ++pos;
        if (Fmt[pos] == '%') {
            result += '%';
            continue;
        }
        TSpec spec;
        if (Fmt[pos] == '-') {
            spec.LeftAlign = true;
            ++pos;
        }
        spec.Width = ReadNumber(Fmt, pos);
        if (pos < Fmt.size() && Fmt[pos] == '.') {
            ++pos;
            // A dot without digits means precision 0, not the default.
            spec.Precision = qMax(0, ReadNumber(Fmt, pos));
        }
        // The text ended before the kind letter, as in "%5": the unfinished placeholder is
        // dropped.
        if (pos >= Fmt.size())
            break;
        spec.Kind = Fmt[pos].toLower();
        if (argIndex < Args.size())
            result += FormatOne(Args[argIndex++], spec);
    }
    return result;
}
