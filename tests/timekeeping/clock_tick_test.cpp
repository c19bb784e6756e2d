#include "fakes/fake_clock.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_tick_timer.h"
#include "fakes/fake_time_view.h"
#include "support/qstring_print.h"
#include "base/date_time.h"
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

TEST_F(ClockTickTest, DailyAlarmDaysBehindCatchesUpOneDayPerTickSilently)
{
    const QDateTime due = clock.now().addDays(-3).addSecs(-2 * 3600);
    arm(3, due, true);
    for (int n = 1; n <= 4; ++n) {
        tick();
        EXPECT_EQ(view.saves, n);
        EXPECT_DOUBLE_EQ(slot(3).time, value(due) + n);
    }
    tick();
    EXPECT_EQ(view.saves, 4);
    EXPECT_NEAR(slot(3).time - value(clock.now()), 22.0 / 24, 1e-9);
    EXPECT_TRUE(sound.plays().isEmpty());
}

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

TEST_F(ClockTickTest, FailedSoundSkipsTheRestOfTheTickButTheAlarmStaysDone)
{
    setChimer(1);
    clock.setNow(at(9, 0, 0));
    arm(1, clock.now(), false, QStringLiteral("box"));
    arm(2, clock.now(), false);
    sound.onPlay = [](const QString&, int) { throw std::runtime_error("Connection refused"); };
    EXPECT_THROW(tick(), std::runtime_error);
    EXPECT_FALSE(slot(1).on);
    EXPECT_TRUE(slot(2).on);
    EXPECT_TRUE(view.messages.isEmpty());
    sound.onPlay = nullptr;
    tick();
    EXPECT_FALSE(slot(2).on);
    // Alarm 1 (failed), then at the next tick alarm 2 and the chime; alarm 1 is not repeated.
    EXPECT_EQ(sound.plays(), (QList<Play>{AlarmRing, AlarmRing, Cuckoo(1)}));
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

} // namespace
