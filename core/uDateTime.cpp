/*
 * Converts by splitting a value into whole days from BaseDate and a fraction of a day, each way
 * the reverse of the other.
 */
#include "core/uDateTime.h"

#include <cmath>

namespace {

constexpr qint64 MSecsPerDay = 86400000;
constexpr double MaxDays = 2958466.0; // 1 January 10000

QDate BaseDate()
{
    return QDate(1899, 12, 30);
}

} // namespace

double DateTimeToDouble(const QDateTime &Value)
{
    if (!Value.isValid())
        return 0;
    const qint64 days = BaseDate().daysTo(Value.date());
    const double fraction = double(Value.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
    // Before the base day the fraction is subtracted: 29 December 1899 06:00 has days -1 and
    // fraction 0.25, giving -1.25.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime DoubleToDateTime(double Value)
{
    if (!std::isfinite(Value) || std::fabs(Value) >= MaxDays)
        return {};
    double wholeDays = std::trunc(Value);
    qint64 msecs = std::llround(std::fabs(Value - wholeDays) * double(MSecsPerDay));
    // Rounding can reach 86400000, a full day, which QTime cannot hold.
    if (msecs >= MSecsPerDay) {
        msecs -= MSecsPerDay;
        wholeDays += Value < 0 ? -1 : 1;
    }
    return QDateTime(BaseDate().addDays(qint64(wholeDays)), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}
