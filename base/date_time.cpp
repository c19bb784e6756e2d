/*
 * Converts between Qt dates and a day count whose whole part and fraction are handled separately.
 * Both decoders round to milliseconds alike, so their results fit together.
 */
#include "base/date_time.h"

#include <cmath>

namespace {

constexpr qint64 MillisecondsPerDay = 24LL * 60 * 60 * 1000;

}  // namespace

double EncodeDateTime(QDate date, QTime timeOfDay)
{
    const double days = double(DateTimeEpoch.daysTo(date));
    const double fraction = double(timeOfDay.msecsSinceStartOfDay()) / double(MillisecondsPerDay);
    // Two days before the epoch at 18:00 is -2 - 0.75 = -2.75.
    return days >= 0 ? days + fraction : days - fraction;
}

QDate DecodeDate(double value)
{
    // Keeps the casts to qint64 below in range.
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
        return {};
    const double whole = std::trunc(value);
    const qint64 ms = std::llround(std::fabs(value - whole) * double(MillisecondsPerDay));
    // A fraction that rounds to 86400000 ms belongs to the next day.
    return DateTimeEpoch.addDays(qint64(whole) + (ms >= MillisecondsPerDay ? 1 : 0));
}

QTime DecodeTimeOfDay(double value)
{
    if (!std::isfinite(value))
        return {};
    const qint64 ms = std::llround(std::fabs(value - std::trunc(value)) * double(MillisecondsPerDay));
    // The remainder turns that same 86400000 into 00:00.
    return QTime::fromMSecsSinceStartOfDay(int(ms % MillisecondsPerDay));
}

double ToDateTimeValue(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    return EncodeDateTime(local.date(), local.time());
}

QDateTime ToQDateTime(double value)
{
    return QDateTime(DecodeDate(value), DecodeTimeOfDay(value), Qt::LocalTime);
}
