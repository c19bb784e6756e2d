#include "widgets/led_clock.h"
#include "widgets/led_label.h"

#include "timekeeping/time_to_str.h"
#include "fakes/fake_clock.h"
#include "widgets/led_test_support.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QLocale UsEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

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

TEST(ClockTextOfLocale, UsesTheLongTimeFormat)
{
    EXPECT_EQ(clockCaption(TimeToStr(QTime(9, 5, 3), UsEnglish)), " 9:05:03 AM");
    EXPECT_EQ(clockCaption(TimeToStr(QTime(21, 5, 3), German)), "21:05:03");
    EXPECT_EQ(clockCaption(TimeToStr(QTime(9, 5, 3), German)), "09:05:03");
}

TEST(ClockTextOfLocale, ShortTextStillGetsTheSpace)
{
    EXPECT_EQ(clockCaption(""), " ");
    EXPECT_EQ(clockCaption("9"), " 9");
}

// ---------------------------------------------------------------- the clock

// A clock on a fake time source whose timer is off, ticked by hand, with its paints and
// OnTimer events counted.
class LedClock : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(UsEnglish); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    struct Counted {
        Counted(FakeClock& time)
            : clock(nullptr, &time)
        {
            clock.setInterval(0);
            QObject::connect(&clock, &TLEDClock::OnTimer, &clock, [this](TLEDClock* sender) {
                ++onTimer;
                senderSeen = sender;
            });
            clock.show();
            settleEvents();
        }
        PaintCounting<TLEDClock> clock;
        int onTimer = 0;
        TLEDClock* senderSeen = nullptr;
    };

    FakeClock time{at(9, 5, 3, 200)};
};

TEST_F(LedClock, NewClockShowsTheTimeAtOnce)
{
    TLEDClock clock(nullptr, &time);
    EXPECT_EQ(clock.caption(), " 9:05:03 AM");
    EXPECT_EQ(clock.lastShown(), QTime(9, 5, 3));
    EXPECT_EQ(clock.size(), QSize(136, 30));
    EXPECT_EQ(clock.columns(), 8);
    EXPECT_EQ(clock.interval(), 100);
    EXPECT_TRUE(clock.showSeconds());
}

TEST_F(LedClock, ShowsTheFirstEightCellsOfItsCaption)
{
    TLEDClock clock(nullptr, &time);
    TLEDLabel label;
    label.setColumns(8);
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

TEST_F(LedClock, TicksWithinOneSecondChangeNothingOnScreenButRaiseOnTimer)
{
    Counted counted(time);
    const int paints = counted.clock.paints;
    ASSERT_GT(paints, 0);

    time.advanceMs(300);
    counted.clock.timerTick();
    time.advanceMs(300);
    counted.clock.timerTick();
    settleEvents();
    EXPECT_EQ(counted.onTimer, 2);
    EXPECT_EQ(counted.senderSeen, &counted.clock);
    EXPECT_EQ(counted.clock.paints, paints);
    EXPECT_EQ(counted.clock.caption(), " 9:05:03 AM");

    time.advanceMs(300);  // 9:05:04.100
    counted.clock.timerTick();
    settleEvents();
    EXPECT_EQ(counted.onTimer, 3);
    EXPECT_EQ(counted.clock.paints, paints + 1);
    EXPECT_EQ(counted.clock.caption(), " 9:05:04 AM");
}

TEST_F(LedClock, MidnightCountsAsAChange)
{
    time.setNow(at(23, 59, 59, 900));
    TLEDClock clock(nullptr, &time);
    clock.setInterval(0);
    EXPECT_EQ(clock.caption(), "11:59:59 PM");
    time.advanceMs(200);
    clock.timerTick();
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

TEST_F(LedClock, TheRealTimerDrivesTheTicks)
{
    TLEDClock clock(nullptr, &time);
    auto* timer = clock.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    int onTimer = 0;
    QObject::connect(&clock, &TLEDClock::OnTimer, [&] { ++onTimer; });
    const auto ticksWithin = [&](int count, int deadlineMs) {
        QDeadlineTimer deadline(deadlineMs);
        while (onTimer < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return onTimer >= count;
    };

    clock.setInterval(20);
    EXPECT_TRUE(ticksWithin(3, 5000));

    clock.setInterval(0);
    EXPECT_FALSE(timer->isActive()) << "interval 0 switches the ticks off";

    clock.setInterval(20);
    clock.setEnabled(false);
    EXPECT_FALSE(timer->isActive()) << "a disabled clock does not tick";

    clock.setEnabled(true);
    clock.hide();
    time.advanceSecs(1);
    onTimer = 0;
    EXPECT_TRUE(ticksWithin(3, 5000)) << "visibility does not stop the ticks";
    EXPECT_EQ(clock.caption(), " 9:05:04 AM");
}

TEST_F(LedClock, AnIntervalThatOnlyCatchesTheSecondTicksOnceASecondJustAfterItChanges)
{
    TLEDClock clock(nullptr, &time);  // 9:05:03.200
    auto* timer = clock.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    // The timer runs on the real clock: what a loaded machine spent since the timer was
    // armed is off the remaining time, beside the coarse timer's slack.
    QElapsedTimer sinceArmed;
    const auto expectNextTickIn = [&](int ms) {
        EXPECT_TRUE(timer->isActive());
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_LE(timer->remainingTime(), ms);
        EXPECT_GT(timer->remainingTime(), ms - 50 - sinceArmed.elapsed());
    };

    sinceArmed.start();
    clock.setInterval(300);
    expectNextTickIn(802);

    time.advanceMs(700);  // 9:05:03.900
    sinceArmed.start();
    clock.timerTick();
    expectNextTickIn(102);

    // A stopwatch tick keeps its own pace, whatever the second: each tick arms the next
    // one a whole interval on.
    clock.setInterval(1);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1);
    time.advanceMs(37);
    clock.timerTick();
    EXPECT_EQ(timer->interval(), 1);

    // A coarse timer may fire up to a twentieth early; the next second would be at most
    // 1002 ms away.
    sinceArmed.start();
    clock.setInterval(2000);
    EXPECT_EQ(timer->interval(), 2000);
    EXPECT_EQ(timer->timerType(), Qt::CoarseTimer);
    EXPECT_GE(timer->remainingTime(), 1900 - sinceArmed.elapsed());
}

// The once-a-second tick and the fast tick of a running stopwatch alike.
class LedClockModalLoop : public LedClock, public ::testing::WithParamInterface<int> {};

TEST_P(LedClockModalLoop, ATickKeepsComingWhileAnOnTimerHandlerRunsAModalLoop)
{
    TLEDClock clock;
    clock.setInterval(GetParam());
    bool insideHandler = false;
    bool tickedInsideHandler = false;
    QEventLoop nested;
    QObject::connect(&clock, &TLEDClock::OnTimer, [&] {
        if (insideHandler) {
            tickedInsideHandler = true;
            nested.quit();
            return;
        }
        // As a message box does: a nested event loop inside the handler.
        insideHandler = true;
        QTimer::singleShot(3000, &nested, &QEventLoop::quit);
        nested.exec();
        insideHandler = false;
    });
    QEventLoop loop;
    QObject::connect(&clock, &TLEDClock::OnTimer, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(tickedInsideHandler) << "the clock stopped while the handler's nested loop ran";
}

INSTANTIATE_TEST_SUITE_P(Intervals, LedClockModalLoop, ::testing::Values(300, 16));

TEST_F(LedClock, IntervalIsClampedToItsRange)
{
    TLEDClock clock(nullptr, &time);
    clock.setInterval(-5);
    EXPECT_EQ(clock.interval(), 0);
    clock.setInterval(70000);
    EXPECT_EQ(clock.interval(), 65535);
}

} // namespace
