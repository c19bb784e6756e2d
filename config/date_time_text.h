#pragma once

#include <QString>

// The text form of a date-time value in NUBO.INI.
//
// Written as "yyyy-MM-dd HH:mm:ss", or "yyyy-MM-dd" alone at exactly midnight: a short
// date, one blank and the long time, but one that every locale reads back the same.
// "3/4/2001" means March in one locale and April in another, and "AM"/"PM" are
// translated; a file moved between users or edited by hand must not move its alarms.
QString FormatDateTimeText(double value);

// Reads what FormatDateTimeText writes and the forms older files carry, with or
// without a time part (a missing time is midnight):
//   ISO 8601      1998-03-15 19:30:00, 1998-03-15T19:30, 1998-03-15
//   slashes       3/15/98 7:30:00 AM, 3/15/1998 19:30:00 (month first; day first when
//                 the first number cannot be a month, as in 15/03/1998)
//   dots          15.03.1998 07:30:00 (day first)
//   year first    1998/03/15 19:30:00
//   a day count   45000, 45000.75 (the value itself)
// Seconds are optional; "AM"/"PM" take a 12-hour clock ("0:00 AM" is midnight too);
// 24:00:00 is midnight at the end of the day. A time with "Z" or an offset such as
// "+02:00" is that moment on the local clock. A two-digit year 00-29 is 2000-2029,
// 30-99 is 1930-1999. Anything else (a day that does not exist, as 2023-02-29) throws
// UserError("'<text>' is not a valid date and time").
double ParseDateTimeText(const QString& text);
