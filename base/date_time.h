#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The date-time value: days since 1899-12-30 00:00 local time, the fraction being the
// time of day (0.5 = noon, 0.0005 = 43.2 seconds). Before the epoch the whole part
// counts back while the fraction still runs forward through the day, so -1.25 is
// 1899-12-29 06:00. It holds the wall clock, not an instant: date and time of day are
// converted separately, and a day of a daylight-saving change is still 1.0 long.

inline const QDate DateTimeEpoch{1899, 12, 30};

double EncodeDateTime(QDate date, QTime timeOfDay);

// The calendar day of a value; invalid for NaN, infinities and values beyond QDate.
QDate DecodeDate(double value);

// The time of day of a value, rounded to the millisecond; a fraction that rounds up to
// a whole day gives 00:00 (DecodeDate then gives the next day).
QTime DecodeTimeOfDay(double value);

// Local wall-clock conversions.
double ToDateTimeValue(const QDateTime& moment);
QDateTime ToQDateTime(double value);
