/*
 * Turns moments into display text. FormatDateTime walks a pattern from left to right, one token
 * per pass, carrying the last letter seen to tell minutes from months. LongTimeText splits a
 * locale's long time format into pieces once, then copies ready-made strings for each time, or
 * calls TimeToStr when the format has a letter it cannot split. LocalTimeOfDay turns an instant
 * into a time of day with a cached UTC offset. Both classes refresh their caches inside the call,
 * so nothing has to be prepared beforehand.
 */
#include "timekeeping/format_date_time.h"

#include "base/overwrite_text.h"
#include "timekeeping/time_to_str.h"

#include <algorithm>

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
    // Null outside quotes, otherwise the character that opened the literal, so the other kind of
    // quote inside it is plain text. An unclosed quote hides the rest of the pattern, as it does
    // in FormatDateTime.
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

// `at` must lie inside the pattern. The result is at least 1, and case is ignored: "hH" is a run
// of 2.
qsizetype runLength(const QString& pattern, qsizetype at)
{
    const QChar letter = pattern[at].toLower();
    qsizetype end = at;
    while (end < pattern.size() && pattern[end].toLower() == letter)
        ++end;
    return end - at;
}

// Pads but never cuts: 5 with two digits gives "05", 12 with one digit stays "12".
QString number(int value, qsizetype digits)
{
    return QString::number(value).rightJustified(digits >= 2 ? 2 : 1, u'0');
}

} // namespace

QString FormatDateTime(const QString& pattern, const QDateTime& moment, const QLocale& locale)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Settled before the walk, because the marker usually comes after the hour it affects, as in
    // "hh:mmam/pm".
    const bool twelveHour = usesTwelveHourClock(pattern);

    QString out;
    // Letters only: so that the minute in "hh:mm" is recognised across the separator.
    QChar lastLetter;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar letter = c.toLower();

        if (c == u'"' || c == u'\'') {
            // Without a closing quote the literal runs to the end, and `i` lands one past the
            // size, which ends the loop. lastLetter is left alone, so a literal between h and m
            // does not turn the minute into a month.
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            out += QStringView(pattern).mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (const qsizetype length = meridiemLength(pattern, i)) {
            // The marker keeps the letter case of whichever half applies: "AM/pm" gives "AM" or "pm".
            const bool afternoon = time.hour() >= 12;
            // Length 5 gives halves of 2 letters, length 3 halves of 1; the afternoon half starts
            // one past the slash.
            const qsizetype half = (length - 1) / 2;
            out += pattern.mid(afternoon ? i + half + 1 : i, half);
            // An m after the marker is no longer next to an hour, so it means the month.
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
            // On the 12-hour clock 0 and 12 both give 12, and 13 gives 1.
            const int hour = twelveHour ? (time.hour() + 11) % 12 + 1 : time.hour();
            out += number(hour, qMin<qsizetype>(run, 2));
            // A longer run is used up in portions of two: "hhh" at 9 o'clock gives "09" and then
            // "9".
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
            // Only the letter directly before counts: in "h:m m" the first m is the minute, and
            // since lastLetter is then m, the second is the month.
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

QString TipDateTime(const QDateTime& moment)
{
    return FormatDateTime(QStringLiteral("hh:mmam/pm ddd, mmm d"), moment, QLocale::c());
}

namespace {

constexpr qint64 MsPerMinute = 60 * 1000;
constexpr qint64 MsPerDay = 24 * 60 * MsPerMinute;

// Rounds down where C++ division rounds toward zero: -1 by 60000 gives -1, not 0. The divisor must
// be positive.
qint64 floorDiv(qint64 value, qint64 divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// A quoted literal of a Qt format starting at `at`, as QLocale reads it: '' is a quote,
// inside a literal too; an unclosed literal runs to the end. Moves `at` past it.
QString readQuoted(const QString& format, qsizetype& at)
{
    ++at;
    if (at == format.size())
        return {};
    // Outside a literal, two quotes in a row are one quote character, so this is not an empty
    // literal.
    if (format[at] == u'\'') {
        ++at;
        return QStringLiteral("'");
    }
    QString text;
    while (at < format.size()) {
        if (format[at] == u'\'') {
            // A doubled quote stays inside the literal: 'o''clock' reads as o'clock.
            if (at + 1 < format.size() && format[at + 1] == u'\'') {
                text += u'\'';
                at += 2;
                continue;
            }
            break;
        }
        text += format[at++];
    }
    if (at < format.size())
        ++at;
    return text;
}

// Any a or A outside quotes counts. readQuoted is called here only to move `i` past the literal.
bool hasMeridiem(const QString& format)
{
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] == u'\'') {
            readQuoted(format, i);
            continue;
        }
        if (format[i].toLower() == u'a')
            return true;
        ++i;
    }
    return false;
}

} // namespace

void LongTimeText::prepare(const QLocale& locale)
{
    // Recorded before the format is split, so a format that ends up handed on is not examined
    // again at every call.
    m_locale = locale;
    m_prepared = true;
    m_handedOn = false;
    m_pieces.clear();
    // Minutes cover 0..59, so these figures serve for hours and seconds too.
    for (int value = 0; value < 60; ++value) {
        m_numbers[0][value] = locale.toString(QTime(0, value), QStringLiteral("m"));
        m_numbers[1][value] = locale.toString(QTime(0, value), QStringLiteral("mm"));
    }
    const QString format = TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat));
    const bool twelveHour = hasMeridiem(format);
    const auto addText = [this](const QString& text) {
        if (!m_pieces.empty() && m_pieces.back().kind == Piece::Text)
            m_pieces.back().text += text;
        else
            m_pieces.push_back({Piece::Text, false, text, {}});
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            addText(readQuoted(format, i));
            continue;
        }
        // Letters beyond ASCII are not format letters here and are copied as text.
        if (!c.isLetter() || c.unicode() > 0x7f) {
            addText(QString(c));
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        const bool two = run >= 2;
        const qsizetype used = two ? 2 : 1;
        switch (c.unicode()) {
        case u'h':
            m_pieces.push_back({twelveHour ? Piece::Hour12 : Piece::Hour24, two, {}, {}});
            break;
        case u'H':
            m_pieces.push_back({Piece::Hour24, two, {}, {}});
            break;
        case u'm':
            m_pieces.push_back({Piece::Minute, two, {}, {}});
            break;
        case u's':
            m_pieces.push_back({Piece::Second, two, {}, {}});
            break;
        case u'a':
        case u'A': {
            // The token is either one letter or two, and keeps its case when the locale renders
            // it. Midnight and noon stand for the two halves of the day.
            const qsizetype length = i + 1 < format.size() && format[i + 1].toLower() == u'p' ? 2 : 1;
            const QString token = format.mid(i, length);
            m_pieces.push_back({Piece::Meridiem, false, locale.toString(QTime(0, 0), token),
                                locale.toString(QTime(12, 0), token)});
            i += length;
            continue;
        }
        default:
            // Leaves the pieces half built and m_maxLength out of date; format() must therefore
            // test m_handedOn before it uses either.
            m_handedOn = true;
            return;
        }
        i += used;
    }
    // An upper bound for any time, as format() writes through a bare pointer. With plain digits
    // and AM/PM, "h:mm:ss AP" gives 2+1+2+1+2+1+2 = 11, though "1:05:09 PM" needs only 10.
    m_maxLength = 0;
    for (const Piece& piece : m_pieces) {
        qsizetype longest = std::max(piece.text.size(), piece.afternoon.size());
        if (piece.kind != Piece::Text && piece.kind != Piece::Meridiem) {
            for (const QString& number : m_numbers[piece.twoDigits ? 1 : 0])
                longest = std::max(longest, number.size());
        }
        m_maxLength += longest;
    }
}

// The view points into m_pieces or m_numbers and holds until the next prepare().
QStringView LongTimeText::textOf(const Piece& piece, int hour, int minute, int second) const
{
    const QString* numbers = m_numbers[piece.twoDigits ? 1 : 0];
    switch (piece.kind) {
    case Piece::Text: return piece.text;
    case Piece::Hour12: return numbers[(hour + 11) % 12 + 1];
    case Piece::Hour24: return numbers[hour];
    case Piece::Minute: return numbers[minute];
    case Piece::Second: return numbers[second];
    case Piece::Meridiem: return hour < 12 ? piece.text : piece.afternoon;
    }
    return {};
}

void LongTimeText::format(QTime time, const QLocale& locale, QString& text)
{
    // Comparing locales alone is not enough: the first one asked for may equal the default
    // m_locale while no pieces exist yet.
    if (!m_prepared || locale != m_locale)
        prepare(locale);
    if (m_handedOn) {
        OverwriteText(text, TimeToStr(time, locale));
        return;
    }
    // An invalid time counts as 0 here and is written as midnight.
    const int ms = time.msecsSinceStartOfDay();
    const int hour = ms / 3600000;
    const int minute = ms / 60000 % 60;
    const int second = ms / 1000 % 60;
    // Grown to the bound first, then cut to what was written. The pointer is taken after the
    // resize, which may move the buffer.
    text.resize(m_maxLength);
    QChar* const start = text.data();
    QChar* out = start;
    for (const Piece& piece : m_pieces) {
        const QStringView part = textOf(piece, hour, minute, second);
        out = std::copy(part.begin(), part.end(), out);
    }
    text.resize(out - start);
}

QTime LocalTimeOfDay::at(qint64 msecsSinceEpoch)
{
    const qint64 minute = floorDiv(msecsSinceEpoch, MsPerMinute);
    // The initial minimum matches no real minute, so the first call reads the offset. A clock set
    // back to another minute reads it again.
    if (minute != m_minute) {
        m_minute = minute;
        m_offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).offsetFromUtc()) * 1000;
    }
    const qint64 local = msecsSinceEpoch + m_offsetMs;
    // Rounding down keeps the result within one day on either side of 1970: instant 0 at five
    // hours behind UTC is -18000000, which becomes 68400000, or 19:00.
    return QTime::fromMSecsSinceStartOfDay(int(local - floorDiv(local, MsPerDay) * MsPerDay));
}
