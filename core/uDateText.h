#pragma once
// Date texts of found releases: a year alone ("2018") or a full date ("2018-05-17").
// Dates are read in the one format "yyyy-MM-dd" with "-" between the parts. Also the century
// of a year typed with two digits, and the one form in which a date is shown.

#include <QDateTime>
#include <QString>

// "N-01-01" for a whole number N, S unchanged when it is a date, else the empty text.
QString NormalizeDateText(const QString &S);

// 1 January of year N for a whole number N > 0, the date of a date text, else the zero
// date, which is a null QDateTime. Dates are midnight UTC; read them with date().
// A year above 9999 cannot be encoded: throws std::runtime_error.
QDateTime DateTextToDateTime(const QString &S);

// The year of NormalizeDateText(S); 0 when there is none.
int YearOfDateText(const QString &S);

// The year ending in the two digits TwoDigitYear (0 to 99) that lies at most 20 years after
// ThisYear and less than 80 before it: in 2026 "46" is 2046 and "47" 1947.
int NearTwoDigitYear(int TwoDigitYear, int ThisYear);

// A date as it is shown wherever one is shown (date boxes, views, details, exports, printing,
// the debug log): the locale's short date form with the year in four digits, so that no year
// loses its century ("17.12.2026" under de_DE, "12/17/2026" under en_US, "17 Dec 2026" under
// C). Empty for an invalid date.
QString DateDisplayText(const QDate &Date);
