/*
 * Checks how PerformanceMonitor turns system statistics into the CPU bar and the read-out text,
 * and when its refresh, Timer3, runs. A test puts values into the fake source and options into a
 * real SettingsModel, then causes a refresh by calling Timer3Timer, by letting the real timer fire
 * or by passing clock seconds to ClockTick. The results are read from the recording view, from the
 * source's logs of reads and refreshes, and from the monitor's own getters. The tests rely on the
 * monitor taking options from the shared model when it refreshes or applies them, so options must
 * be set before that call.
 */
#include "perf/performance_monitor.h"

#include "config/settings_model.h"
#include "base/user_error.h"
#include "fakes/fake_statistics_source.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// The backslash is doubled for C++ only; the key itself holds one.
const QString CpuUsage = QStringLiteral("KERNEL\\CPUUsage");
const QString PageFaults = QStringLiteral("VMM\\PageFaults");

// The window's side as the monitor sees it: the last value of each read-out, and every write.
class RecordingPerformanceView final : public PerformanceView {
public:
    void setCpuBarVisible(bool visible) override { cpuBarVisible = visible; }
    // Bar values and texts are appended, not overwritten, so a test can also prove that a refresh
    // wrote nothing or wrote twice.
    void setCpuBarCompleted(int percent) override { cpuBarValues.append(percent); }
    void setReadoutText(const QString& text) override { readoutTexts.append(text); }
    void setReadoutShown(bool shown) override { readoutShown = shown; }
    void setPerformanceKeyCaption(const QString& caption) override { keyCaption = caption; }
    void showKeyChooser() override { ++chooserOpenings; }

    // With no text written yet the index is -1, for which QList::value gives an empty string
    // instead of failing.
    QString readout() const { return readoutTexts.value(readoutTexts.size() - 1); }

    // Starts as true so that a later false can only come from a call by the monitor.
    bool cpuBarVisible = true;
    // Empty until the monitor's first call, so a comparison with true or false also fails if that
    // call never came.
    std::optional<bool> readoutShown;
    QList<int> cpuBarValues;
    QStringList readoutTexts;
    QString keyCaption;
    int chooserOpenings = 0;
};

class PerformanceMonitorTest : public ::testing::Test {
protected:
    // Sets the four options the monitor works from. It applies nothing: a test that needs the
    // timer, the caption or the shown state to follow must call one of the monitor's Apply methods
    // afterwards.
    void configure(bool cpuMeter, int display, const QString& key, int intervalSeconds)
    {
        settings.set({SettingId::CpuMeter}, cpuMeter);
        settings.set({SettingId::PerformanceDisplay}, display);
        settings.set({SettingId::PerformanceKey}, key);
        settings.set({SettingId::PerformanceRefreshInterval}, intervalSeconds);
    }

    // The monitor is built from the three members above it, so it must stay declared last: members
    // are constructed in this order and destroyed in reverse.
    FakeStatisticsSource statistics;
    SettingsModel settings;
    RecordingPerformanceView view;
    PerformanceMonitor monitor{statistics, settings, view};
};

// The meter and the read-out both want the same key here. One refresh must read it once and use
// that value for both, so bar and text cannot disagree.
TEST_F(PerformanceMonitorTest, OneCpuReadingServesTheBarAndTheReadout)
{
    statistics.add(CpuUsage, 37);
    configure(true, 1, CpuUsage, 1);
    monitor.Timer3Timer();
    EXPECT_EQ(view.cpuBarValues, QList<int>{37});
    EXPECT_EQ(view.readout(), QStringLiteral("37"));
    EXPECT_EQ(statistics.reads(), QStringList{CpuUsage});
    EXPECT_EQ(statistics.refreshes(), 1);

    // Idle: 0 is a reading like any other, and still read only once.
    statistics.clearReads();
    // A zero must not be taken for "not read yet", which would cause a second read of the key.
    statistics.setValue(CpuUsage, 0);
    monitor.Timer3Timer();
    EXPECT_EQ(view.readout(), QStringLiteral("0"));
    EXPECT_EQ(statistics.reads(), QStringList{CpuUsage});
}

TEST_F(PerformanceMonitorTest, WithTheMeterOffTheKeyIsReadOnceForTheReadoutAlone)
{
    statistics.add(CpuUsage, 37);
    configure(false, 1, CpuUsage, 1);
    monitor.Timer3Timer();
    EXPECT_TRUE(view.cpuBarValues.isEmpty());
    EXPECT_EQ(view.readout(), QStringLiteral("37"));
    EXPECT_EQ(statistics.reads(), QStringList{CpuUsage});
}

// The chosen key exists and has a value, so its absence from the list of reads shows that the
// read-out being off is what skips it.
TEST_F(PerformanceMonitorTest, WithTheReadoutOffOnlyTheBarIsRead)
{
    statistics.add(CpuUsage, 37);
    statistics.add(PageFaults, 5000, true);
    configure(true, 0, PageFaults, 1);
    monitor.Timer3Timer();
    EXPECT_EQ(view.cpuBarValues, QList<int>{37});
    EXPECT_EQ(statistics.reads(), QStringList{CpuUsage});
    EXPECT_EQ(view.readout(), QString());
}

TEST_F(PerformanceMonitorTest, ACounterIsShownAsItsRisePerSecond)
{
    // The last argument makes the value a counter: it is shown as a rate, where CpuUsage above is
    // shown as it stands.
    statistics.add(PageFaults, 10000, true);
    configure(false, 1, PageFaults, 2);

    // The previous sample starts at 0: the first rate is the whole counter over the interval.
    monitor.Timer3Timer();
    EXPECT_EQ(view.readout(), QStringLiteral("5000"));
    // The raw counter is kept, not the rate, since the next rise is measured from it.
    EXPECT_EQ(monitor.previousSample(), 10000);

    struct Step {
        int display;  // Normal, Kilo, Mega
        const char* text;
    };
    for (const Step step : {Step{1, "1999"}, Step{2, "1k"}, Step{3, "0m"}}) {
        // Each refresh moves previousSample up to the value just read, so every step is again a
        // rise of 3998 over 2 s, a rate of 1999: "1999", then "1k", then "0m".
        statistics.setValue(PageFaults, monitor.previousSample() + 3998);
        settings.set(SettingId::PerformanceDisplay, step.display);
        monitor.Timer3Timer();
        EXPECT_EQ(view.readout(), QLatin1String(step.text));
    }

    // A fall of 3998 over 2 s is -1999 per second, cut toward zero to "-1k" and not rounded down
    // to "-2k".
    statistics.setValue(PageFaults, monitor.previousSample() - 3998);
    settings.set(SettingId::PerformanceDisplay, 2);  // Kilo
    monitor.Timer3Timer();
    EXPECT_EQ(view.readout(), QStringLiteral("-1k"));
}

TEST_F(PerformanceMonitorTest, ACounterPastTheThirtyTwoBitLimitStillGivesItsRise)
{
    statistics.add(PageFaults, std::numeric_limits<qint32>::max() - 999, true);
    configure(false, 1, PageFaults, 1);
    monitor.Timer3Timer();
    // From max - 999 it is 999 steps to max, one more to min and 1000 beyond: a rise of 2000 over
    // 1 s, although the signed value went from positive to negative.
    statistics.setValue(PageFaults, std::numeric_limits<qint32>::min() + 1000);
    monitor.Timer3Timer();
    EXPECT_EQ(view.readout(), QStringLiteral("2000"));
}

TEST_F(PerformanceMonitorTest, AKeyThisMachineDoesNotPublishShowsZeroAndSaysNothing)
{
    statistics.add(CpuUsage, 37);
    // The meter stays on to show that a missing key affects the read-out alone; its zero still
    // takes the Kilo form, hence "0k".
    configure(true, 2, QStringLiteral("NET\\eth7\\BytesReceived"), 1);
    EXPECT_NO_THROW(monitor.Timer3Timer());
    EXPECT_EQ(view.readout(), QStringLiteral("0k"));
    EXPECT_EQ(view.cpuBarValues, QList<int>{37});
}

TEST_F(PerformanceMonitorTest, ASystemWithoutStatisticsShowsZeroEverywhere)
{
    // No statistic is added, so even the CPU key is missing.
    configure(true, 1, CpuUsage, 1);
    EXPECT_NO_THROW(monitor.Timer3Timer());
    EXPECT_EQ(view.cpuBarValues, QList<int>{0});
    EXPECT_EQ(view.readout(), QStringLiteral("0"));
}

TEST_F(PerformanceMonitorTest, AValueOfAnotherTypeEndsTheRefreshWithTheTypeError)
{
    statistics.add(CpuUsage, 37);
    statistics.add(PageFaults, 5000, true);
    configure(true, 1, PageFaults, 1);
    monitor.Timer3Timer();
    // A copy taken after one good refresh, so the check below shows that the failing refresh added
    // no text, not even an empty one.
    const QStringList textsBefore = view.readoutTexts;

    statistics.setWrongType(PageFaults);
    // Caught by hand rather than with EXPECT_THROW because the message is checked too. FAIL()
    // leaves the test if nothing is thrown, so the checks below run only after the error.
    try {
        monitor.Timer3Timer();
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Invalid data type for 'VMM\\PageFaults'"));
    }
    EXPECT_EQ(view.readoutTexts, textsBefore);
    // Still the sample of the good refresh: a failed read must not become the base of the next
    // rate.
    EXPECT_EQ(monitor.previousSample(), 5000);
    // The bar was read before the key: it is up to date.
    EXPECT_EQ(view.cpuBarValues, (QList<int>{37, 37}));
}

// One starting state and the result expected from ApplyPerformanceSettings. Both are needed
// because the timer's state afterwards can depend on its state before.
struct ApplyRow {
    bool cpuMeter;
    int display;
    bool timerEnabledBefore;
    bool readoutShown;
    bool timerEnabledAfter;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class ApplySettings : public PerformanceMonitorTest, public ::testing::WithParamInterface<ApplyRow> {};

TEST_P(ApplySettings, ShowTheReadoutOrTheBatteryAndSetTimer3)
{
    const ApplyRow row = GetParam();
    configure(row.cpuMeter, row.display, CpuUsage, 3);
    // Must come before the apply call, which may keep this state or override it.
    monitor.SetPerformanceTimerEnabled(row.timerEnabledBefore);
    monitor.ApplyPerformanceSettings();
    EXPECT_EQ(view.readoutShown, row.readoutShown);
    EXPECT_EQ(monitor.performanceTimerEnabled(), row.timerEnabledAfter);
    // Running equals enabled in every row only because the interval is 3 s; with interval 0 the
    // two differ.
    EXPECT_EQ(monitor.performanceTimerRunning(), row.timerEnabledAfter);
    EXPECT_EQ(monitor.performanceTimerIntervalMs(), 3000);
    EXPECT_EQ(view.keyCaption, QStringLiteral("Performance &Key (KERNEL\\CPUUsage)..."));
}

// The rows follow one rule: a display above 0 enables the timer; otherwise it ends enabled only if
// it was enabled before and the meter is on.
INSTANTIATE_TEST_SUITE_P(Rows, ApplySettings, ::testing::Values(
    ApplyRow{false, 1, false, true, true},
    ApplyRow{false, 4, false, true, true},   // any mode above 0 shows the read-out
    ApplyRow{false, 0, true, false, false},
    ApplyRow{true, 0, true, false, true},    // the meter keeps the refresh going
    ApplyRow{true, 0, false, false, false},  // ... but does not start it
    ApplyRow{false, -1, true, false, false}));

// Enabled and running are separate states: the timer can be switched on and still not run, because
// its interval allows no period.
TEST_F(PerformanceMonitorTest, IntervalZeroNeverStartsTimer3)
{
    configure(true, 1, CpuUsage, 0);
    monitor.SetPerformanceTimerEnabled(true);
    monitor.ApplyPerformanceSettings();
    EXPECT_TRUE(monitor.performanceTimerEnabled());
    EXPECT_FALSE(monitor.performanceTimerRunning());
    EXPECT_EQ(monitor.performanceTimerIntervalMs(), 0);
    // The read-out still takes the place of the battery labels and keeps its text.
    EXPECT_EQ(view.readoutShown, true);
    // A Qt timer started with interval 0 would fire as soon as events are processed, so this pass
    // would expose one.
    QCoreApplication::processEvents();
    EXPECT_EQ(statistics.refreshes(), 0);
    EXPECT_TRUE(view.readoutTexts.isEmpty());

    settings.set({SettingId::PerformanceRefreshInterval}, -5);
    monitor.ApplyPerformanceSettings();
    EXPECT_FALSE(monitor.performanceTimerRunning());

    // An interval beyond the timer's range is its longest period, not an overflow.
    settings.set({SettingId::PerformanceRefreshInterval}, 3000000);
    // 3000000 s is 3000000000 ms, more than an int holds, so the period is capped at 2147483647
    // ms.
    monitor.ApplyPerformanceSettings();
    EXPECT_TRUE(monitor.performanceTimerRunning());
    EXPECT_EQ(monitor.performanceTimerIntervalMs(), std::numeric_limits<int>::max());
}

// The one test that waits for real time: two periods of 1 s.
TEST_F(PerformanceMonitorTest, Timer3RefreshesEveryInterval)
{
    statistics.add(CpuUsage, 42);
    configure(true, 1, CpuUsage, 1);
    monitor.ApplyPerformanceSettings();
    ASSERT_TRUE(monitor.performanceTimerRunning());

    // An upper limit so that a timer that never fires fails the test instead of hanging it;
    // normally the loop ends after the second refresh.
    const QDeadlineTimer deadline(5000);
    while (statistics.refreshes() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_GE(statistics.refreshes(), 2);
    EXPECT_EQ(view.readout(), QStringLiteral("42"));

    monitor.SetPerformanceTimerEnabled(false);
    EXPECT_FALSE(monitor.performanceTimerRunning());
}

// Following the clock, Timer3 has no timer of its own: the clock's new seconds end its
// periods. A tick is one call of ClockTick with the second the clock shows.
TEST_F(PerformanceMonitorTest, FollowingTheClockARefreshComesAtEveryIntervalthNewSecond)
{
    statistics.add(CpuUsage, 42);
    // In the row for 3 s, the seconds 0, 1 and 2 make the first period, so the refresh comes at
    // the third new second. The repeated 2 counts for nothing, and 3, 4 and 5 complete the next
    // period.
    const struct {
        int intervalSeconds;
        std::vector<int> tickSeconds;  // the second of each tick, in order
        std::vector<int> refreshesAfter;
    } rows[] = {
        {1, {0, 0, 0, 1, 1, 2}, {1, 1, 1, 2, 2, 3}},  // ticks within a second refresh once
        {3, {0, 1, 2, 2, 3, 4, 5, 6}, {0, 0, 1, 1, 1, 1, 2, 2}},
        {1, {7, 5}, {1, 2}},  // the clock set back is a new second too
        {0, {0, 1, 2}, {0, 0, 0}},
    };
    for (const auto& row : rows) {
        // A fresh monitor for each row, so no half-counted period carries over. The statistics are
        // shared by all rows, which is why refreshes are counted from `before`.
        PerformanceMonitor follower{statistics, settings, view};
        // The starting second differs from the first tick's, so 10:00:00 already counts as a new
        // second.
        follower.FollowClockSeconds(QTime(9, 59, 59));
        configure(true, 1, CpuUsage, row.intervalSeconds);
        follower.ApplyPerformanceSettings();
        // Running is reported here too, although the periods are ended by ClockTick and not by a
        // timer.
        EXPECT_EQ(follower.performanceTimerRunning(), row.intervalSeconds > 0);
        const int before = statistics.refreshes();
        std::vector<int> refreshes;
        for (int second : row.tickSeconds) {
            follower.ClockTick(QTime(10, 0, second));
            refreshes.push_back(statistics.refreshes() - before);
        }
        EXPECT_EQ(refreshes, row.refreshesAfter) << "every " << row.intervalSeconds << " s";
        // Nothing else refreshes: no timer of its own runs.
        QCoreApplication::processEvents();
        EXPECT_EQ(statistics.refreshes() - before, row.refreshesAfter.back());
    }
}

TEST_F(PerformanceMonitorTest, FollowingTheClockAStoppedOrRestartedTimer3CountsAfresh)
{
    statistics.add(CpuUsage, 42);
    monitor.FollowClockSeconds(QTime(9, 59, 59));
    configure(true, 1, CpuUsage, 2);
    monitor.ApplyPerformanceSettings();
    // The first of the two seconds a period needs. If it survived the stop below, the tick at
    // second 3 would complete the period and refresh too early.
    monitor.ClockTick(QTime(10, 0, 0));
    ASSERT_EQ(statistics.refreshes(), 0);

    monitor.SetPerformanceTimerEnabled(false);
    EXPECT_FALSE(monitor.performanceTimerRunning());
    // Two new seconds, enough for a whole period, pass while the timer is off and must not be
    // counted.
    monitor.ClockTick(QTime(10, 0, 1));
    monitor.ClockTick(QTime(10, 0, 2));
    EXPECT_EQ(statistics.refreshes(), 0);

    monitor.SetPerformanceTimerEnabled(true);
    monitor.ClockTick(QTime(10, 0, 3));
    EXPECT_EQ(statistics.refreshes(), 0) << "a restarted period is a whole one";
    monitor.ClockTick(QTime(10, 0, 4));
    EXPECT_EQ(statistics.refreshes(), 1);
    EXPECT_EQ(view.readout(), QStringLiteral("42"));

    // A period of no whole seconds (the longest one the timer takes) runs on a timer of its own.
    settings.set({SettingId::PerformanceRefreshInterval}, 3000000);
    monitor.ApplyPerformanceSettings();
    EXPECT_EQ(monitor.performanceTimerIntervalMs(), std::numeric_limits<int>::max());
    EXPECT_TRUE(monitor.performanceTimerRunning());
    // The tick brings a new second but no refresh, since the capped period of 2147483647 ms is not
    // counted in clock seconds.
    monitor.ClockTick(QTime(10, 0, 5));
    EXPECT_EQ(statistics.refreshes(), 1);
}

TEST_F(PerformanceMonitorTest, ChoosingAKeyStoresItAndStartsTheRateAfresh)
{
    statistics.add(PageFaults, 8000, true, QStringLiteral("Page faults per second"));
    statistics.add(CpuUsage, 37, false, QStringLiteral("Busy percent"));
    configure(false, 1, PageFaults, 2);
    monitor.Timer3Timer();
    ASSERT_EQ(monitor.previousSample(), 8000);

    // The return value is the chosen key's description, for the chooser to show.
    EXPECT_EQ(monitor.ChooseKey(CpuUsage), QStringLiteral("Busy percent"));
    EXPECT_EQ(std::get<QString>(settings.get({SettingId::PerformanceKey})), CpuUsage);
    EXPECT_EQ(monitor.previousSample(), 0);

    // An unknown key gives an empty description and is stored all the same; a refresh then shows
    // it as zero.
    EXPECT_EQ(monitor.ChooseKey(QStringLiteral("NO\\Such")), QString());
    EXPECT_EQ(std::get<QString>(settings.get({SettingId::PerformanceKey})), QStringLiteral("NO\\Such"));

    monitor.ChooseKey(PageFaults);
    monitor.Timer3Timer();
    // The counter still stands at 8000, so 4000 proves the sample was reset: measured from the old
    // sample, the rise would be 0.
    EXPECT_EQ(view.readout(), QStringLiteral("4000"));
}

// Covers the meter's check mark alone: with the read-out off, the timer follows the mark; with it
// on, the timer is left alone.
TEST_F(PerformanceMonitorTest, TheCpuMeterCheckMarkShowsTheBarAndKeepsTheRefreshGoing)
{
    configure(false, 0, CpuUsage, 1);
    monitor.SetPerformanceTimerEnabled(true);
    monitor.ApplyCpuMeterCheckMark();
    EXPECT_FALSE(view.cpuBarVisible);
    EXPECT_FALSE(monitor.performanceTimerEnabled());

    // The read-out on: hiding the bar leaves Timer3 as it was.
    configure(false, 2, CpuUsage, 1);
    monitor.SetPerformanceTimerEnabled(true);
    monitor.ApplyCpuMeterCheckMark();
    EXPECT_TRUE(monitor.performanceTimerEnabled());

    configure(true, 0, CpuUsage, 1);
    // Here the mark starts a stopped timer. ApplyPerformanceSettings with the same options leaves
    // it stopped, as the row {true, 0, false} above shows.
    monitor.SetPerformanceTimerEnabled(false);
    monitor.ApplyCpuMeterCheckMark();
    EXPECT_TRUE(view.cpuBarVisible);
    EXPECT_TRUE(monitor.performanceTimerEnabled());
}

// One call must bring everything in line with newly loaded options, in both directions: first from
// the initial state to a running read-out, then back to all off.
TEST_F(PerformanceMonitorTest, LoadedSettingsMoveTheRadioMarkTheBarTheTimerAndTheCaption)
{
    configure(false, 3, QStringLiteral("DISK\\Reads"), 2);
    monitor.ApplyLoadedSettings();
    // Display 3 is the Mega form, the same numbering as in the counter test above.
    EXPECT_EQ(monitor.readoutForm(), ReadoutForm::Mega);
    EXPECT_FALSE(view.cpuBarVisible);
    EXPECT_EQ(view.readoutShown, true);
    EXPECT_TRUE(monitor.performanceTimerRunning());
    EXPECT_EQ(monitor.performanceTimerIntervalMs(), 2000);
    EXPECT_EQ(view.keyCaption, QStringLiteral("Performance &Key (DISK\\Reads)..."));

    configure(false, 0, CpuUsage, 2);
    monitor.ApplyLoadedSettings();
    EXPECT_EQ(view.readoutShown, false);
    EXPECT_FALSE(monitor.performanceTimerRunning());
}

TEST_F(PerformanceMonitorTest, TheKeyCommandOpensTheChooser)
{
    // The monitor only passes the request on; the view opens the chooser, and the choice comes
    // back through ChooseKey.
    monitor.PerformanceKeyChooser();
    EXPECT_EQ(view.chooserOpenings, 1);
}

} // namespace
