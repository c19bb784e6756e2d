#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTime>

// The time of day in the locale's long time format (QLocale::LongFormat). A time-zone
// name in that format is left out: the clock that shows this text has no cells for it.
QString TimeToStr(QTime time, const QLocale& locale);

// The same for an explicit Qt time format (h, hh, H, HH, m, mm, s, ss, AP, ap, 'literal').
QString FormatTimeOfDay(QTime time, const QString& format, const QLocale& locale);

// A Qt time format without its time-zone tokens and the blanks that set them apart.
QString TimeFormatWithoutZone(const QString& format);

// The LED clock's caption for a formatted time: a space in front when the second character
// is not a digit, so a one-digit hour stands right-aligned in the two-cell hour field
// ("9:05:03 AM" -> " 9:05:03 AM", "09:05:03" unchanged). Written over `caption`, in its
// own buffer when that is not shared and has room.
void ClockCaption(QStringView timeText, QString& caption);
