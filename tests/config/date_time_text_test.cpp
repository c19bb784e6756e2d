/*
 * Pins down the conversion between calendar moments and a double that counts days from 1899-12-30,
 * and between that double and text. The first tests check the number itself, those on the
 * DaylightSavingTest fixture check local time in a fixed zone, and the last ones write, read and
 * reject text. The tables share one pattern: a case is encoded or parsed to a double, then its
 * date and its time of day are decoded separately and compared. The fixture changes the
 * process-wide TZ variable, so it puts it back after each test.
 */
#include "config/date_time_text.h"
#include "base/user_error.h"
#include "base/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

struct ValueCase {
    double value;
    QDate date;
    QTime time;
};

TEST(DateTimeValueTest, DaysSinceTheEpochWithTheTimeOfDayAsFraction)
{
    // The fraction is a share of 24 hours: 0.3125 gives 7.5 hours, or 07:30. Below zero the two
    // parts run in opposite directions, so -1.25 is one day back, 1899-12-29, and then a quarter
    // day forward, 06:00.
    const ValueCase cases[] = {
        {0.0, {1899, 12, 30}, {0, 0}},
        {1.5, {1899, 12, 31}, {12, 0}},
        {35869.3125, {1998, 3, 15}, {7, 30}},
        {-1.25, {1899, 12, 29}, {6, 0}},       // the whole part counts back, the fraction forward
        {-693593.0, {1, 1, 1}, {0, 0}},
        {2958465.75, {9999, 12, 31}, {18, 0}},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(DecodeDate(c.value), c.date) << c.value;
        EXPECT_EQ(DecodeTimeOfDay(c.value), c.time) << c.value;
        if (c.time.msec() == 0) {
            EXPECT_DOUBLE_EQ(EncodeDateTime(c.date, c.time), c.value);
        }
    }
    // Half a day either side of the epoch is the same noon: the fraction has no sign.
    EXPECT_EQ(DecodeDate(-0.5), QDate(1899, 12, 30));
    EXPECT_EQ(DecodeTimeOfDay(-0.5), QTime(12, 0));
}

TEST(DateTimeValueTest, AFractionRoundingToAWholeDayMovesToTheNextDay)
{
    // This is about 9 microseconds short of midnight, which rounds to 24:00, a time QTime cannot
    // hold. Both decoders have to carry alike, to day 40001 and to 00:00; if only one did, date
    // and time together would be a day off.
    const double almost = 40000.0 + 0.9999999999;
    EXPECT_EQ(DecodeDate(almost), DateTimeEpoch.addDays(40001));
    EXPECT_EQ(DecodeTimeOfDay(almost), QTime(0, 0));
}

TEST(DateTimeValueTest, NonFiniteValuesHaveNoDate)
{
    // Decoding reports NaN and infinity through an invalid QDate, while formatting throws, so
    // callers handle the two differently.
    EXPECT_FALSE(DecodeDate(std::nan("")).isValid());
    EXPECT_FALSE(DecodeDate(HUGE_VAL).isValid());
    EXPECT_THROW(FormatDateTimeText(std::nan("")), UserError);
}

// Local time follows TZ; a zone with daylight saving shows that the value keeps the
// wall clock on the days the clocks change.
class DaylightSavingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pointer from getenv may not outlive a later setenv, so the text is copied. The flag
        // is kept beside it because an unset TZ and an empty one mean different things to the C
        // library.
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (m_hadTz)
            m_savedTz = tz;
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
    }
    // Unsets TZ again if it was unset before, and calls tzset so that the C library picks up the
    // restored zone for the tests that follow.
    void TearDown() override
    {
        if (m_hadTz)
            ::setenv("TZ", m_savedTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_savedTz;
};

TEST_F(DaylightSavingTest, WallClockSurvivesTheChangeDays)
{
    // Berlin skips 02:00 to 03:00 on 31 March 2024 and repeats that hour on 27 October. The
    // moments lie on both sides of the changes but avoid the missing and the doubled hour, where a
    // wall-clock time would not name exactly one instant.
    const QDateTime moments[] = {
        QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59), Qt::LocalTime),
        QDateTime(QDate(2024, 3, 31), QTime(3, 0, 0), Qt::LocalTime),
        QDateTime(QDate(2024, 3, 31), QTime(12, 0, 0), Qt::LocalTime),
        QDateTime(QDate(2024, 10, 27), QTime(1, 30, 0), Qt::LocalTime),
        QDateTime(QDate(2024, 10, 27), QTime(23, 59, 59), Qt::LocalTime),
    };
    // On the clock these two are an hour and a second apart, in elapsed time one second, which
    // holds only with the Berlin rules in force. The ASSERT ends the test otherwise, as the checks
    // below would prove nothing.
    ASSERT_EQ(moments[0].secsTo(moments[1]), 1) << "TZ did not take effect";
    for (const QDateTime& moment : moments) {
        const double value = ToDateTimeValue(moment);
        EXPECT_EQ(DecodeDate(value), moment.date());
        EXPECT_EQ(DecodeTimeOfDay(value), moment.time());
        EXPECT_EQ(ToQDateTime(value), moment);
    }
    // Eleven hours passed between midnight and noon, yet noon is half a day.
    const double midnight = ToDateTimeValue(QDateTime(QDate(2024, 3, 31), QTime(0, 0), Qt::LocalTime));
    EXPECT_DOUBLE_EQ(ToDateTimeValue(moments[2]) - midnight, 0.5);
    // An instant given in UTC is taken at its local wall clock.
    EXPECT_EQ(DecodeTimeOfDay(ToDateTimeValue(QDateTime(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC))), QTime(12, 0));
}

struct ZoneCase {
    const char* text;
    QDateTime local;
};

TEST_F(DaylightSavingTest, AMomentInUtcOrAtAnOffsetIsReadOnTheLocalClock)
{
    // Berlin is two hours ahead of UTC in July and one in January. So 12:00 at +0530 is 06:30 UTC
    // and 08:30 local, and 23:30 at -01:00 on 1 January is 00:30 UTC on the 2nd, 01:30 local: the
    // date moves too.
    const ZoneCase cases[] = {
        {"2024-07-01T10:00:00Z", {{2024, 7, 1}, {12, 0}}},
        {"2024-07-01 12:00:00+02:00", {{2024, 7, 1}, {12, 0}}},
        {"2024-07-01 12:00:00 +0530", {{2024, 7, 1}, {8, 30}}},
        {"2024-01-01T23:30:00-01:00", {{2024, 1, 2}, {1, 30}}},
        {"2024-01-01 10:00Z", {{2024, 1, 1}, {11, 0}}},
    };
    for (const ZoneCase& c : cases) {
        const double value = ParseDateTimeText(QString::fromLatin1(c.text));
        EXPECT_EQ(DecodeDate(value), c.local.date()) << c.text;
        EXPECT_EQ(DecodeTimeOfDay(value), c.local.time()) << c.text;
    }
}

struct TextCase {
    QDate date;
    QTime time;
    const char* text;
};

TEST(DateTimeTextTest, WrittenTextReadsBackToTheSecond)
{
    // Midnight is written as the date alone, and a date alone reads back as 00:00. The years run
    // well outside the range of a 32-bit time_t, whose last second is 2038-01-19 03:14:07 UTC, one
    // before the case here. The time in the spring-forward gap has to survive as well, so this
    // path must not adjust to local time.
    const TextCase cases[] = {
        {{1998, 3, 15}, {7, 30, 0}, "1998-03-15 07:30:00"},
        {{2000, 1, 1}, {0, 0, 0}, "2000-01-01"},
        {{2000, 1, 1}, {0, 0, 1}, "2000-01-01 00:00:01"},
        {{2024, 2, 29}, {12, 0, 0}, "2024-02-29 12:00:00"},
        {{2024, 12, 31}, {23, 59, 59}, "2024-12-31 23:59:59"},
        {{1899, 12, 30}, {0, 0, 0}, "1899-12-30"},
        {{1899, 12, 29}, {6, 0, 0}, "1899-12-29 06:00:00"},
        {{1850, 7, 4}, {18, 5, 9}, "1850-07-04 18:05:09"},
        {{1601, 1, 1}, {0, 0, 0}, "1601-01-01"},
        {{2038, 1, 19}, {3, 14, 8}, "2038-01-19 03:14:08"},
        {{2100, 2, 28}, {23, 59, 59}, "2100-02-28 23:59:59"},
        {{2024, 3, 31}, {2, 30, 0}, "2024-03-31 02:30:00"},  // inside a spring-forward gap
        {{9999, 12, 31}, {23, 59, 59}, "9999-12-31 23:59:59"},
    };
    for (const TextCase& c : cases) {
        const double value = EncodeDateTime(c.date, c.time);
        const QString text = FormatDateTimeText(value);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        const double back = ParseDateTimeText(text);
        EXPECT_EQ(DecodeDate(back), c.date) << c.text;
        EXPECT_EQ(DecodeTimeOfDay(back), c.time) << c.text;
    }
}

TEST(DateTimeTextTest, FractionsOfASecondAreDroppedOnWrite)
{
    // Rounding 9.750 seconds would give 10, so the 09 shows truncation. In the second check 400 ms
    // after midnight leaves no whole second, and the text shrinks to the date alone.
    const double value = EncodeDateTime(QDate(2001, 5, 6), QTime(7, 8, 9, 750));
    EXPECT_EQ(FormatDateTimeText(value), "2001-05-06 07:08:09");
    EXPECT_EQ(FormatDateTimeText(EncodeDateTime(QDate(2001, 5, 6), QTime(0, 0, 0, 400))), "2001-05-06");
}

TEST(DateTimeTextTest, ReadsTheFormsOlderFilesCarry)
{
    // With slashes both 3/15/1998 and 15/03/1998 read, as only one order gives a real month; a
    // four-digit first number is the year. Two-digit years turn at 30: 29 is 2029, 30 is 1930.
    // 12:30 AM is 00:30, 12:30 PM stays 12:30, and 24:00 is midnight of the next day. A bare
    // number is the day count itself, so 45000.75 is 18:00 on day 45000.
    const TextCase cases[] = {
        {{1998, 3, 15}, {7, 30, 0}, "3/15/98 7:30:00 AM"},
        {{1998, 3, 15}, {19, 30, 0}, "3/15/98 7:30:00 PM"},
        {{1998, 3, 15}, {19, 30, 0}, "3/15/1998 19:30:00"},
        {{1998, 3, 15}, {7, 30, 0}, "15.03.1998 07:30:00"},
        {{1998, 3, 15}, {7, 30, 0}, "15/03/1998 07:30:00"},
        {{1998, 3, 15}, {7, 30, 0}, "1998/03/15 07:30:00"},
        {{1998, 3, 15}, {19, 30, 0}, "1998-03-15T19:30:00"},
        {{1998, 3, 15}, {19, 30, 0}, "1998-03-15T19:30"},
        {{1998, 3, 15}, {19, 30, 0}, "1998-03-15 19:30:00.000"},
        {{1998, 3, 15}, {19, 30, 0}, "3/15/98 7:30 pm"},
        {{1998, 3, 15}, {19, 30, 0}, "  3/15/98  7:30:00 p.m.  "},
        {{1998, 3, 15}, {0, 0, 0}, "3/15/98"},
        {{1998, 3, 15}, {0, 0, 0}, "15.03.98"},
        {{1998, 3, 15}, {0, 0, 0}, "1998-03-15"},
        {{1998, 3, 15}, {0, 30, 0}, "3/15/98 12:30:00 AM"},
        {{1998, 3, 15}, {12, 30, 0}, "3/15/98 12:30:00 PM"},
        {{2000, 1, 1}, {0, 0, 0}, "1/1/00"},
        {{2029, 12, 31}, {0, 0, 0}, "12/31/29"},
        {{1930, 1, 1}, {0, 0, 0}, "1/1/30"},
        {{1999, 12, 31}, {23, 59, 59}, "12/31/99 11:59:59 PM"},
        {{1998, 3, 15}, {0, 30, 0}, "3/15/98 0:30 AM"},
        {{1998, 3, 16}, {0, 0, 0}, "1998-03-15 24:00:00"},
        {{1998, 3, 16}, {0, 0, 0}, "1998-03-15T24:00"},
        {{2023, 3, 15}, {0, 0, 0}, "45000"},
        {{2023, 3, 15}, {18, 0, 0}, " 45000.75 "},
    };
    for (const TextCase& c : cases) {
        const double value = ParseDateTimeText(QString::fromLatin1(c.text));
        EXPECT_EQ(DecodeDate(value), c.date) << c.text;
        EXPECT_EQ(DecodeTimeOfDay(value), c.time) << c.text;
    }
}

TEST(DateTimeTextTest, UnreadableTextIsReportedWithTheText)
{
    // Many of these are near misses of forms that do read: 1900 was no leap year, hour 24 is
    // allowed only with nothing after it, and 13:00 contradicts PM. 4500000000 is a number, but
    // far beyond 2958465, the day count of 9999-12-31.
    const char* texts[] = {
        "", "   ", "tomorrow", "3/15", "7:30:00", "13/13/1998", "2/30/1998", "2/29/1900",
        "3/15/98 25:00:00", "3/15/98 7:60:00", "3/15/98 13:00 PM", "2023-02-29", "1998-03-15 24:00:01",
        "1998-03-15 19:30+25:00", "3/15/98 7:30:00 XM", "45000 days", "4500000000",
        "1998/03/1998", "123/4/5", "0000-01-01",
    };
    for (const char* text : texts) {
        try {
            ParseDateTimeText(QString::fromLatin1(text));
            // ADD_FAILURE, unlike FAIL, does not return, so the remaining texts are still tried.
            ADD_FAILURE() << "read '" << text << "' as a date";
        } catch (const UserError& error) {
            // The message quotes the text exactly as given; the entry of three blanks has to
            // appear untrimmed.
            EXPECT_EQ(error.text(), QStringLiteral("'%1' is not a valid date and time").arg(QString::fromLatin1(text)));
        }
    }
}

}  // namespace
