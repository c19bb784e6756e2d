#include "timekeeping/format_date_time.h"
#include "timekeeping/time_to_str.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

QString formatted(LongTimeText& text, QTime time, const QLocale& locale)
{
    QString out;
    text.format(time, locale, out);
    return out;
}

// One formatter, handed every locale Qt knows in turn, must write each time of day exactly
// as TimeToStr does, which asks the locale afresh every time.
TEST(LongTimeText, WritesWhatTheLocaleWritesInEveryLocale)
{
    const QTime times[] = {QTime(0, 0, 0), QTime(0, 59, 7), QTime(9, 5, 3), QTime(11, 59, 59),
                           QTime(12, 0, 0), QTime(13, 4, 5), QTime(23, 59, 59)};
    LongTimeText text;
    int locales = 0;
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        ++locales;
        for (const QTime& time : times) {
            ASSERT_EQ(formatted(text, time, locale), TimeToStr(time, locale))
                << locale.name().toStdString() << " " << locale.timeFormat(QLocale::LongFormat).toStdString()
                << " at " << time.toString().toStdString();
        }
    }
    EXPECT_GT(locales, 100);
}

TEST(LongTimeText, FollowsAChangeOfLocale)
{
    LongTimeText text;
    EXPECT_EQ(formatted(text, QTime(21, 5, 3), QLocale(QLocale::English, QLocale::UnitedStates)), "9:05:03 PM");
    EXPECT_EQ(formatted(text, QTime(21, 5, 3), QLocale(QLocale::German, QLocale::Germany)), "21:05:03");
}

// The text of every second is written over the last one's in its buffer; a copy someone
// kept of an earlier text keeps that text.
TEST(LongTimeText, WritesOverItsTextButNotOverACopy)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    LongTimeText text;
    QString out;
    text.format(QTime(21, 5, 3), german, out);
    const QChar* buffer = out.constData();
    text.format(QTime(21, 5, 4), german, out);
    EXPECT_EQ(out, "21:05:04");
    EXPECT_EQ(out.constData(), buffer) << "a text of the same length took a new buffer";

    const QString kept = out;
    text.format(QTime(21, 5, 5), german, out);
    EXPECT_EQ(kept, "21:05:04");
    EXPECT_EQ(out, "21:05:05");
}

// Runs a test in the time zone `zone`, as the TZ variable sets it, and restores the zone after.
class InZone {
public:
    explicit InZone(const char* zone)
    {
        if (const char* before = std::getenv("TZ"))
            m_before = before;
        set(zone);
    }
    ~InZone() { m_before.isNull() ? unset() : set(m_before.constData()); }
    static void set(const char* zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    static void unset()
    {
        qunsetenv("TZ");
        tzset();
    }
    QByteArray m_before;
};

TEST(LocalTimeOfDay, AgreesWithTheZoneAcrossDaylightSavingChanges)
{
    InZone berlin("Europe/Berlin");
    LocalTimeOfDay local;
    // Spring forward (2024-03-31 01:00 UTC) and fall back (2024-10-27 01:00 UTC), a second
    // at a time for ten minutes around each; and instants before 1970.
    const qint64 changes[] = {1711846800000, 1729990800000, -86400000LL * 365 * 30};
    for (const qint64 change : changes) {
        for (qint64 ms = change - 300000; ms <= change + 300000; ms += 997) {
            ASSERT_EQ(local.at(ms), QDateTime::fromMSecsSinceEpoch(ms).time()) << ms;
        }
    }
}

TEST(LocalTimeOfDay, ANewZoneShowsFromTheNextMinute)
{
    InZone zone("UTC");
    LocalTimeOfDay local;
    const qint64 noon = 1718280000000;  // 2024-06-13 12:00:00 UTC
    EXPECT_EQ(local.at(noon), QTime(12, 0));
    InZone::set("Asia/Kolkata");
    EXPECT_EQ(local.at(noon + 59000), QTime(12, 0, 59)) << "the offset is read once a minute";
    EXPECT_EQ(local.at(noon + 60000), QTime(17, 31));
}

} // namespace
