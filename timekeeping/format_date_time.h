#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The separators that ':' and '/' in a pattern stand for. Nubo writes every date and time
// with these, whatever the locale, so the LED read-outs (whose alphabet has ':' and '/')
// and the tray tip always look alike.
inline constexpr QChar TimeSeparator = u':';
inline constexpr QChar DateSeparator = u'/';

// Formats `moment` by a classic date-time pattern. Tokens (letters in either case):
//   h, hh      hour without / with leading zero; 12-hour clock when the pattern has am/pm
//   n, nn      minute; m, mm right after an h token also mean the minute
//   s, ss      second
//   d, dd      day of the month; ddd, dddd the locale's short / long day name
//   m, mm      month number; mmm, mmmm the locale's short / long month name
//   am/pm      "am" before noon, "pm" from noon on, in the letter case written;
//   a/p        likewise "a" / "p"
//   :  /       TimeSeparator, DateSeparator
//   "..." '...' literal text
// Every other character is copied as it is.
QString FormatDateTime(const QString& pattern, const QDateTime& moment, const QLocale& locale);
