/*
 * Turns a time of day into the locale's long text without a zone name, and pads such a text for
 * the LED clock's caption.
 */
#include "timekeeping/time_to_str.h"

#include <algorithm>

// The time-zone tokens are the runs of 't' outside quoted literals.
QString TimeFormatWithoutZone(const QString& format)
{
    QString result;
    result.reserve(format.size());
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            // A doubled quote inside a literal flips this twice, leaving the state as it was.
            quoted = !quoted;
            result += c;
        } else if (!quoted && c == u't') {
            // "h:mm t AP" becomes "h:mm AP": the blank before the zone goes, the one after it
            // stays.
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            while (i + 1 < format.size() && format.at(i + 1) == u't')
                ++i;
        } else {
            result += c;
        }
    }
    return result.trimmed();
}

QString FormatTimeOfDay(QTime time, const QString& format, const QLocale& locale)
{
    return locale.toString(time, TimeFormatWithoutZone(format));
}

QString TimeToStr(QTime time, const QLocale& locale)
{
    return FormatTimeOfDay(time, locale.timeFormat(QLocale::LongFormat), locale);
}

void ClockCaption(QStringView timeText, QString& caption)
{
    const bool secondIsDigit = timeText.size() >= 2 && timeText.at(1) >= u'0' && timeText.at(1) <= u'9';
    const qsizetype lead = secondIsDigit ? 0 : 1;
    // The text must not view caption's own buffer, which changes before the copy.
    caption.resize(timeText.size() + lead);
    QChar* out = caption.data();
    if (lead)
        out[0] = u' ';
    std::copy(timeText.begin(), timeText.end(), out + lead);
}
