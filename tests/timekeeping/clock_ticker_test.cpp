#include "timekeeping/clock_ticker.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_tick_timer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QDateTime at(int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(2024, 3, 5), QTime(hour, minute, second, ms));
}

// A ticker on a fake clock and a timer that fires when the test says, with its OnTimer
// events counted.
class ClockTickerTest : public ::testing::Test {
protected:
    ClockTickerTest()
    {
        QObject::connect(&ticker, &ClockTicker::OnTimer, [this](ClockTicker* sender) {
            ++onTimer;
            senderSeen = sender;
        });
    }

    // The armed expiry comes once `ms` have passed.
    void fireAfter(int ms)
    {
        time.advanceMs(ms);
        timer->fire();
    }

    FakeClock time{at(9, 5, 3, 200)};
    FakeTickTimer* timer = new FakeTickTimer;
    ClockTicker ticker{time, std::unique_ptr<TickTimer>(timer)};
    int onTimer = 0;
    ClockTicker* senderSeen = nullptr;
};

TEST_F(ClockTickerTest, ANewTickerTicksAtOnceAtTheDefaultInterval)
{
    EXPECT_EQ(ticker.interval(), 100);
    EXPECT_TRUE(ticker.enabled());
    // 100 ms only catch the change of the second: the first tick comes just after it.
    EXPECT_TRUE(timer->active);
    EXPECT_EQ(timer->armedMs, 802);
    EXPECT_TRUE(timer->armedPrecise);
}

TEST_F(ClockTickerTest, EveryExpiryRaisesOnTimerWithTheTickerAsSender)
{
    ticker.setInterval(16);
    fireAfter(16);
    fireAfter(16);
    EXPECT_EQ(onTimer, 2);
    EXPECT_EQ(senderSeen, &ticker);
}

TEST_F(ClockTickerTest, AnIntervalThatOnlyCatchesTheSecondTicksOnceASecondJustAfterItChanges)
{
    ticker.setInterval(300);  // at 9:05:03.200
    EXPECT_EQ(timer->armedMs, 802);
    EXPECT_TRUE(timer->armedPrecise);

    fireAfter(700);  // 9:05:03.900
    EXPECT_EQ(timer->armedMs, 102);
    EXPECT_TRUE(timer->armedPrecise);

    // A stopwatch tick keeps its own pace, whatever the second: each tick arms the next
    // one a whole interval on.
    ticker.setInterval(1);
    EXPECT_EQ(timer->armedMs, 1);
    EXPECT_FALSE(timer->armedPrecise);
    fireAfter(37);
    EXPECT_EQ(timer->armedMs, 1);

    // Past a second the ticks keep their interval, on a timer that may save wake-ups.
    ticker.setInterval(2000);
    EXPECT_EQ(timer->armedMs, 2000);
    EXPECT_FALSE(timer->armedPrecise);
}

TEST_F(ClockTickerTest, IntervalZeroAndDisablingStopTheTicks)
{
    ticker.setInterval(20);
    ASSERT_TRUE(timer->active);
    ticker.setInterval(0);
    EXPECT_FALSE(timer->active) << "interval 0 switches the ticks off";

    ticker.setInterval(20);
    ticker.setEnabled(false);
    EXPECT_FALSE(timer->active) << "a disabled ticker does not tick";
    fireAfter(20);
    EXPECT_EQ(onTimer, 0);

    ticker.setEnabled(true);
    EXPECT_TRUE(timer->active);
    EXPECT_EQ(timer->armedMs, 20);
}

TEST_F(ClockTickerTest, TheSameIntervalAgainLeavesTheTimerAlone)
{
    ticker.setInterval(16);
    const int starts = timer->starts;
    ticker.setInterval(16);
    EXPECT_EQ(timer->starts, starts);
}

TEST_F(ClockTickerTest, IntervalIsClampedToItsRange)
{
    ticker.setInterval(-5);
    EXPECT_EQ(ticker.interval(), 0);
    ticker.setInterval(70000);
    EXPECT_EQ(ticker.interval(), 65535);
}

// A handler may open a modal box: the next expiry is armed before OnTimer.
TEST_F(ClockTickerTest, TheNextTickIsArmedBeforeOnTimer)
{
    ticker.setInterval(16);
    bool armedInHandler = false;
    QObject::connect(&ticker, &ClockTicker::OnTimer, [&] { armedInHandler = timer->active; });
    fireAfter(16);
    EXPECT_TRUE(armedInHandler);
}

// The program's own timer, a QTimer: it drives the ticks, also while a handler runs a
// nested event loop as a message box does (the once-a-second tick and the fast tick of a
// running stopwatch alike).
class ClockTickerOnQTimer : public ::testing::TestWithParam<int> {};

TEST_P(ClockTickerOnQTimer, ATickKeepsComingWhileAnOnTimerHandlerRunsAModalLoop)
{
    const SystemClock clock;
    ClockTicker ticker(clock);
    ticker.setInterval(GetParam());
    bool insideHandler = false;
    bool tickedInsideHandler = false;
    QEventLoop nested;
    QObject::connect(&ticker, &ClockTicker::OnTimer, [&] {
        if (insideHandler) {
            tickedInsideHandler = true;
            nested.quit();
            return;
        }
        insideHandler = true;
        QTimer::singleShot(3000, &nested, &QEventLoop::quit);
        nested.exec();
        insideHandler = false;
    });
    QEventLoop loop;
    QObject::connect(&ticker, &ClockTicker::OnTimer, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(tickedInsideHandler) << "the ticks stopped while the handler's nested loop ran";
}

INSTANTIATE_TEST_SUITE_P(Intervals, ClockTickerOnQTimer, ::testing::Values(300, 16));

}  // namespace
