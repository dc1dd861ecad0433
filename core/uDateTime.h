#pragma once
// Dates and times as the stored double: days since 30 December 1899 (local time), the
// fraction being the time of day. Before that day the whole part counts back and the
// fraction still counts forward from midnight in absolute value (-1.25 is 29 Dec 1899 06:00).

#include <QDateTime>

// 0 for an invalid date-time.
double DateTimeToDouble(const QDateTime &Value);
// Invalid when Value is not finite or out of the supported range; rounded to milliseconds.
QDateTime DoubleToDateTime(double Value);
