/*
 * Checks the LED clock in two layers: the caption made from a time, a format and a locale, and the
 * widget that shows it. The text tests call the formatting functions directly. The widget tests
 * set a fake time, call refresh() by hand and look at the caption, the size and the number of
 * paints, or compare the drawing with a TLEDLabel given the expected cells.
 */
#include "widgets/led_clock.h"
#include "widgets/led_label.h"

#include "timekeeping/time_to_str.h"
#include "fakes/fake_clock.h"
#include "widgets/led_test_support.h"

#include <gtest/gtest.h>

namespace {

const QLocale UsEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

// The date is arbitrary, as the clock shows the time of day.
QDateTime at(int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(2024, 3, 5), QTime(hour, minute, second, ms));
}

// ---------------------------------------------------------------- the clock's text

QString clockCaption(const QString& timeText)
{
    QString caption;
    ClockCaption(timeText, caption);
    return caption;
}

struct FormatRow {
    QString format;
    QTime time;
    QString text;     // TimeToStr
    QString caption;  // with the clock's leading space
};

class ClockText : public ::testing::TestWithParam<FormatRow> {};

TEST_P(ClockText, FormatAndLeadingSpace)
{
    const FormatRow& row = GetParam();
    const QString text = FormatTimeOfDay(row.time, row.format, UsEnglish);
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(clockCaption(text), row.caption);
}

// A one-digit hour gets a space in front, so " 9:05:03 AM" is as long as "10:05:03 AM" and the
// digits keep their cells when the hour grows. Dropping the time zone must also drop the blank
// next to it, at either end of the format.
INSTANTIATE_TEST_SUITE_P(
    Formats, ClockText,
    ::testing::Values(FormatRow{"h:mm:ss AP", QTime(9, 5, 3), "9:05:03 AM", " 9:05:03 AM"},
                      FormatRow{"h:mm:ss AP", QTime(10, 5, 3), "10:05:03 AM", "10:05:03 AM"},
                      FormatRow{"h:mm:ss AP", QTime(21, 5, 3), "9:05:03 PM", " 9:05:03 PM"},
                      FormatRow{"h:mm:ss AP", QTime(0, 0, 0), "12:00:00 AM", "12:00:00 AM"},
                      FormatRow{"HH:mm:ss", QTime(9, 5, 3), "09:05:03", "09:05:03"},
                      FormatRow{"H:mm:ss", QTime(21, 5, 3), "21:05:03", "21:05:03"},
                      FormatRow{"H:mm:ss", QTime(0, 0, 7), "0:00:07", " 0:00:07"},
                      // The time zone has no cells on the clock; a quoted 't' is text.
                      FormatRow{"h:mm:ss AP t", QTime(9, 5, 3), "9:05:03 AM", " 9:05:03 AM"},
                      FormatRow{"tttt HH:mm", QTime(9, 5, 3), "09:05", "09:05"},
                      FormatRow{"HH:mm 'at'", QTime(9, 5, 3), "09:05 at", "09:05 at"}));

// The German format writes the hour with two digits, so nine o'clock needs no space there.
TEST(ClockTextOfLocale, UsesTheLongTimeFormat)
{
    EXPECT_EQ(clockCaption(TimeToStr(QTime(9, 5, 3), UsEnglish)), " 9:05:03 AM");
    EXPECT_EQ(clockCaption(TimeToStr(QTime(21, 5, 3), German)), "21:05:03");
    EXPECT_EQ(clockCaption(TimeToStr(QTime(9, 5, 3), German)), "09:05:03");
}

// Texts too short to hold an hour and a separator, down to the empty one, must be handled as well.
TEST(ClockTextOfLocale, ShortTextStillGetsTheSpace)
{
    EXPECT_EQ(clockCaption(""), " ");
    EXPECT_EQ(clockCaption("9"), " 9");
}

// ---------------------------------------------------------------- the clock

// A clock on a fake time source, refreshed by hand, with its paints counted.
class LedClock : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(UsEnglish); }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    struct Counted {
        Counted(FakeClock& time)
            : clock(nullptr, &time)
        {
            clock.show();
            // The first paints come through the event loop. They are done with here, so a test can
            // take the count as its starting point.
            settleEvents();
        }
        PaintCounting<TLEDClock> clock;
    };

    FakeClock time{at(9, 5, 3, 200)};
};

TEST_F(LedClock, NewClockShowsTheTimeAtOnce)
{
    TLEDClock clock(nullptr, &time);
    EXPECT_EQ(clock.caption(), " 9:05:03 AM");
    // The fake time is 9:05:03.200; the clock keeps it cut to the whole second.
    EXPECT_EQ(clock.lastShown(), QTime(9, 5, 3));
    // Eight cells in 136 pixels make 17 a cell, and the five cells without seconds accordingly
    // take 85.
    EXPECT_EQ(clock.size(), QSize(136, 30));
    EXPECT_EQ(clock.columns(), 8);
    EXPECT_TRUE(clock.showSeconds());
}

TEST_F(LedClock, ShowsTheFirstEightCellsOfItsCaption)
{
    TLEDClock clock(nullptr, &time);
    TLEDLabel label;
    label.setColumns(8);
    // The clock's caption has eleven characters, but its eight columns end before the " AM".
    label.setCaption(" 9:05:03");
    EXPECT_EQ(renderGadget(clock), renderGadget(label));
}

TEST_F(LedClock, WithoutSecondsFiveCells)
{
    TLEDClock clock(nullptr, &time);
    clock.setShowSeconds(false);
    EXPECT_EQ(clock.columns(), 5);
    EXPECT_EQ(clock.size(), QSize(85, 30));
    TLEDLabel label;
    label.setColumns(5);
    label.setCaption(" 9:05");
    EXPECT_EQ(renderGadget(clock), renderGadget(label));
}

TEST_F(LedClock, RefreshesWithinOneSecondChangeNothingOnScreen)
{
    Counted counted(time);
    const int paints = counted.clock.paints;
    // Without this the comparisons below would also pass for a clock that does not paint at all.
    ASSERT_GT(paints, 0);

    // From 3.200 the steps lead to 3.500 and 3.800, still the same second; the third one, to
    // 4.100, must cause exactly one paint.
    time.advanceMs(300);
    counted.clock.refresh();
    time.advanceMs(300);
    counted.clock.refresh();
    // A requested repaint arrives as an event, so the count means something only after the loop
    // has run.
    settleEvents();
    EXPECT_EQ(counted.clock.paints, paints);
    EXPECT_EQ(counted.clock.caption(), " 9:05:03 AM");

    time.advanceMs(300);  // 9:05:04.100
    counted.clock.refresh();
    settleEvents();
    EXPECT_EQ(counted.clock.paints, paints + 1);
    EXPECT_EQ(counted.clock.caption(), " 9:05:04 AM");
}

TEST_F(LedClock, MidnightCountsAsAChange)
{
    time.setNow(at(23, 59, 59, 900));
    TLEDClock clock(nullptr, &time);
    EXPECT_EQ(clock.caption(), "11:59:59 PM");
    // The time goes from 23:59:59.900 to 00:00:00.100. As a time of day that is smaller than the
    // one shown, so a test for "later than" would miss it.
    time.advanceMs(200);
    clock.refresh();
    EXPECT_EQ(clock.caption(), "12:00:00 AM");
    EXPECT_EQ(clock.lastShown(), QTime(0, 0, 0));
}

// Midnight is also the value "nothing shown yet" would have as a time of day: a clock
// created in the first second of the day must still show the time at once.
TEST_F(LedClock, ClockCreatedAtMidnightIsNotBlank)
{
    QLocale::setDefault(German);
    time.setNow(at(0, 0, 0, 500));
    TLEDClock clock(nullptr, &time);
    EXPECT_EQ(clock.caption(), "00:00:00");
}

} // namespace
