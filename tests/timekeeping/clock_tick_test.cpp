#include "fakes/fake_clock.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_tick_timer.h"
#include "fakes/fake_time_view.h"
#include "support/qstring_print.h"
#include "base/date_time.h"
#include "base/user_error.h"
#include "config/settings_model.h"
#include "timekeeping/time_services.h"

#include <gtest/gtest.h>

namespace {

using Play = FakeSoundOutput::Play;

const QDate Today(2026, 12, 22);  // a Tuesday

QDateTime at(int hour, int minute, int second = 0, int ms = 0, QDate date = Today)
{
    return QDateTime(date, QTime(hour, minute, second, ms));
}

double value(const QDateTime& moment)
{
    return ToDateTimeValue(moment);
}

class ClockTickTest : public ::testing::Test {
protected:
    ClockTickTest() { clock.setNow(at(10, 0, 30)); }

    AlarmSetting slot(int n) const { return alarms.at(n - 1); }
    void setSlot(int n, const AlarmSetting& alarm) { alarms.set(n - 1, alarm); }
    void arm(int n, const QDateTime& due, bool daily = false, const QString& message = {})
    {
        setSlot(n, {true, daily, value(due), message});
    }
    void setChimer(int mode) { settings.set(SettingId::Chimer, mode); }
    void tick() { time.LEDClock1Timer(); }

    FakeClock clock;
    FakeSoundOutput sound;
    FakeTimeView view;
    SettingsModel settings;
    AlarmSlots alarms{settings};
    ClockTicker ticker{clock, std::make_unique<FakeTickTimer>()};
    TimeServices time{{sound, clock, settings, view, ticker}, view, 16, QLocale(QLocale::English, QLocale::UnitedStates)};
};

const Play AlarmRing{QStringLiteral("ALARM.WAV"), 5, {}};

Play Cuckoo(int count)
{
    return {QStringLiteral("Cuckoo.wav"), count, {}};
}

// --- Alarms ---------------------------------------------------------------------------

struct LateAlarm {
    const char* name;
    int secondsLate;
    bool daily;
    bool rings;
};

class LateAlarmTest : public ClockTickTest, public ::testing::WithParamInterface<LateAlarm> {};

TEST_P(LateAlarmTest, RingsOnlyInsideTheWindowAndIsMovedOnOrSwitchedOffEitherWay)
{
    const LateAlarm c = GetParam();
    const QDateTime due = clock.now().addSecs(-c.secondsLate);
    arm(1, due, c.daily, QStringLiteral("Tea"));
    tick();

    EXPECT_EQ(view.saves, 1);
    EXPECT_EQ(slot(1).on, c.daily);
    EXPECT_DOUBLE_EQ(slot(1).time, c.daily ? value(due) + 1.0 : value(due));
    if (c.rings) {
        EXPECT_EQ(sound.plays(), QList<Play>{AlarmRing});
        EXPECT_EQ(view.messages, QStringList{"Tea"});
    } else {
        EXPECT_TRUE(sound.plays().isEmpty());
        EXPECT_TRUE(view.messages.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LateAlarmTest,
                         ::testing::Values(LateAlarm{"OnTime", 0, false, true},
                                           LateAlarm{"TenSecondsLate", 10, false, true},
                                           LateAlarm{"TenSecondsLateDaily", 10, true, true},
                                           LateAlarm{"FortyThreeSecondsLate", 43, false, true},
                                           LateAlarm{"FortyFourSecondsLate", 44, true, false},
                                           LateAlarm{"MinuteLate", 60, false, false},
                                           LateAlarm{"MinuteLateDaily", 60, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockTickTest, AlarmNotYetDueOrOffIsLeftAlone)
{
    arm(1, clock.now().addMSecs(1));
    setSlot(2, {false, true, value(clock.now().addSecs(-5)), QStringLiteral("off")});
    tick();
    EXPECT_TRUE(slot(1).on);
    EXPECT_FALSE(slot(2).on);
    EXPECT_DOUBLE_EQ(slot(2).time, value(clock.now().addSecs(-5)));
    EXPECT_EQ(view.saves, 0);
    EXPECT_TRUE(sound.plays().isEmpty());
}

// Days or years behind, a daily alarm moves to its next time in one tick and one save, at
// its own time of day; it rings only when the last of its times that has come is at most
// 43.2 seconds old.
struct DailyBehind {
    const char* name;
    int daysBehind;
    int secondsBehind;
    bool rings;
};

class DailyBehindTest : public ClockTickTest, public ::testing::WithParamInterface<DailyBehind> {};

TEST_P(DailyBehindTest, MovesToItsNextTimeInOneStep)
{
    const DailyBehind c = GetParam();
    const QDateTime due = clock.now().addDays(-c.daysBehind).addSecs(-c.secondsBehind);
    arm(3, due, true, QStringLiteral("Pills"));
    tick();
    EXPECT_EQ(view.saves, 1);
    const QDateTime next = ToQDateTime(slot(3).time);
    EXPECT_GT(next, clock.now());
    EXPECT_LE(next, clock.now().addDays(1));
    EXPECT_EQ(next.time(), due.time());
    EXPECT_EQ(sound.plays().size(), c.rings ? 1 : 0);
    EXPECT_EQ(view.messages.size(), c.rings ? 1 : 0);
    clock.advanceSecs(1);
    tick();
    EXPECT_EQ(view.saves, 1) << "moved again";
}

INSTANTIATE_TEST_SUITE_P(Cases, DailyBehindTest,
                         ::testing::Values(DailyBehind{"ThreeDaysTwoHours", 3, 2 * 3600, false},
                                           DailyBehind{"TwentySevenYears", 9860, 600, false},
                                           DailyBehind{"FourDaysAndTenSeconds", 4, 10, true},
                                           DailyBehind{"ADayAndAMinute", 1, 60, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockTickTest, SlotsDueInOneTickRingInOrderEachSavedBeforeItsSound)
{
    arm(2, clock.now().addSecs(-1), false, QStringLiteral("second"));
    arm(5, clock.now().addSecs(-2), true, QStringLiteral("fifth"));
    QStringList seen;
    sound.onPlay = [&](const QString&, int) {
        seen << QStringLiteral("play after %1 saves, slot 2 %2, slot 5 %3")
                    .arg(view.saves)
                    .arg(slot(2).on ? "on" : "off")
                    .arg(slot(5).time > value(clock.now()) ? "moved" : "due");
    };
    view.onMessage = [&](const QString& text) { seen << "box " + text; };
    tick();
    EXPECT_EQ(seen, (QStringList{"play after 1 saves, slot 2 off, slot 5 due", "box second",
                                 "play after 2 saves, slot 2 off, slot 5 moved", "box fifth"}));
}

TEST_F(ClockTickTest, EmptyMessageRingsWithoutABox)
{
    arm(1, clock.now());
    tick();
    EXPECT_EQ(sound.plays(), QList<Play>{AlarmRing});
    EXPECT_TRUE(view.messages.isEmpty());
}

TEST_F(ClockTickTest, TicksInsideTheAlarmBoxRingNothingTwice)
{
    setChimer(2);
    clock.setNow(at(15, 0, 0));
    arm(1, clock.now(), false, QStringLiteral("Meeting"));
    arm(2, clock.now().addSecs(1), false, QStringLiteral("Later"));
    int nested = 0;
    view.onMessage = [&](const QString&) {
        if (nested++ > 3)
            return;
        clock.advanceMs(300);
        tick();
        clock.advanceMs(900);
        tick();
    };
    tick();
    // Alarm 1, the hour's chime, alarm 2 inside the first box: each once.
    EXPECT_EQ(sound.plays().count(AlarmRing), 2);
    EXPECT_EQ(sound.plays().count(Play{QStringLiteral("Cuckoo.wav"), 3, {}}), 1);
    EXPECT_EQ(view.messages, (QStringList{"Meeting", "Later"}));
    EXPECT_EQ(view.saves, 2);
}

// A save that fails (NUBO.INI read-only, a full disk) or a sound server that is not there
// costs the alarm neither its sound nor its message: the errors follow the message, the
// slot has moved on once, and the rest of the tick waits for the next one.
struct FailingAlarm {
    const char* name;
    bool saveFails;
    bool soundFails;
    bool daily;
    const char* error;
};

class FailingAlarmTest : public ClockTickTest, public ::testing::WithParamInterface<FailingAlarm> {};

TEST_P(FailingAlarmTest, RingsAndShowsItsMessageThenTellsTheError)
{
    const FailingAlarm c = GetParam();
    setChimer(1);
    clock.setNow(at(9, 0, 0));
    arm(1, clock.now(), c.daily, QStringLiteral("Train"));
    arm(2, clock.now(), false, QStringLiteral("Later"));
    QStringList seen;
    view.onSave = [&] {
        seen << "save";
        if (c.saveFails)
            throw UserError(QStringLiteral("Unable to write to /home/u/NUBO.INI"));
    };
    sound.onPlay = [&](const QString& file, int) {
        seen << "play " + file;
        if (c.soundFails)
            throw UserError(QStringLiteral("Connection refused"));
    };
    view.onMessage = [&](const QString& text) { seen << "box " + text; };
    try {
        tick();
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(error.text(), c.error);
        seen << "error";
    }
    EXPECT_EQ(seen, (QStringList{"save", "play ALARM.WAV", "box Train", "error"}));
    EXPECT_EQ(slot(1).on, c.daily);
    EXPECT_DOUBLE_EQ(slot(1).time, value(at(9, 0, 0)) + (c.daily ? 1.0 : 0.0));
    EXPECT_TRUE(slot(2).on) << "the rest of the tick was not skipped";

    // The next tick takes up alarm 2 and the chime; alarm 1 does not ring again.
    seen.clear();
    view.onSave = nullptr;
    sound.onPlay = [&](const QString& file, int) { seen << "play " + file; };
    clock.advanceSecs(1);
    tick();
    EXPECT_EQ(seen, (QStringList{"play ALARM.WAV", "box Later", "play Cuckoo.wav"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingAlarmTest,
    ::testing::Values(FailingAlarm{"SaveFails", true, false, false, "Unable to write to /home/u/NUBO.INI"},
                      FailingAlarm{"SaveOfADailyAlarmFails", true, false, true, "Unable to write to /home/u/NUBO.INI"},
                      FailingAlarm{"NoSoundServer", false, true, false, "Connection refused"},
                      FailingAlarm{"Both", true, true, true, "Unable to write to /home/u/NUBO.INI\n\nConnection refused"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockTickTest, AnAlarmThatPassesWhileTheFileIsReadOnlyIsMovedOnOnce)
{
    arm(1, clock.now().addDays(-2).addSecs(-3600), true);
    view.onSave = [] { throw UserError(QStringLiteral("Unable to write to /home/u/NUBO.INI")); };
    EXPECT_THROW(tick(), UserError);
    EXPECT_DOUBLE_EQ(slot(1).time, value(clock.now().addDays(1).addSecs(-3600)));
    clock.advanceSecs(1);
    tick();
    EXPECT_EQ(view.saves, 1);
    EXPECT_TRUE(sound.plays().isEmpty());
}

// --- Title and tray tip -----------------------------------------------------------------

TEST_F(ClockTickTest, TitleIsTheLongTimeOnceForEverySecond)
{
    clock.setNow(at(21, 5, 3, 100));
    tick();
    clock.advanceMs(16);
    tick();
    clock.advanceMs(900);
    tick();
    EXPECT_EQ(view.titles, (QStringList{"9:05:03 PM", "9:05:04 PM"}));
}

// A machine woken a day to the second after it went to sleep shows the title it had.
TEST_F(ClockTickTest, TheSameTitleIsNotSetAgain)
{
    clock.setNow(at(21, 5, 3));
    tick();
    clock.setNow(at(21, 5, 3, 0, Today.addDays(1)));
    tick();
    clock.advanceSecs(1);
    tick();
    EXPECT_EQ(view.titles, (QStringList{"9:05:03 PM", "9:05:04 PM"}));
}

TEST_F(ClockTickTest, TrayTipOnlyInSecondZeroOncePerMinute)
{
    clock.setNow(at(21, 5, 59, 900));
    tick();
    EXPECT_TRUE(view.tips.isEmpty());
    clock.advanceMs(200);
    tick();
    view.batteryCharge = QStringLiteral(" 54X");
    clock.advanceMs(300);
    tick();
    ASSERT_EQ(view.tips, QStringList{"09:06pm Tue, Dec 22  Battery Life: 2:15hrs  55%"});
    clock.setNow(at(21, 7, 0, 2));
    tick();
    EXPECT_EQ(view.tips.last(), "09:07pm Tue, Dec 22  Battery Life: 2:15hrs  54%");
}

// --- Hourly chime -------------------------------------------------------------------------

struct ChimeCase {
    const char* name;
    int mode;
    int hour;
    QList<Play> plays;
};

class HourlyChimeTest : public ClockTickTest, public ::testing::WithParamInterface<ChimeCase> {};

TEST_P(HourlyChimeTest, PlaysAtTheTopOfTheHour)
{
    const ChimeCase c = GetParam();
    setChimer(c.mode);
    clock.setNow(at(c.hour, 0, 0, 5));
    tick();
    EXPECT_EQ(sound.plays(), c.plays);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HourlyChimeTest,
    ::testing::Values(ChimeCase{"Mode2At15", 2, 15, {Cuckoo(3)}}, ChimeCase{"Mode2AtNoon", 2, 12, {Cuckoo(12)}},
                      ChimeCase{"Mode2AtMidnightIsZeroPlays", 2, 0, {Cuckoo(0)}},
                      ChimeCase{"Mode2At23", 2, 23, {Cuckoo(11)}}, ChimeCase{"Mode1At15", 1, 15, {Cuckoo(1)}},
                      ChimeCase{"Mode1AtMidnight", 1, 0, {Cuckoo(1)}}, ChimeCase{"ModeAbove3As2", 7, 9, {Cuckoo(9)}},
                      ChimeCase{"Mode0", 0, 15, {}}, ChimeCase{"NegativeMode", -1, 15, {}},
                      ChimeCase{"Mode3SpeaksTheTime", 3, 15,
                                {{QStringLiteral("voice.wav"), 1,
                                  {{16581, 17278}, {14768, 15574}, {819, 1134}, {14284, 14743}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockTickTest, ChimesOncePerHourAtTheFirstTickOfMinuteZero)
{
    setChimer(2);
    clock.setNow(at(14, 0, 30));  // started during minute 0
    tick();
    clock.setNow(at(14, 0, 59, 700));
    tick();
    clock.setNow(at(14, 1, 0));
    tick();
    EXPECT_FALSE(time.hourChimed());
    clock.setNow(at(15, 0, 0, 2));
    tick();
    clock.setNow(at(15, 0, 1, 2));
    tick();
    EXPECT_EQ(sound.plays(), (QList<Play>{Cuckoo(2), Cuckoo(3)}));
}

TEST_F(ClockTickTest, ChimeOffLeavesTheFlagAlone)
{
    setChimer(2);
    clock.setNow(at(15, 0, 0));
    tick();
    setChimer(0);
    clock.setNow(at(15, 30, 0));
    tick();
    EXPECT_TRUE(time.hourChimed());
    setChimer(2);
    clock.setNow(at(15, 0, 59));  // the same hour again: the flag still says chimed
    tick();
    EXPECT_EQ(sound.plays(), QList<Play>{Cuckoo(3)});
}

// --- Missed alarms after a resume ----------------------------------------------------------

TEST_F(ClockTickTest, AlarmsThatFellDueDuringSleepAreListedOnceAfterTheResume)
{
    clock.setNow(at(23, 0, 0, 0, Today.addDays(-1)));
    arm(1, at(7, 30), false, QStringLiteral("Wake up"));
    arm(4, at(6, 0), true);
    arm(6, at(12, 0), false);  // still ahead after the resume
    time.PrepareForSleep(true);
    clock.setNow(at(8, 0, 0));
    tick();  // the first tick after waking may come before the resume notice
    time.PrepareForSleep(false);
    EXPECT_TRUE(view.messages.isEmpty());
    tick();
    tick();
    EXPECT_TRUE(sound.plays().isEmpty());
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0], "Alarms passed while the computer was asleep:\n"
                                "Alarm 4 at 06:00am Tue, Dec 22\n"
                                "Alarm 1 at 07:30am Tue, Dec 22: Wake up");
}

TEST_F(ClockTickTest, NoReportWithoutSleepOrWithoutMissedAlarms)
{
    arm(1, clock.now().addSecs(-120));
    time.PrepareForSleep(false);  // a resume notice without the sleep before it
    tick();
    time.PrepareForSleep(true);
    time.PrepareForSleep(false);
    tick();
    EXPECT_TRUE(view.messages.isEmpty());
}

// --- Jumps of the wall clock ---------------------------------------------------------------

class ClockJumpTest : public ClockTickTest {
protected:
    ClockJumpTest()
    {
        clock.setNow(at(10, 0, 0));
        arm(1, at(7, 0, 0, 0, Today.addDays(1)), true, QStringLiteral("Wake up"));
        arm(2, at(12, 0), false, QStringLiteral("Lunch"));
        arm(3, at(7, 30, 0, 0, Today.addDays(10)), true);  // a daily alarm that starts later
        tick();
    }
    // The clock stands at `moment` and runs on for `seconds`, ticking each second.
    void runAt(const QDateTime& moment, int seconds)
    {
        clock.setNow(moment);
        tick();
        for (int n = 0; n < seconds; ++n) {
            clock.advanceSecs(1);
            tick();
        }
    }
};

// A clock set 30 days ahead for 20 seconds and then right again: the alarms it passed over
// are told, and once the clock is right they are as they were, and ring at their times.
TEST_F(ClockJumpTest, AJumpAheadAndBackLeavesTheAlarmsAsTheyWere)
{
    const QDateTime wrong = clock.now().addDays(30);
    runAt(wrong, 20);
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0], "Alarms passed when the clock jumped ahead:\n"
                                "Alarm 2 at 12:00pm Tue, Dec 22: Lunch\n"
                                "Alarm 1 at 07:00am Wed, Dec 23: Wake up\n"
                                "Alarm 3 at 07:30am Fri, Jan 1");
    EXPECT_FALSE(slot(2).on);
    EXPECT_EQ(ToQDateTime(slot(1).time), at(7, 0, 0, 0, wrong.date().addDays(1)));
    EXPECT_EQ(ToQDateTime(slot(3).time), at(7, 30, 0, 0, wrong.date().addDays(1)));
    EXPECT_EQ(view.saves, 3) << "one save for each alarm passed over, none for each tick";

    runAt(at(10, 0, 21), 0);
    EXPECT_EQ(ToQDateTime(slot(1).time), at(7, 0, 0, 0, Today.addDays(1)));
    EXPECT_TRUE(slot(2).on);
    EXPECT_EQ(ToQDateTime(slot(2).time), at(12, 0));
    EXPECT_EQ(ToQDateTime(slot(3).time), at(7, 30, 0, 0, Today.addDays(10)));
    EXPECT_EQ(view.saves, 4);

    sound.clear();
    runAt(at(12, 0, 0), 0);
    EXPECT_EQ(sound.plays(), QList<Play>{AlarmRing});
    EXPECT_EQ(view.messages.last(), "Lunch");
}

// A save that fails stops each tick after one alarm: those the jump passed over are taken up
// at the next ticks, and set back all the same.
TEST_F(ClockJumpTest, AlarmsPassedOverWhileTheFileIsReadOnlyAreSetBackToo)
{
    view.onSave = [] { throw UserError(QStringLiteral("Unable to write to /home/u/NUBO.INI")); };
    clock.setNow(clock.now().addDays(30));
    for (int alarm = 1; alarm <= 3; ++alarm) {
        EXPECT_THROW(tick(), UserError) << "alarm " << alarm;
        clock.advanceSecs(1);
    }
    tick();
    EXPECT_FALSE(slot(2).on);
    view.onSave = nullptr;
    runAt(at(10, 0, 5), 0);
    EXPECT_EQ(ToQDateTime(slot(1).time), at(7, 0, 0, 0, Today.addDays(1)));
    EXPECT_TRUE(slot(2).on);
    EXPECT_EQ(ToQDateTime(slot(3).time), at(7, 30, 0, 0, Today.addDays(10)));
}

// A clock that was wrong at start and is set right: what the jump passed over is told, and
// each daily alarm moves in one step to its next time after the clock's new time.
TEST_F(ClockJumpTest, AJumpAheadThatStaysIsToldLikeASleep)
{
    const QDateTime right = clock.now().addDays(400);
    runAt(right, 3);
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].startsWith("Alarms passed when the clock jumped ahead:\nAlarm 2 at"));
    EXPECT_EQ(ToQDateTime(slot(1).time), at(7, 0, 0, 0, right.date().addDays(1)));
    EXPECT_EQ(ToQDateTime(slot(3).time), at(7, 30, 0, 0, right.date().addDays(1)));
    EXPECT_FALSE(slot(2).on);
    EXPECT_EQ(view.saves, 3);
    EXPECT_TRUE(sound.plays().isEmpty());
}

// A clock that ran days ahead and is set back: a daily alarm that was due within a day is
// so again; one the user set further ahead, and a one-shot alarm, keep their times.
TEST_F(ClockJumpTest, AJumpBackSetsTheDailyAlarmsBackToWithinADay)
{
    runAt(at(10, 0, 0, 0, Today.addDays(-5)), 0);
    EXPECT_EQ(ToQDateTime(slot(1).time), at(7, 0, 0, 0, Today.addDays(-4)));
    EXPECT_EQ(ToQDateTime(slot(3).time), at(7, 30, 0, 0, Today.addDays(10)));
    EXPECT_TRUE(slot(2).on);
    EXPECT_EQ(ToQDateTime(slot(2).time), at(12, 0));
    EXPECT_EQ(view.saves, 1);
    EXPECT_TRUE(view.messages.isEmpty());
}

// A clock set by less than a day is no jump: the alarms follow it as the clock tick always
// did, and setting it back restores nothing.
TEST_F(ClockJumpTest, ASetOfLessThanADayIsNoJump)
{
    runAt(at(9, 0, 0, 0, Today.addDays(1)), 0);
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_FALSE(slot(2).on);
    runAt(at(10, 0, 5), 0);
    EXPECT_FALSE(slot(2).on);
    EXPECT_EQ(ToQDateTime(slot(1).time), at(7, 0, 0, 0, Today.addDays(2)));
}

// The machine's sleep runs on the steady clock too: a resume is no jump, and its report
// stays the sleep's.
TEST_F(ClockJumpTest, ASleepOfDaysIsNoJump)
{
    time.PrepareForSleep(true);
    clock.advanceSecs(3 * 24 * 3600);
    time.PrepareForSleep(false);
    tick();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].startsWith("Alarms passed while the computer was asleep:"));
    EXPECT_FALSE(slot(2).on);
    clock.setNow(at(10, 0, 5));
    tick();
    EXPECT_FALSE(slot(2).on);
}

} // namespace
