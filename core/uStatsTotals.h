#pragma once
// Texts of the statistics totals: prices per currency and lengths in days.

#include <QList>
#include <QString>

class TSQLiteConnection;

// Prices of one currency text; releases without a price are left out.
struct TCurrencyPrice
{
    QString Currency;
    double Total = 0;
    double Average = 0;
};

// Prices summed and averaged (two decimals) per currency text, ordered by that text. A release
// whose currency is empty or NULL counts under DefaultSymbol, so prices of different currencies
// are never added together.
QList<TCurrencyPrice> PricesByCurrency(TSQLiteConnection &Connection, const QString &DefaultSymbol);

enum class TPriceFigure { Total, Average };

// Each currency followed directly by its figure, "; " between currencies; DefaultSymbol alone
// when there is no price at all.
QString StatsPriceText(const QList<TCurrencyPrice> &Prices, TPriceFigure Figure, const QString &DefaultSymbol);

// A length in days (text with "." or "," as decimal separator) as "hh:nn:ss", or through
// "cSDaysFmt" (whole days, time text) from one day on. Empty stays empty; a text that is no
// number is shown as it is.
QString StatsLengthText(const QString &ValueText);
