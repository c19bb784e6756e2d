/*
 * Drives the low-battery warnings by hand: readings stand for battery updates, and a fake clock
 * with ticks stands for time passing. A charge at or below the warning level turns the read-outs
 * red and gives one notice per crossing; at or below the critical level a 60 s countdown opens a
 * box and ends in suspend, hibernate or power off. update() decides, announce() then gives the
 * notice and the sound, and tick() runs the countdown, which looks at the power source once more
 * before it acts. The last test runs the warnings inside BatteryMonitor, to check their order with
 * the tray icon.
 */
#include "battery/battery_warnings.h"

#include "battery/battery_status.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_notifications.h"
#include "fakes/fake_power_actions.h"
#include "fakes/fake_power_source.h"
#include "fakes/fake_sound_output.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it stands beside QString in the global
// namespace and not in the unnamed one below. inline lets another test file of the same program
// define the same function.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr int OnMains = 1;
constexpr int OnBattery = 0;

// What the warnings showed, last value of each.
class RecordingWarningView final : public BatteryWarningView {
public:
    void showLowBattery(bool shown) override
    {
        low = shown;
        calls << (shown ? QStringLiteral("red") : QStringLiteral("own colours"));
    }
    void showCountdown(const QString& shownText, const QString& caption) override
    {
        text = shownText;
        button = caption;
        open = true;
    }
    void closeCountdown() override
    {
        open = false;
        calls << QStringLiteral("box closed");
    }

    bool low = false;
    bool open = false;
    QString text, button;
    QStringList calls;
};

class BatteryWarningsTest : public ::testing::Test {
protected:
    // One battery update's reading: what the update hands to the warnings.
    bool reading(PowerStatus status, int secondsShown = 1800)
    {
        // The source gets the status as well as update(), because the end of a countdown and
        // ActNow read it again. A sound that throws in announce() leaves through here without a
        // return value.
        power.setStatus(status);
        const bool low = warnings.update(status, power.isProvisional(), secondsShown, levels);
        warnings.announce(sound);
        return low;
    }
    // The clock runs on by `seconds`, ticking each second.
    void wait(int seconds)
    {
        // One second at a time, so that each step of the countdown is seen; a single jump would
        // tick just once.
        for (int s = 0; s < seconds; ++s) {
            clock.advanceSecs(1);
            warnings.tick();
        }
    }

    BatteryWarningLevels levels;
    bool sound = true;
    FakePowerSource power;
    FakeClock clock;
    FakeNotifications notifications;
    FakePowerActions actions;
    FakeSoundOutput speaker;
    RecordingWarningView view;
    // Declared last, as it is handed the members above, which have to be built before it and
    // outlive it. levels and sound go in with each reading instead, so a test may change them
    // between readings.
    BatteryWarnings warnings{power, clock, notifications, actions, speaker, view};
};

// A run of readings, each with whether the read-outs are red after it ('L' low, '-' not), and
// the notices given by the end.
struct WarningCase {
    const char* name;
    int warningPercent;
    std::vector<PowerStatus> readings;
    const char* lowAfterEach;
    int notices;
};

// A charge equal to the level is low: with level 10, 11 % is not and 10 % is. Notices count
// crossings, not readings, so staying below gives one, and going above or onto mains makes the
// next one possible. A percentage of 255 leaves the warning as it was, hence LLL with one notice,
// and 0 % with 0 s is taken as a failed reading.
const WarningCase WarningCases[] = {
    {"FallingThroughTheLevelWarnsOnce", 10, {{OnBattery, 11, 900}, {OnBattery, 10, 800}, {OnBattery, 9, 700}}, "-LL", 1},
    {"RisingAboveAndFallingAgainWarnsAgain", 10, {{OnBattery, 10, 800}, {OnBattery, 11, 900}, {OnBattery, 10, 800}}, "L-L", 2},
    {"TheFirstReadingCounts", 10, {{OnBattery, 4, 300}}, "L", 1},
    {"OnMainsNothing", 10, {{OnMains, 9, -1}, {OnMains, 3, -1}}, "--", 0},
    {"MainsEndsTheWarningAndUnpluggingWarnsAgain", 10, {{OnBattery, 9, 700}, {OnMains, 9, -1}, {OnBattery, 9, 700}}, "L-L", 2},
    {"CannotTellNeverCounts", 10, {{OnBattery, 255, -1}, {OnBattery, 255, -1}}, "--", 0},
    {"CannotTellKeepsTheWarningAsItWas", 10, {{OnBattery, 9, 700}, {OnBattery, 255, -1}, {OnBattery, 8, 600}}, "LLL", 1},
    {"AFailedReadingIsNoCharge", 10, {{OnBattery, 0, 0}, {255, 0, 0}}, "--", 0},
    {"LevelZeroTurnsTheWarningOff", 0, {{OnBattery, 9, 700}, {OnBattery, 1, 60}}, "--", 0},
    {"ALevelOfTheUsersOwn", 20, {{OnBattery, 21, 900}, {OnBattery, 20, 800}}, "-L", 1},
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class WarningTable : public BatteryWarningsTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(WarningTable, FollowsTheCharge)
{
    const WarningCase& c = GetParam();
    levels.warningPercent = c.warningPercent;
    // Level 0 keeps the countdown out, so the rows test the warning alone.
    levels.criticalPercent = 0;
    QString lows;
    for (const PowerStatus& status : c.readings) {
        const bool low = reading(status);
        EXPECT_EQ(low, view.low);
        lows += low ? u'L' : u'-';
    }
    EXPECT_EQ(lows, QString::fromLatin1(c.lowAfterEach));
    EXPECT_EQ(int(notifications.notices.size()), c.notices);
    EXPECT_EQ(speaker.plays().size(), c.notices);
    for (const FakeSoundOutput::Play& play : speaker.plays())
        EXPECT_EQ(play, (FakeSoundOutput::Play{QStringLiteral("LOWBATT.WAV"), 1, {}}));
}

INSTANTIATE_TEST_SUITE_P(Readings, WarningTable, ::testing::ValuesIn(WarningCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatteryWarningsTest, TheNoticeIsCriticalWithTheChargeAndTheTimeLeft)
{
    // The notice tells the time given as secondsShown, here 2700 s as 0:45, and not the -1 in the
    // status. The 11 % after it goes above the level, so that 1 % is a new crossing; its time of 0
    // leaves the time out of the text.
    reading({OnBattery, 9, -1}, 2700);
    reading({OnBattery, 11, -1});
    reading({OnBattery, 1, -1}, 0);
    ASSERT_EQ(notifications.notices.size(), 2u);
    EXPECT_EQ(notifications.notices[0], (Notice{"Battery low", "The battery is at 9 %: 0:45 hrs left.",
                                                Notice::Urgency::Critical, "battery-caution"}));
    EXPECT_EQ(notifications.notices[1].body, "The battery is at 1 %.") << "no time to tell";
}

TEST_F(BatteryWarningsTest, SoundsOffGiveTheNoticeAlone)
{
    sound = false;
    reading({OnBattery, 9, 700});
    EXPECT_EQ(notifications.notices.size(), 1u);
    EXPECT_TRUE(speaker.plays().isEmpty());
}

// A sound that fails (no sound server) ends the update with its error; the next reading does
// not announce the same crossing again.
TEST_F(BatteryWarningsTest, AFailedSoundIsNotRepeated)
{
    // announce() throws after the notice has been given, and the crossing counts as told. The play
    // counted at the end is the failed one.
    speaker.onPlay = [](const QString&, int) { throw std::runtime_error("Connection refused"); };
    EXPECT_THROW(reading({OnBattery, 9, 700}), std::runtime_error);
    speaker.onPlay = nullptr;
    reading({OnBattery, 9, 700});
    EXPECT_EQ(notifications.notices.size(), 1u);
    EXPECT_EQ(speaker.plays().size(), 1);
}

TEST_F(BatteryWarningsTest, AProvisionalReadingChangesNothing)
{
    power.setProvisional(true);
    EXPECT_FALSE(reading({OnBattery, 3, 100}));
    EXPECT_FALSE(view.open);
    power.setProvisional(false);
    reading({OnBattery, 9, 700});
    power.setProvisional(true);
    EXPECT_TRUE(reading({OnMains, 80, -1})) << "a stand-in for the system's reading is not mains returning";
    EXPECT_EQ(notifications.notices.size(), 1u);
}

TEST_F(BatteryWarningsTest, AResumeAnnouncesALowChargeAgain)
{
    reading({OnBattery, 9, 700});
    warnings.PrepareForSleep(true);
    warnings.PrepareForSleep(false);
    // Without the sleep, 8 % after 9 % would be the same crossing and give no second notice.
    reading({OnBattery, 8, 600});
    EXPECT_EQ(notifications.notices.size(), 2u);
    EXPECT_EQ(view.calls, QStringList{"red"}) << "the read-outs stay red across the sleep";
}

// --- The critical action ------------------------------------------------------------------

struct ActionCase {
    int setting;
    const char* text;
    const char* button;
    const char* call;
};

TEST_F(BatteryWarningsTest, TheActionRunsOnceAfterTheCountdown)
{
    const ActionCase cases[] = {
        {1, "The battery is at 5 %. Suspending in 60 s.", "Suspend Now", "Suspend(true)"},
        {2, "The battery is at 5 %. Hibernating in 60 s.", "Hibernate Now", "Hibernate(true)"},
        {3, "The battery is at 5 %. Powering off in 60 s.", "Power Off Now", "PowerOff(true)"},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.call);
        BatteryWarnings fresh(power, clock, notifications, actions, speaker, view);
        levels.action = CriticalActionOf(c.setting);
        power.setStatus({OnBattery, 5, 300});
        fresh.update({OnBattery, 5, 300}, false, 300, levels);
        EXPECT_TRUE(view.open);
        EXPECT_EQ(view.text, QString::fromLatin1(c.text));
        EXPECT_EQ(view.button, QString::fromLatin1(c.button));
        // 59 ticks leave one second on the box; the tick after the loop is the 60th and acts.
        for (int s = 1; s < 60; ++s) {
            clock.advanceSecs(1);
            fresh.tick();
        }
        EXPECT_TRUE(actions.calls().isEmpty()) << "before the 60 s are over";
        EXPECT_TRUE(view.text.endsWith(QStringLiteral(" in 1 s.")));
        clock.advanceSecs(1);
        fresh.tick();
        EXPECT_EQ(actions.calls(), QStringList{QString::fromLatin1(c.call)});
        EXPECT_FALSE(view.open);
        // The same low charge after the action starts no second countdown.
        fresh.update({OnBattery, 4, 240}, false, 240, levels);
        clock.advanceSecs(120);
        fresh.tick();
        EXPECT_EQ(actions.calls().size(), 1);
        EXPECT_FALSE(view.open);
        // Emptied in place for the next row: the warnings are all handed this same object, so its
        // calls have to start from nothing.
        actions = FakePowerActions();
    }
}

TEST_F(BatteryWarningsTest, TheBoxCountsDownTheSecondsAndTheCharge)
{
    levels.action = CriticalAction::Suspend;
    reading({OnBattery, 5, 300});
    // The time left is rounded up: 60 - 0.4 = 59.6 s shows 60, and after 15 more seconds 44.6 s
    // shows 45. The new reading then changes the charge in the text but does not restart the time.
    clock.advanceMs(400);
    warnings.tick();
    EXPECT_EQ(view.text, "The battery is at 5 %. Suspending in 60 s.") << "a second begun is a second left";
    wait(15);
    EXPECT_EQ(view.text, "The battery is at 5 %. Suspending in 45 s.");
    reading({OnBattery, 4, 240});
    EXPECT_EQ(view.text, "The battery is at 4 %. Suspending in 45 s.");
    // A clock set back does not lengthen the countdown beyond its 60 s.
    clock.advanceSecs(-3600);
    // Going back an hour would leave 3644.6 s. The end itself moves to 60 s from now, not just the
    // text, as the action comes after the 60 s that follow.
    warnings.tick();
    EXPECT_EQ(view.text, "The battery is at 4 %. Suspending in 60 s.");
    wait(60);
    EXPECT_EQ(actions.calls(), QStringList{"Suspend(true)"});
}

// What happens during the countdown, and what the power source says once more at its end.
struct CountdownCase {
    const char* name;
    std::vector<PowerStatus> readings;  // battery updates during the countdown
    std::optional<PowerStatus> atTheEnd;  // read at the end without an update
    bool boxOpenBeforeTheEnd;
    bool acts;            // at the end of the 60 s
    int actionsAMinuteOn;  // a minute later
};

// The rows meet the countdown 20 s in. Plugging in closes the box, and unplugging then starts a
// new 60 s that ends at 80 s: no action at 60 s, one within the minute after. A reading that
// cannot tell does not stop the countdown, but at the end it is no ground to act, so
// CannotTellKeepsCounting puts 5 % back on the source for the last look.
const CountdownCase CountdownCases[] = {
    {"StillLowActs", {{OnBattery, 5, 300}}, std::nullopt, true, true, 1},
    {"LowerStillActs", {{OnBattery, 3, 200}}, std::nullopt, true, true, 1},
    {"PluggedInClosesTheBox", {{OnMains, 5, -1}}, std::nullopt, false, false, 0},
    {"PluggedInAndOutAgainCountsAfresh", {{OnMains, 5, -1}, {OnBattery, 5, 300}}, std::nullopt, true, false, 1},
    {"PluggedInWithoutANoticeIsSeenAtTheEnd", {}, PowerStatus{OnMains, 5, -1}, true, false, 0},
    {"ChargedAboveTheLevelClosesTheBox", {{OnBattery, 6, 360}}, std::nullopt, false, false, 0},
    {"AboveTheLevelAtTheEnd", {}, PowerStatus{OnBattery, 6, 360}, true, false, 0},
    {"CannotTellKeepsCounting", {{OnBattery, 255, -1}}, PowerStatus{OnBattery, 5, 300}, true, true, 1},
    {"CannotTellAtTheEndIsNoReason", {}, PowerStatus{OnBattery, 255, -1}, true, false, 0},
    {"UnknownLineCountsAsBattery", {{255, 5, 300}}, std::nullopt, true, true, 1},
};

void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.name; }

class CountdownTable : public BatteryWarningsTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTable, ActsOnlyOnBatteryAtTheLevel)
{
    const CountdownCase& c = GetParam();
    levels.action = CriticalAction::Suspend;
    reading({OnBattery, 5, 300});
    ASSERT_TRUE(view.open);
    wait(20);
    for (const PowerStatus& status : c.readings)
        reading(status);
    // Set on the source without an update, so nothing but the last look can notice it; the box
    // therefore stays open until then.
    if (c.atTheEnd)
        power.setStatus(*c.atTheEnd);
    // 20 + 39 = 59 s, one second before the action is due.
    wait(39);
    EXPECT_EQ(view.open, c.boxOpenBeforeTheEnd);
    wait(1);
    EXPECT_EQ(actions.calls(), c.acts ? QStringList{"Suspend(true)"} : QStringList{});
    wait(60);
    EXPECT_EQ(actions.calls().size(), c.actionsAMinuteOn) << "one action per crossing";
}

INSTANTIATE_TEST_SUITE_P(Steps, CountdownTable, ::testing::ValuesIn(CountdownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatteryWarningsTest, CancelHoldsUntilTheChargeRises)
{
    levels.action = CriticalAction::Hibernate;
    reading({OnBattery, 5, 300});
    wait(10);
    warnings.CancelCountdown();
    EXPECT_FALSE(view.open);
    // Lower, plugged in and out, after a resume: still held.
    reading({OnBattery, 4, 240});
    // Plugging in does not release the hold while the charge itself is still at or below the
    // level. Without the cancel, unplugging would start a new countdown.
    reading({OnMains, 4, -1});
    reading({OnBattery, 4, 240});
    warnings.PrepareForSleep(true);
    warnings.PrepareForSleep(false);
    reading({OnBattery, 3, 180});
    wait(120);
    EXPECT_FALSE(view.open);
    EXPECT_TRUE(actions.calls().isEmpty());
    // Above the level, then down to it again: a new countdown.
    reading({OnBattery, 6, 360});
    reading({OnBattery, 5, 300});
    EXPECT_TRUE(view.open);
    wait(60);
    EXPECT_EQ(actions.calls(), QStringList{"Hibernate(true)"});
}

TEST_F(BatteryWarningsTest, ActNowActsAtOnceAfterLookingAgain)
{
    levels.action = CriticalAction::PowerOff;
    reading({OnBattery, 5, 300});
    // Straight to the source, without an update, so ActNow is the first to see it.
    power.setStatus({OnMains, 5, -1});
    warnings.ActNow();
    EXPECT_TRUE(actions.calls().isEmpty()) << "plugged in just before the button";
    EXPECT_FALSE(view.open);
    reading({OnBattery, 5, 300});
    wait(3);
    warnings.ActNow();
    EXPECT_EQ(actions.calls(), QStringList{"PowerOff(true)"});
    EXPECT_FALSE(view.open);
}

// A machine that sleeps during the countdown does not act the moment it wakes, on a reading
// from before the sleep: the countdown starts afresh at the next reading.
TEST_F(BatteryWarningsTest, ASleepEndsTheCountdownAndAResumeStartsItAfresh)
{
    levels.action = CriticalAction::Suspend;
    reading({OnBattery, 5, 300});
    wait(30);
    warnings.PrepareForSleep(true);
    EXPECT_FALSE(view.open);
    clock.advanceSecs(3600);
    warnings.PrepareForSleep(false);
    // An hour has passed since the box opened, far beyond the 60 s, so a countdown left running
    // would act at this tick.
    warnings.tick();
    EXPECT_TRUE(actions.calls().isEmpty());
    reading({OnBattery, 5, 300});
    EXPECT_EQ(view.text, "The battery is at 5 %. Suspending in 60 s.");
    wait(60);
    EXPECT_EQ(actions.calls(), QStringList{"Suspend(true)"});
    // After the action and a resume, a charge still this low counts down again.
    warnings.PrepareForSleep(true);
    warnings.PrepareForSleep(false);
    reading({OnBattery, 5, 300});
    EXPECT_TRUE(view.open);
}

TEST_F(BatteryWarningsTest, LevelsOfZeroTurnEachPartOff)
{
    // The charge is 2 %, below both levels, so the settings alone decide. A level of 0 turns off
    // its own part without touching the other, and action 7 behaves like action 0.
    const struct {
        const char* what;
        int warning;
        int critical;
        int action;
        bool low;
        bool counts;
    } rows[] = {
        {"both on", 10, 5, 1, true, true},
        {"no warning", 0, 5, 1, false, true},
        {"no critical level", 10, 0, 1, true, false},
        {"no action", 10, 5, 0, true, false},
        {"an action the setting does not know", 10, 5, 7, true, false},
        {"both off", 0, 0, 1, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        BatteryWarnings fresh(power, clock, notifications, actions, speaker, view);
        view = RecordingWarningView();
        notifications.notices.clear();
        levels = {row.warning, row.critical, CriticalActionOf(row.action)};
        power.setStatus({OnBattery, 2, 120});
        fresh.update({OnBattery, 2, 120}, false, 120, levels);
        fresh.announce(false);
        EXPECT_EQ(view.low, row.low);
        EXPECT_EQ(notifications.notices.size(), row.low ? 1u : 0u);
        EXPECT_EQ(view.open, row.counts);
        EXPECT_EQ(fresh.countingDown(), row.counts);
    }
}

TEST_F(BatteryWarningsTest, TurningTheActionOffDuringTheCountdownClosesTheBox)
{
    levels.action = CriticalAction::Suspend;
    reading({OnBattery, 5, 300});
    // The levels go in with each update, so the change reaches the running countdown with the next
    // reading.
    levels.action = CriticalAction::None;
    reading({OnBattery, 5, 300});
    EXPECT_FALSE(view.open);
    wait(120);
    EXPECT_TRUE(actions.calls().isEmpty());
}

// --- Within the battery update -------------------------------------------------------------

class NoBatteryView final : public BatteryView {
public:
    void setTimeText(const QString&) override {}
    void setPercentText(const QString&) override {}
    void setGaugeCompleted(int) override {}
    void setCaption(const QString&) override {}
    void setInsideWidth(int) override {}
    void setTrayTip(const QString&) override {}
    void setTrayIcon(const QString& name) override { icons << name; }

    QStringList icons;
};

TEST_F(BatteryWarningsTest, TheUpdateShowsTheLowBatteryInTheTrayAndAnnouncesLast)
{
    // The file check says no, so mains returning adds no play of its own to what onPlay records.
    BatteryMonitor monitor(power, speaker, clock, QStringLiteral("/opt/nubo/"), [](const QString&) { return false; });
    NoBatteryView battery;
    BatteryDisplayOptions options;
    options.warnings.warningPercent = 30;
    QStringList iconsAtPlay;
    std::size_t noticesAtPlay = 0;
    speaker.onPlay = [&](const QString&, int) {
        iconsAtPlay = battery.icons;
        noticesAtPlay = notifications.notices.size();
    };
    // With the warning level at 30 %, a low battery shows B2 where the charge alone would give B3:
    // 30 and 20 % both lie in the band from 11 to 50. B1 at 5 % and POWER on mains stay as they
    // are.
    const struct {
        PowerStatus status;
        const char* icon;
    } rows[] = {
        {{OnBattery, 31, 3000}, "B3"},
        {{OnBattery, 30, 2900}, "B2"},
        {{OnBattery, 20, 2000}, "B2"},
        {{OnBattery, 5, 300}, "B1"},
        {{OnMains, 5, -1}, "POWER"},
        {{OnBattery, 60, 6000}, "BFULL"},
    };
    for (const auto& row : rows) {
        power.setStatus(row.status);
        monitor.UpdateBatteryStatus(options, battery, &warnings);
        EXPECT_EQ(battery.icons.last(), QString::fromLatin1(row.icon)) << row.status.percent << " %";
    }
    EXPECT_EQ(battery.icons.size(), qsizetype(std::size(rows))) << "one icon per update";
    // onPlay overwrites its record at each play, so two icons here also mean that no later reading
    // played the sound again.
    EXPECT_EQ(iconsAtPlay, (QStringList{"B3", "B2"})) << "the sound after the tray shows the warning";
    EXPECT_EQ(noticesAtPlay, 1u) << "the sound after the notice";
    EXPECT_EQ(notifications.notices.front().body, "The battery is at 30 %: 0:48 hrs left.");
    EXPECT_EQ(speaker.beeps(), 6) << "the update's own beeps";
}

} // namespace
