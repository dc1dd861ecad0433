/*
 * Computes price figures per currency in SQL and formats them, and lengths in days, as text. The
 * price path has two steps: the query gives one entry per currency, then the text step joins the
 * chosen figure of each entry. The length path is independent of the database and works on text
 * alone.
 */
#include "core/uStatsTotals.h"

#include <cmath>

#include <QLocale>
#include <QTime>

#include "core/db/TDataSet.h"
#include "core/uFormat.h"
#include "core/uZRStrings.h"

namespace {

// The default symbol is put in by the inner select, so grouping already sees it: with "$" as
// default, 10 without a currency and 5 in "$" form one row, total 15 and average 7.5.
const QString PricesSql = QStringLiteral(
    "SELECT Currency, round(SUM(Price), 2) AS Total, round(AVG(Price), 2) AS Average FROM"
    " (SELECT CASE WHEN Currency IS NULL OR Currency = '' THEN :DefaultSymbol ELSE Currency END AS Currency,"
    " Price FROM Releases WHERE Price IS NOT NULL)"
    " GROUP BY Currency ORDER BY Currency");

// Fifteen significant digits hide binary rounding noise and drop trailing zeros: 12.50 shows as
// "12.5".
QString FigureText(double Value)
{
    return QString::number(Value, 'g', 15);
}

bool ReadDays(const QString &Text, double &Days)
{
    bool ok = false;
    Days = QLocale::c().toDouble(Text.trimmed(), &ok);
    // The comma is read as a decimal point only after the text has failed as it stands.
    if (!ok)
        Days = QLocale::c().toDouble(QString(Text.trimmed()).replace(u',', u'.'), &ok);
    return ok && std::isfinite(Days);
}

} // namespace

QList<TCurrencyPrice> PricesByCurrency(TSQLiteConnection &Connection, const QString &DefaultSymbol)
{
    TDataSet query;
    query.SetConnection(&Connection);
    query.SetReadOnly(true);
    query.SetSQL(PricesSql);
    query.SetParamValue(QStringLiteral("DefaultSymbol"), DefaultSymbol);
    query.Open();
    QList<TCurrencyPrice> prices;
    for (query.First(); !query.Eof(); query.Next()) {
        prices.append({query.FieldByName(QStringLiteral("Currency"))->AsString(),
                       query.FieldByName(QStringLiteral("Total"))->AsFloat(),
                       query.FieldByName(QStringLiteral("Average"))->AsFloat()});
    }
    return prices;
}

QString StatsPriceText(const QList<TCurrencyPrice> &Prices, TPriceFigure Figure, const QString &DefaultSymbol)
{
    if (Prices.isEmpty())
        return DefaultSymbol;
    QStringList parts;
    for (const TCurrencyPrice &price : Prices)
        parts.append(price.Currency + FigureText(Figure == TPriceFigure::Total ? price.Total : price.Average));
    return parts.join(QStringLiteral("; "));
}

QString StatsLengthText(const QString &ValueText)
{
    if (ValueText.isEmpty())
        return ValueText;
    double days = 0;
    if (!ReadDays(ValueText, days))
        return ValueText;
    const double distance = std::fabs(days);
    const double wholeDays = std::floor(distance);
    // Rounded to the millisecond first, so 0.5 days is exactly 12:00:00 and not 11:59:59.
    const qint64 msecs = std::min<qint64>(std::llround((distance - wholeDays) * 86400000.0), 86399999);
    // The cap keeps a fraction that rounds up to 24 hours within QTime's valid range. 1.25 days
    // leaves 21600000 ms, shown as 06:00:00.
    const QString timeText = QTime::fromMSecsSinceStartOfDay(int(msecs)).toString(QStringLiteral("hh:mm:ss"));
    if (wholeDays < 1)
        return timeText;
    return FormatArgs(Translate(QStringLiteral("cSDaysFmt")), qint64(wholeDays), timeText);
}
