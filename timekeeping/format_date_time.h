#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <limits>
#include <vector>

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

// The date and time of the tray tip and of the list of alarms missed in a sleep, by the
// pattern "hh:mmam/pm ddd, mmm d". Its am/pm and the texts around it are English, so it is
// written with the English day and month names whatever the user's locale, and reads as one
// language: "03:00pm Fri, Dec 25", not "03:00pm Fr., Dez. 25".
QString TipDateTime(const QDateTime& moment);

// The time of day in the locale's long time format, as TimeToStr gives it, with the format
// taken apart once per locale: formatting reads no locale data and parses nothing. A call
// with another locale than the last prepares that one. A format with parts it does not
// take apart (milliseconds, date fields) is handed to TimeToStr each time instead.
class LongTimeText {
public:
    // Writes the time over `text`, in text's own buffer when that is not shared and has
    // room, so that a text written every second allocates nothing.
    void format(QTime time, const QLocale& locale, QString& text);

private:
    struct Piece {
        enum Kind { Text, Hour12, Hour24, Minute, Second, Meridiem } kind = Text;
        bool twoDigits = false;
        QString text;  // Text; for Meridiem the morning text
        QString afternoon;
    };

    void prepare(const QLocale& locale);
    QStringView textOf(const Piece& piece, int hour, int minute, int second) const;

    bool m_prepared = false;
    bool m_handedOn = false;
    QLocale m_locale;
    std::vector<Piece> m_pieces;
    qsizetype m_maxLength = 0;  // of a text of the pieces
    QString m_numbers[2][60];  // the locale's figures for 0..59, without and with a leading zero
};

// The local time of day of instants, reading the zone's offset from UTC once a minute
// instead of at every call: offsets change only on whole minutes, so a change of
// daylight-saving time, or of the machine's zone, shows from its minute on.
class LocalTimeOfDay {
public:
    QTime at(qint64 msecsSinceEpoch);

private:
    qint64 m_minute = std::numeric_limits<qint64>::min();
    qint64 m_offsetMs = 0;
};
