/*
 * Drives the stopwatch and the countdown through their commands, with a clock that moves only when
 * a test says so. The fixture advances that clock and calls the tick handler directly, so each
 * test decides how much time lies between two ticks. Results are read from the read-outs, mode and
 * prompts recorded by the view, the plays and beeps recorded by the sound output, and the ticker's
 * interval. Both timers share one ticker, which runs fast while one of them counts and falls back
 * to ClockTickMs afterwards.
 */
#include "base/user_error.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_tick_timer.h"
#include "fakes/fake_time_view.h"
#include "support/qstring_print.h"
#include "timekeeping/stopwatch.h"
#include "config/settings_model.h"
#include "timekeeping/time_services.h"

#include <gtest/gtest.h>

namespace {

using Play = FakeSoundOutput::Play;

class TimerModesTest : public ::testing::Test {
protected:
    TimerModesTest()
    {
        clock.setNow(QDateTime(QDate(2026, 12, 22), QTime(10, 0, 0)));
        ticker.setInterval(ClockTickMs);  // as the program starts it
    }

    void tick() { time.LEDClock1Timer(); }
    // However long the step, it ends in a single tick, so a large value also stands for a program
    // that was held up and got no ticks in between.
    void advance(qint64 ms)
    {
        clock.advanceMs(ms);
        tick();
    }
    // CountdownMenuCommand toggles the mode, so call this from outside countdown mode; from
    // inside, it would leave the mode first. The answer has to be set before CountdownTimeSet,
    // which asks for it at once.
    void enterCountdown(int minutes)
    {
        time.CountdownMenuCommand();
        view.queryAnswer = QString::number(minutes);
        time.CountdownTimeSet();
    }

    FakeClock clock;
    FakeSoundOutput sound;
    FakeTimeView view;
    SettingsModel settings;
    // The ticker is built from the clock, and the time services from the ticker and the fakes.
    // Members are constructed in the order they are declared and destroyed in reverse, so these
    // two have to stay below what they use.
    ClockTicker ticker{clock, std::make_unique<FakeTickTimer>()};
    static constexpr int RunningTick = 16;
    TimeServices time{{sound, clock, settings, view, ticker}, view, RunningTick};
};

TEST(SpanText, MinutesOfTheHourSecondsAndMillisecondsWithoutLeadingZeros)
{
    // The milliseconds are not padded: 5042 ms is 5 s and 42 ms, shown as "/42". A negative span
    // counts as zero.
    EXPECT_EQ(SpanText(0), "00:00/0");
    EXPECT_EQ(SpanText(5042), "00:05/42");
    EXPECT_EQ(SpanText(59 * 60000 + 59999), "59:59/999");
    EXPECT_EQ(SpanText(61 * 60000 + 5007), "01:05/7");  // hours are not shown
    EXPECT_EQ(SpanText(-30), "00:00/0");
}

TEST(CountdownSetText, TwoMinuteDigits)
{
    EXPECT_EQ(CountdownSetText(5), "05:00/00");
    EXPECT_EQ(CountdownSetText(12), "12:00/00");
    EXPECT_EQ(CountdownSetText(0), ResetText);
}

TEST(RunningTickMs, ScreenRefreshIntervalButNotBelowSixteen)
{
    // The interval is rounded up to whole milliseconds: 1000 / 60 = 16.67 gives 17 and 1000 / 30 =
    // 33.3 gives 34. At 144 Hz the result would be 7, so the lower limit of 16 applies, as it does
    // for a rate of 0.
    EXPECT_EQ(RunningTickMs(60.0), 17);
    EXPECT_EQ(RunningTickMs(30.0), 34);
    EXPECT_EQ(RunningTickMs(144.0), 16);
    EXPECT_EQ(RunningTickMs(0.0), 16);
}

// --- Stopwatch --------------------------------------------------------------------------

TEST_F(TimerModesTest, EnteringAndLeavingTheStopwatch)
{
    time.StopwatchMenuCommand();
    EXPECT_EQ(view.mode, TimerMode::Stopwatch);
    EXPECT_EQ(view.readout(), ResetText);
    time.StopwatchStartStop();
    EXPECT_EQ(ticker.interval(), RunningTick);
    // The same command that entered the mode leaves it again, and doing so while the stopwatch
    // runs stops it and clears its time.
    time.StopwatchMenuCommand();
    EXPECT_EQ(view.mode, TimerMode::Clock);
    EXPECT_EQ(ticker.interval(), ClockTickMs);
    EXPECT_FALSE(time.stopwatch().running);
    EXPECT_EQ(time.stopwatch().accumulatedMs, 0);
}

TEST_F(TimerModesTest, StartStopKeepsTheCountedTimeAndResetStartsFromZero)
{
    time.StopwatchMenuCommand();
    time.StopwatchStartStop();  // S
    advance(5000);
    EXPECT_EQ(view.readout(), "00:05/0");
    time.StopwatchStartStop();  // S: stopped at 5 s
    EXPECT_EQ(ticker.interval(), ClockTickMs);
    advance(10000);
    EXPECT_EQ(view.readout(), "00:05/0");  // a stopped stopwatch keeps its time
    time.StopwatchStartStop();
    // The 10 seconds spent stopped do not count: 5000 + 5123 = 10123 ms.
    advance(5123);
    EXPECT_EQ(view.readout(), "00:10/123");
    time.StopwatchStartStop();
    // One beep for each of the four starts and stops; entering the mode made none.
    EXPECT_EQ(sound.beeps(), 4);

    time.StopwatchReset();
    EXPECT_EQ(view.readout(), ResetText);
    EXPECT_FALSE(time.stopwatch().running);
}

TEST_F(TimerModesTest, ResetWhileRunningCountsOnFromZero)
{
    time.StopwatchMenuCommand();
    time.StopwatchStartStop();
    advance(7000);
    time.StopwatchReset();
    EXPECT_TRUE(time.stopwatch().running);
    advance(2500);
    EXPECT_EQ(view.readout(), "00:02/500");
}

TEST_F(TimerModesTest, StopwatchRunsPastAnHourShowingMinutesOfTheHour)
{
    time.StopwatchMenuCommand();
    time.StopwatchStartStop();
    advance(60 * 60000 + 3000);
    EXPECT_EQ(view.readout(), "00:03/0");
    // The hour is missing only from the text: 3603000 ms is 60 min 3 s, and 60 minutes show as 00.
    EXPECT_EQ(time.stopwatch().elapsedMs(clock.now().toMSecsSinceEpoch()), 3603000);
}

TEST_F(TimerModesTest, TheReadOutIsRefreshedOnlyInItsMode)
{
    time.StopwatchMenuCommand();
    time.StopwatchStartStop();
    time.CountdownMenuCommand();  // the stopwatch's mode left while it ran
    // Counted after the mode switch, because a switch can write a read-out itself; only those from
    // the tick matter here.
    const qsizetype before = view.readouts.size();
    advance(1000);
    EXPECT_EQ(view.readouts.size(), before);
}

// --- Countdown --------------------------------------------------------------------------

TEST_F(TimerModesTest, EnteringTheCountdownStopsTheStopwatchAndKeepsTheMinutes)
{
    enterCountdown(5);
    // Each menu command toggles its mode: this one leaves the countdown, the next three enter,
    // start and leave the stopwatch, and the last enters the countdown again. The 5 minutes
    // survive all of it, though the read-out starts from zero.
    time.CountdownMenuCommand();
    time.StopwatchMenuCommand();
    time.StopwatchStartStop();
    time.StopwatchMenuCommand();
    time.CountdownMenuCommand();
    EXPECT_EQ(view.mode, TimerMode::Countdown);
    EXPECT_FALSE(time.stopwatch().running);
    EXPECT_EQ(time.CountdownMinutes(), 5);
    EXPECT_EQ(view.readout(), ResetText);
}

struct MinutesCase {
    const char* typed;
    const char* readout;   // nullptr: refused with an error
};

class CountdownMinutesTest : public TimerModesTest, public ::testing::WithParamInterface<MinutesCase> {};

TEST_P(CountdownMinutesTest, TimeSetShowsTheMinutesOrRefusesThem)
{
    const MinutesCase c = GetParam();
    // A 7-minute countdown is already running when the new answer comes, so a refusal can be seen
    // to leave the minutes, the run and the read-out untouched, and an accepted value to stop the
    // run.
    enterCountdown(7);
    time.CountdownStart();
    view.queryAnswer = QString::fromLatin1(c.typed);
    if (!c.readout) {
        const qsizetype before = view.readouts.size();
        EXPECT_THROW(time.CountdownTimeSet(), UserError);
        EXPECT_EQ(time.CountdownMinutes(), 7);
        EXPECT_TRUE(time.CountdownRunning());
        EXPECT_EQ(view.readouts.size(), before);
        return;
    }
    time.CountdownTimeSet();
    EXPECT_EQ(view.readout(), QString::fromLatin1(c.readout));
    EXPECT_FALSE(time.CountdownRunning());
    EXPECT_EQ(time.countdown().endMs, 0);
}

// 0 and 59 are the ends of the accepted range, with -1 and 60 just outside it. A leading blank or
// zero is accepted; empty text is refused like any other text that is no number.
INSTANTIATE_TEST_SUITE_P(Cases, CountdownMinutesTest,
                         ::testing::Values(MinutesCase{"5", "05:00/00"}, MinutesCase{"12", "12:00/00"},
                                           MinutesCase{"0", "00:00/00"}, MinutesCase{"59", "59:00/00"},
                                           MinutesCase{" 05", "05:00/00"}, MinutesCase{"abc", nullptr},
                                           MinutesCase{"60", nullptr}, MinutesCase{"-1", nullptr},
                                           MinutesCase{"", nullptr}));

TEST_F(TimerModesTest, TimeSetPromptAndItsErrorText)
{
    enterCountdown(3);
    view.queryAnswer = QStringLiteral("x1");
    try {
        time.CountdownTimeSet();
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(error.text(), "'x1' is not a valid integer value");
    }
    // The recorded prompt ends with the value offered for editing, here the 3 minutes set before.
    EXPECT_EQ(view.queries.last(), "Timer Minutes|Enter the Number of Minutes for your timer|3");
    // No answer at all differs from an empty one: the command returns without an error and keeps
    // the minutes.
    view.queryAnswer.reset();  // Cancel
    time.CountdownTimeSet();
    EXPECT_EQ(time.CountdownMinutes(), 3);
}

TEST_F(TimerModesTest, OneMinuteCountdownCountsDownThenRingsTheBellAtTheNextTick)
{
    enterCountdown(1);
    time.CountdownStart();
    EXPECT_EQ(sound.beeps(), 1);
    // Time left after each step: 60000 - 1000 = 59000, then 300, then 184 ms. Below 200 ms the
    // read-out goes to zero, and the bell waits for the tick after that.
    advance(1000);
    EXPECT_EQ(view.readout(), "00:59/0");
    advance(58700);
    EXPECT_EQ(view.readout(), "00:00/300");
    advance(116);  // 184 ms left: within 200 ms of zero
    EXPECT_EQ(view.readout(), ResetText);
    EXPECT_TRUE(sound.plays().isEmpty());
    // Runs inside the play call, so it shows that the countdown is already off when the bell
    // starts. A tick arriving during the sound then finds nothing left to end.
    sound.onPlay = [&](const QString&, int) { EXPECT_FALSE(time.CountdownRunning()); };
    advance(16);
    EXPECT_EQ(sound.plays(), (QList<Play>{{QStringLiteral("BELL.WAV"), 5, {}}}));
    EXPECT_EQ(time.countdown().endMs, 0);
    advance(16);
    EXPECT_EQ(sound.plays().size(), 1);
}

TEST_F(TimerModesTest, CountdownWhoseEndPassedWhileBlockedStillEnds)
{
    enterCountdown(1);
    time.CountdownStart();
    advance(59700);
    // From 300 ms before the end straight to 4700 ms past it, so no tick falls in the last 200 ms.
    // The end still takes two ticks: one for the zero, one for the bell.
    advance(5000);  // an alarm sound held the program past the end
    EXPECT_EQ(view.readout(), ResetText);
    advance(16);
    EXPECT_EQ(sound.plays().size(), 1);
    EXPECT_FALSE(time.CountdownRunning());
}

TEST_F(TimerModesTest, StartingWhileTheReadOutShowsZeroGivesAFullCountdown)
{
    time.CountdownMenuCommand();
    view.queryAnswer = QStringLiteral("2");
    time.CountdownTimeSet();
    time.CountdownMenuCommand();
    time.CountdownMenuCommand();  // back in countdown mode: "00:00/00", minutes kept
    ASSERT_EQ(view.readout(), ResetText);
    time.CountdownStart();
    // Two ticks are enough to ring the bell of a countdown at its end, so silence shows that the
    // zero on display was not taken for one. What is left is 120000 - 32 = 119968 ms.
    advance(16);
    advance(16);
    EXPECT_TRUE(sound.plays().isEmpty());
    EXPECT_EQ(view.readout(), "01:59/968");
}

TEST_F(TimerModesTest, StopThenStartBeginsAgainWithTheFullMinutes)
{
    enterCountdown(2);
    time.CountdownStart();
    advance(30000);
    time.CountdownStop();
    EXPECT_FALSE(time.CountdownRunning());
    advance(30000);
    time.CountdownStart();
    // Neither the 30 seconds counted before the stop nor the 30 after it are taken off: 120000 -
    // 1000 = 119000 ms.
    advance(1000);
    EXPECT_EQ(view.readout(), "01:59/0");
    EXPECT_EQ(sound.beeps(), 3);
}

TEST_F(TimerModesTest, ClockModeOffStopsBothAndSlowsTheTick)
{
    enterCountdown(2);
    time.CountdownStart();
    // A new clock interval does not slow or speed up the ticks while a countdown runs.
    time.SetClockInterval(1);
    EXPECT_EQ(ticker.interval(), RunningTick);
    time.ClockModeOff();
    EXPECT_FALSE(time.CountdownRunning());
    EXPECT_EQ(time.countdown().endMs, 0);
    EXPECT_EQ(ticker.interval(), ClockTickMs);
    EXPECT_EQ(view.mode, TimerMode::Countdown);  // the check marks stay
}

} // namespace
