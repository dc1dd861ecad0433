/*
 * Parses the texts through two strict readers, WholeNumber for a lone year and DateOfText for a
 * full date, and the public readers try them in that order. Text that fits neither reader ends as
 * an empty or zero result instead of an error. The two-digit year and display helpers at the end
 * work on their own.
 */
#include "core/uDateText.h"

#include "core/uFormat.h"

#include <optional>
#include <stdexcept>

#include <QLocale>
#include <QStringList>

namespace {

constexpr int MaxYear = 9999;
// How far ahead a two-digit year may lie.
constexpr int TwoDigitYearsAhead = 20;

bool IsDigits(const QString &Text, int MinLength, int MaxLength)
{
    if (Text.size() < MinLength || Text.size() > MaxLength)
        return false;
    for (const QChar c : Text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A whole 32-bit number: leading blanks, an optional sign, digits and nothing after them.
std::optional<int> WholeNumber(const QString &S)
{
    qsizetype start = 0;
    while (start < S.size() && S.at(start) == u' ')
        ++start;
    const QString text = S.mid(start);
    const QString digits = (text.startsWith(u'+') || text.startsWith(u'-')) ? text.mid(1) : text;
    // The upper limit is the length itself, so only the character check and the minimum of one
    // digit count: "+" alone fails.
    if (!IsDigits(digits, 1, int(digits.size())))
        return std::nullopt;
    bool ok = false;
    // IsDigits sets no limit on the value, so toInt decides: "3000000000" does not fit an int and
    // yields nothing.
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A date in the format yyyy-MM-dd: 1 to 4 year digits, 1 or 2 digits for month and day.
std::optional<QDate> DateOfText(const QString &S)
{
    // A leading minus makes an empty first part and so a fourth one, which the count rejects.
    const QStringList parts = S.trimmed().split(u'-');
    if (parts.size() != 3 || !IsDigits(parts[0], 1, 4) || !IsDigits(parts[1], 1, 2) || !IsDigits(parts[2], 1, 2))
        return std::nullopt;
    const QDate date(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    if (!date.isValid() || date.year() < 1)
        return std::nullopt;
    return date;
}

QDateTime StartOfDay(const QDate &Date)
{
    return QDateTime(Date, QTime(0, 0), Qt::UTC);
}

} // namespace

QString NormalizeDateText(const QString &S)
{
    if (const auto year = WholeNumber(S))
        return FormatArgs(QStringLiteral("%d-01-01"), *year);
    if (DateOfText(S))
        return S;
    return {};
}

QDateTime DateTextToDateTime(const QString &S)
{
    if (const auto year = WholeNumber(S)) {
        if (*year <= 0)
            return {};
        if (*year > MaxYear)
            throw std::runtime_error("Invalid argument to date encode");
        return StartOfDay(QDate(*year, 1, 1));
    }
    if (const auto date = DateOfText(S))
        return StartOfDay(*date);
    return {};
}

int YearOfDateText(const QString &S)
{
    const QString normalized = NormalizeDateText(S);
    if (normalized.trimmed().isEmpty())
        return 0;
    // The text is parsed again because a normalized year need not be a date: "0" becomes "0-01-01"
    // and "12018" becomes "12018-01-01", and both give 0.
    const auto date = DateOfText(normalized);
    return date ? date->year() : 0;
}

int NearTwoDigitYear(int TwoDigitYear, int ThisYear)
{
    const int latest = ThisYear + TwoDigitYearsAhead;
    // Counts the years back from the latest allowed one: in 2026 latest is 2046, so 47 gives 1999
    // % 100 = 99 and 2046 - 99 = 1947. Adding 100 keeps the remainder from being negative.
    const int back = ((latest - TwoDigitYear) % 100 + 100) % 100;
    return latest - back;
}

QString DateDisplayText(const QDate &Date)
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // The check comes first because replacing "yy" inside "yyyy" would double it to eight letters.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return QLocale().toString(Date, format);
}
