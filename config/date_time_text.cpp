/*
 * Turns a date-time number into text and back. Formatting decodes the number into a date and a
 * time of day. Parsing tries a bare number first, then one pattern whose captures are sorted into
 * year, month and day by the shape of the first number, adjusted for AM/PM and 24:00, and moved to
 * local time when a zone is given. Whatever fails a step ends in throwNotADateTime.
 */
#include "config/date_time_text.h"

#include "base/user_error.h"
#include "base/date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace {

[[noreturn]] void throwNotADateTime(const QString& text)
{
    throw UserError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

int expandYear(const QString& digits)
{
    const int year = digits.toInt();
    if (digits.size() > 2)
        return year;
    // The pivot is 30: "29" gives 2029 and "30" gives 1930.
    return year < 30 ? 2000 + year : 1900 + year;
}

}  // namespace

QString FormatDateTimeText(double value)
{
    const QDate date = DecodeDate(value);
    const QTime time = DecodeTimeOfDay(value);
    if (!date.isValid() || !time.isValid())
        throwNotADateTime(QString::number(value));
    const QString dateText = date.toString(u"yyyy-MM-dd");
    // Whole seconds only; a fraction would be cut by the text anyway.
    const QTime seconds(time.hour(), time.minute(), time.second());
    // The comparison comes after the fraction is dropped, so 00:00:00.400 counts as midnight and
    // is written as the date alone.
    if (seconds == QTime(0, 0))
        return dateText;
    return dateText + u' ' + seconds.toString(u"HH:mm:ss");
}

double ParseDateTimeText(const QString& text)
{
    // At most seven digits before the point, and no separators, so no date form can match here.
    static const QRegularExpression dayCount(QStringLiteral(R"(^\s*([+-]?\d{1,7}(?:\.\d+)?)\s*$)"));
    if (const QRegularExpressionMatch match = dayCount.match(text); match.hasMatch())
        return match.captured(1).toDouble();

    // The \2 demands the same separator twice: 3/15/98 matches, 3/15-98 does not. AM/PM and zone
    // sit inside the optional time group, so neither can follow a bare date.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,4})([/.\-])(\d{1,2})\2(\d{1,4}))"  // date
        R"((?:(?:\s+|T)(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,3}))?)?)"  // time
        R"((?:\s*([AaPp])\.?[Mm]\.?)?)"                          // AM / PM
        R"((?:\s*(Z|[+-]\d{2}(?::?\d{2})?))?)?\s*$)"));             // UTC or its offset
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        throwNotADateTime(text);

    const QString first = match.captured(1);
    const QChar separator = match.captured(2).at(0);
    const QString last = match.captured(4);
    const int middle = match.captured(3).toInt();
    int year = 0;
    int month = 0;
    int day = 0;
    if (first.size() == 4) {
        if (last.size() > 2)
            throwNotADateTime(text);
        year = first.toInt();
        month = middle;
        day = last.toInt();
    } else if (first.size() > 2) {
        throwNotADateTime(text);
    } else if (separator == u'.' || first.toInt() > 12) {
        // 15/03/1998 lands here because 15 is no month; 3/4/2001 falls through to month first.
        day = first.toInt();
        month = middle;
        year = expandYear(last);
    } else {
        month = first.toInt();
        day = middle;
        year = expandYear(last);
    }
    QDate date(year, month, day);
    if (!date.isValid())
        throwNotADateTime(text);

    QTime time(0, 0);
    if (match.hasCaptured(5)) {
        int hour = match.captured(5).toInt();
        const int minute = match.captured(6).toInt();
        const int second = match.hasCaptured(7) ? match.captured(7).toInt() : 0;
        // Padding on the right makes the digits a decimal fraction: ".5" becomes "500", not 5 ms.
        const int ms = match.hasCaptured(8) ? match.captured(8).leftJustified(3, u'0').toInt() : 0;
        if (match.hasCaptured(9)) {
            // "0:30 AM" is half past midnight too.
            if (hour > 12)
                throwNotADateTime(text);
            const bool pm = match.captured(9).compare(u"p", Qt::CaseInsensitive) == 0;
            // 12 AM becomes 0, 12 PM stays 12 and 7 PM becomes 19.
            hour = hour % 12 + (pm ? 12 : 0);
        }
        // The end of a day is the start of the next.
        if (hour == 24 && minute == 0 && second == 0 && ms == 0 && !match.hasCaptured(9)) {
            // QTime rejects hour 24, so 2023-12-31 24:00 has to become 2024-01-01 00:00 before the
            // time is built.
            date = date.addDays(1);
            hour = 0;
        }
        time = QTime(hour, minute, second, ms);
        if (!time.isValid())
            throwNotADateTime(text);
    }
    if (!match.hasCaptured(10))
        return EncodeDateTime(date, time);

    // A moment given in UTC or at an offset from it is shown on the local clock.
    const QString zone = match.captured(10);
    int offsetSeconds = 0;
    if (zone != u"Z") {
        const QString digits = zone.mid(1).remove(u':');
        // "+05:30" is cut to "0530" and gives (5 * 60 + 30) * 60 = 19800 seconds; with "+02" the
        // minutes part is empty and reads as 0.
        offsetSeconds = (digits.left(2).toInt() * 60 + digits.mid(2).toInt()) * 60;
        if (zone.startsWith(u'-'))
            offsetSeconds = -offsetSeconds;
    }
    if (std::abs(offsetSeconds) > 18 * 3600)
        throwNotADateTime(text);
    return ToDateTimeValue(QDateTime(date, time, QTimeZone(offsetSeconds)).toLocalTime());
}
