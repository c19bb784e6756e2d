#include "timekeeping/format_date_time.h"

namespace {

// Length of the am/pm or a/p marker starting at `at`, or 0 when there is none.
qsizetype meridiemLength(const QString& pattern, qsizetype at)
{
    const QStringView rest = QStringView(pattern).mid(at);
    if (rest.startsWith(u"am/pm", Qt::CaseInsensitive))
        return 5;
    if (rest.startsWith(u"a/p", Qt::CaseInsensitive))
        return 3;
    return 0;
}

// Whether the pattern asks for the 12-hour clock: an am/pm marker outside quoted text.
bool usesTwelveHourClock(const QString& pattern)
{
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (meridiemLength(pattern, i) > 0) {
            return true;
        }
    }
    return false;
}

qsizetype runLength(const QString& pattern, qsizetype at)
{
    const QChar letter = pattern[at].toLower();
    qsizetype end = at;
    while (end < pattern.size() && pattern[end].toLower() == letter)
        ++end;
    return end - at;
}

QString number(int value, qsizetype digits)
{
    return QString::number(value).rightJustified(digits >= 2 ? 2 : 1, u'0');
}

} // namespace

QString FormatDateTime(const QString& pattern, const QDateTime& moment, const QLocale& locale)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    const bool twelveHour = usesTwelveHourClock(pattern);

    QString out;
    // Letters only: so that the minute in "hh:mm" is recognised across the separator.
    QChar lastLetter;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar letter = c.toLower();

        if (c == u'"' || c == u'\'') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            out += QStringView(pattern).mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (const qsizetype length = meridiemLength(pattern, i)) {
            // The marker keeps the letter case of whichever half applies: "AM/pm" gives "AM" or "pm".
            const bool afternoon = time.hour() >= 12;
            const qsizetype half = (length - 1) / 2;
            out += pattern.mid(afternoon ? i + half + 1 : i, half);
            lastLetter = u'a';
            i += length;
            continue;
        }
        if (c == u':') {
            out += TimeSeparator;
            ++i;
            continue;
        }
        if (c == u'/') {
            out += DateSeparator;
            ++i;
            continue;
        }

        const qsizetype run = runLength(pattern, i);
        switch (letter.unicode()) {
        case u'h': {
            const int hour = twelveHour ? (time.hour() + 11) % 12 + 1 : time.hour();
            out += number(hour, qMin<qsizetype>(run, 2));
            i += qMin<qsizetype>(run, 2);
            break;
        }
        case u'n':
            out += number(time.minute(), qMin<qsizetype>(run, 2));
            i += qMin<qsizetype>(run, 2);
            break;
        case u's':
            out += number(time.second(), qMin<qsizetype>(run, 2));
            i += qMin<qsizetype>(run, 2);
            break;
        case u'd': {
            const qsizetype used = qMin<qsizetype>(run, 4);
            if (used <= 2)
                out += number(date.day(), used);
            else
                out += locale.dayName(date.dayOfWeek(), used == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            i += used;
            break;
        }
        case u'm': {
            const qsizetype used = qMin<qsizetype>(run, 4);
            if (used <= 2 && lastLetter == u'h')
                out += number(time.minute(), used);
            else if (used <= 2)
                out += number(date.month(), used);
            else
                out += locale.monthName(date.month(), used == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            i += used;
            break;
        }
        default:
            out += c;
            ++i;
            break;
        }
        if (c.isLetter())
            lastLetter = letter;
    }
    return out;
}
