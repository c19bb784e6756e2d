/*
 * Checks how BatteryMonitor turns one power reading into the texts, gauge, width and tray icon of
 * a battery display, and when it makes a sound. The fixture gives a status to a fake power source,
 * runs UpdateBatteryStatus against a recording view and hands that view back for comparison.
 * Tables cover the readings and the small state machine that plays NEEDED.WAV when mains returns.
 * That state lives in the monitor and carries over between updates, so the tests of that sound arm
 * the timer and then depend on the order of their readings.
 */
#include "battery/battery_status.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_power_source.h"
#include "fakes/fake_sound_output.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <climits>
#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Keeps the last value of each output and the order of the calls.
class RecordingView final : public BatteryView {
public:
    void setTimeText(const QString& text) override { timeText = text; log(u"time"); }
    void setPercentText(const QString& text) override { percentText = text; log(u"percent"); }
    void setGaugeCompleted(int value) override { gauge = value; log(u"gauge"); }
    void setCaption(const QString& text) override { caption = text; log(u"caption"); }
    void setInsideWidth(int value) override { width = value; log(u"width"); }
    void setTrayTip(const QString& text) override { trayTip = text; log(u"tip"); }
    void setTrayIcon(const QString& name) override
    {
        trayIcon = name;
        iconsSet.append(name);
        log(u"icon");
    }

    QString timeText, percentText, caption, trayTip, trayIcon;
    // No test expects -1, so a gauge or width that was never set fails its comparison instead of
    // passing as 0.
    int gauge = -1;
    int width = -1;
    // Keeps the whole run of icons, because trayIcon alone would hide an icon that was set and
    // replaced within one update.
    QStringList iconsSet;
    QStringList calls;

private:
    void log(QStringView what) { calls.append(what.toString()); }
};

constexpr int OnMains = 1;
constexpr int OnBattery = 0;

// Monday 3 January 2022, 09:05:40.
const QDateTime Moment(QDate(2022, 1, 3), QTime(9, 5, 40));

class BatteryMonitorTest : public ::testing::Test {
protected:
    // Sets the reading, runs one update and returns what it showed. The view lives for one call,
    // while power, sound, clock and monitor keep their state until the test ends, so a second call
    // is the monitor's next update.
    RecordingView update(PowerStatus status, BatteryDisplayOptions options = {})
    {
        power.setStatus(status);
        RecordingView view;
        monitor.UpdateBatteryStatus(options, view);
        return view;
    }

    FakePowerSource power;
    FakeSoundOutput sound;
    FakeClock clock{Moment};
    QSet<QString> existingFiles{QStringLiteral("/opt/nubo/NEEDED.WAV")};
    // Declared last, since members are built in order and the monitor is handed the fakes above.
    // The lambda looks into existingFiles at each call, so a test can make the sound file appear
    // or vanish between updates.
    BatteryMonitor monitor{power, sound, clock, QStringLiteral("/opt/nubo/"),
                           [this](const QString& path) { return existingFiles.contains(path); }};
};

struct ReadingCase {
    const char* name;
    PowerStatus status;
    int batteryLifeMinutes;
    const char* timeText;
    const char* percentText;
    int gauge;
    const char* caption;
    const char* trayIcon;
};

// With no reported time the estimate is battery life times charge: 270 min at 55 % is 8910 s,
// shown as 2:28. A charge of 1 % is the exception, as its 162 s show as 0:00. A reported time of 0
// is estimated too. A percentage outside 0 to 100 reads as 0. INT_MAX minutes end at INT_MAX
// seconds, which is 596523:14. On battery the icon changes above 5, 10 and 50 %; on mains it is
// POWER at 3, 40 and 100 % alike.
const ReadingCase ReadingCases[] = {
    {"FailedQuery", {0, 0, 0}, 270, "0:00", "  0X", 0, "Battery", "B1"},
    {"CannotTell", {255, 255, -1}, 270, "0:00", "  0X", 0, "Battery", "B1"},
    {"AboveHundredIsZero", {OnBattery, 101, -1}, 270, "0:00", "  0X", 0, "Battery", "B1"},
    {"NegativePercentIsZero", {OnBattery, -3, 600}, 270, "0:10", "  0X", 0, "Battery", "B1"},
    {"EstimateFromBatteryLife", {OnBattery, 55, -1}, 270, "2:28", " 55X", 55, "Battery", "BFULL"},
    {"ReportedZeroIsEstimated", {OnBattery, 50, 0}, 270, "2:15", " 50X", 50, "Battery", "B3"},
    {"OnePercentGivesNoEstimate", {OnBattery, 1, -1}, 270, "0:00", "  1X", 1, "Battery", "B1"},
    {"TwoPercentIsEstimated", {OnBattery, 2, -1}, 270, "0:05", "  2X", 2, "Battery", "B1"},
    {"ReportedTimeWins", {OnBattery, 55, 3661}, 270, "1:01", " 55X", 55, "Battery", "BFULL"},
    {"NewBatteryLife", {OnBattery, 55, -1}, 100, "0:55", " 55X", 55, "Battery", "BFULL"},
    {"NegativeBatteryLifeShowsZero", {OnBattery, 55, -1}, -100, "0:00", " 55X", 55, "Battery", "BFULL"},
    {"HugeBatteryLifeDoesNotOverflow", {OnBattery, 100, -1}, INT_MAX, "596523:14", "100X", 100, "Full Battery", "BFULL"},
    {"Level5", {OnBattery, 5, 60}, 270, "0:01", "  5X", 5, "Battery", "B1"},
    {"Level6", {OnBattery, 6, 60}, 270, "0:01", "  6X", 6, "Battery", "B2"},
    {"Level10", {OnBattery, 10, 60}, 270, "0:01", " 10X", 10, "Battery", "B2"},
    {"Level11", {OnBattery, 11, 60}, 270, "0:01", " 11X", 11, "Battery", "B3"},
    {"Level50", {OnBattery, 50, 60}, 270, "0:01", " 50X", 50, "Battery", "B3"},
    {"Level51", {OnBattery, 51, 60}, 270, "0:01", " 51X", 51, "Battery", "BFULL"},
    {"FullOnBattery", {OnBattery, 100, 16200}, 270, "4:30", "100X", 100, "Full Battery", "BFULL"},
    {"FullOnMains", {OnMains, 100, -1}, 270, "4:30", "100X", 100, "Full Battery", "POWER"},
    {"ChargingOnMains", {OnMains, 40, -1}, 270, "1:48", " 40X", 40, "Charging", "POWER"},
    {"LowOnMains", {OnMains, 3, -1}, 270, "0:08", "  3X", 3, "Charging", "POWER"},
    {"UnknownLineIsBattery", {2, 40, -1}, 270, "1:48", " 40X", 40, "Battery", "B3"},
};

// WithParamInterface rather than TestWithParam, because the fixture already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class BatteryReadingTest : public BatteryMonitorTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(BatteryReadingTest, ShowsTheReadingEverywhere)
{
    const ReadingCase& c = GetParam();
    BatteryDisplayOptions options;
    options.batteryLifeMinutes = c.batteryLifeMinutes;
    const RecordingView view = update(c.status, options);

    EXPECT_EQ(view.timeText, QString::fromLatin1(c.timeText));
    EXPECT_EQ(view.percentText, QString::fromLatin1(c.percentText));
    EXPECT_EQ(view.gauge, c.gauge);
    EXPECT_EQ(view.caption, QString::fromLatin1(c.caption));
    EXPECT_EQ(view.trayIcon, QString::fromLatin1(c.trayIcon));
    EXPECT_EQ(view.iconsSet, QStringList{view.trayIcon}) << "one icon per update, no flicker";
}

// The row's name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Readings, BatteryReadingTest, ::testing::ValuesIn(ReadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatteryMonitorTest, EveryOutputIsSetInDisplayOrder)
{
    const RecordingView view = update({OnBattery, 55, -1});
    EXPECT_EQ(view.calls, (QStringList{"time", "percent", "caption", "width", "gauge", "tip", "icon"}));
}

TEST_F(BatteryMonitorTest, TrayTipCarriesStampTimeAndCharge)
{
    struct Case {
        QDateTime now;
        PowerStatus status;
        const char* tip;
    };
    // The charge is padded to three places, so 5 % follows three spaces and 100 % just one. The 59
    // s of the second row are cut to 0:00, and 100 % without a reported time is estimated as the
    // full 270 min, 4:30. Midnight is 12:00am and half past noon 12:30pm.
    const Case cases[] = {
        {Moment, {OnBattery, 55, 8100}, "09:05am Mon, Jan 3  Battery Life: 2:15hrs  55%"},
        {QDateTime(QDate(2022, 1, 3), QTime(0, 0)), {OnBattery, 5, 59}, "12:00am Mon, Jan 3  Battery Life: 0:00hrs   5%"},
        {QDateTime(QDate(2021, 12, 25), QTime(12, 30)), {OnMains, 100, -1}, "12:30pm Sat, Dec 25  Battery Life: 4:30hrs 100%"},
        {QDateTime(QDate(2022, 7, 14), QTime(23, 59, 59)), {255, 255, -1}, "11:59pm Thu, Jul 14  Battery Life: 0:00hrs   0%"},
    };
    for (const Case& c : cases) {
        clock.setNow(c.now);
        EXPECT_EQ(update(c.status).trayTip, QString::fromLatin1(c.tip)) << c.now.toString(Qt::ISODate).toStdString();
    }
}

// The tip's am/pm and "Battery Life" are English: so are its day and month names, in any
// locale ("Fr., Dez." beside "pm" read as two languages).
TEST_F(BatteryMonitorTest, TrayTipReadsInOneLanguageInEveryLocale)
{
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
                                  QLocale(QLocale::Japanese, QLocale::Japan), QLocale::c()}) {
        // The default locale belongs to the whole process. The monitor is built after the change,
        // so its construction and its update both run under the locale being tested.
        QLocale::setDefault(locale);
        BatteryMonitor local(power, sound, clock, QStringLiteral("/opt/nubo/"), [](const QString&) { return false; });
        power.setStatus({OnBattery, 55, 8100});
        RecordingView view;
        local.UpdateBatteryStatus({}, view);
        EXPECT_EQ(view.trayTip, QStringLiteral("09:05am Mon, Jan 3  Battery Life: 2:15hrs  55%"))
            << locale.name().toStdString();
    }
    // Put back for the tests that follow. The check in the loop is an EXPECT, which does not leave
    // the function, so a mismatch still gets here.
    QLocale::setDefault(before);
}

// The inside width: the window manager's frame and title come around it.
TEST_F(BatteryMonitorTest, WidthFollowsPowerSourceAndIcons)
{
    struct Case {
        int acLine;
        bool icons;
        int width;
    };
    // Without icons the width is 72 whatever the source. Icons add 33 on battery and 67 on mains,
    // where 72 + 67 = 139. The wider clock below gets the same 67: 100 + 67 = 167.
    const Case cases[] = {
        {OnMains, true, 139}, {OnMains, false, 72},
        {OnBattery, true, 105}, {OnBattery, false, 72},
        {255, true, 105}, {255, false, 72},
    };
    for (const Case& c : cases) {
        BatteryDisplayOptions options;
        options.icons = c.icons;
        EXPECT_EQ(update({c.acLine, 50, 100}, options).width, c.width) << "acLine " << c.acLine << " icons " << c.icons;
    }
    BatteryDisplayOptions wideClock;
    wideClock.clockWidth = 100;
    EXPECT_EQ(update({OnMains, 50, 100}, wideClock).width, 167);
}

TEST_F(BatteryMonitorTest, IconsOptionDoesNotHideTheTrayIcon)
{
    BatteryDisplayOptions noIcons;
    noIcons.icons = false;
    EXPECT_EQ(update({OnBattery, 8, 100}, noIcons).trayIcon, "B2");
    EXPECT_EQ(update({OnMains, 8, 100}, noIcons).trayIcon, "POWER");
}

TEST_F(BatteryMonitorTest, BeepsOncePerUpdateWhenSoundsAreOn)
{
    BatteryDisplayOptions silent;
    silent.sound = false;
    update({OnBattery, 50, 100});
    EXPECT_EQ(sound.beeps(), 1);
    update({OnMains, 50, 100});
    EXPECT_EQ(sound.beeps(), 2);
    update({OnBattery, 50, 100}, silent);
    EXPECT_EQ(sound.beeps(), 2);
}

TEST_F(BatteryMonitorTest, BeepComesBeforeTheReading)
{
    int readsAtBeep = -1;
    // A local struct cannot use the test's local variables, so the beep goes out through a
    // function that is set below. It has to be set before the update, as calling an empty
    // std::function throws.
    struct BeepSpy final : SoundOutput {
        std::function<void()> onBeep;
        void beep() override { onBeep(); }
        void afterBeeps(std::function<void()> then) override { then(); }
        void playWaveFile(const QString&, int) override {}
        void playWaveRanges(const QString&, const std::vector<WaveRange>&) override {}
    } spy;
    spy.onBeep = [&] { readsAtBeep = power.readCount(); };
    BatteryMonitor spied(power, spy, clock, QStringLiteral("/opt/nubo/"));
    RecordingView view;
    spied.UpdateBatteryStatus({}, view);
    // No read before the beep and one read in the whole update, so the outputs come from the same
    // reading.
    EXPECT_EQ(readsAtBeep, 0);
    EXPECT_EQ(power.readCount(), 1);
}

// Each step: a power reading (or arming the timer), whether sounds are on, whether the
// file is there, the state and number of plays expected afterwards, and whether the
// reading only stands in for the system's.
struct SoundStep {
    // An Arm step uses only the two expectations; its acLine, sound and fileThere are not looked
    // at.
    enum Kind { Arm, Update } kind;
    int acLine;
    bool sound;
    bool fileThere;
    int stateAfter;
    int playsAfter;
    bool provisional = false;
};

struct SoundStateCase {
    const char* name;
    std::vector<SoundStep> steps;
};

// State 0 is unarmed and stays there whatever is read, 2 is armed with no return of mains to
// announce, and 1 means battery was seen since. Only the step from 1 to 2 plays, and it needs
// mains, sounds on, the file in place and a reading that is not provisional. If one of these
// fails, the state waits at 1 and the sound comes at a later update: MissingFileWaitsForIt plays
// at its fourth step. Sounds being off does not stop the step from 2 to 1.
const SoundStateCase SoundStateCases[] = {
    {"UnarmedStaysZero",
     {{SoundStep::Update, OnBattery, true, true, 0, 0}, {SoundStep::Update, OnMains, true, true, 0, 0}}},
    {"ArmingMovesZeroToTwo", {{SoundStep::Arm, 0, true, true, 2, 0}, {SoundStep::Arm, 0, true, true, 2, 0}}},
    {"MainsFromStartIsNotAnnounced",
     {{SoundStep::Arm, 0, true, true, 2, 0}, {SoundStep::Update, OnMains, true, true, 2, 0}}},
    {"BatteryMovesTwoToOne",
     {{SoundStep::Arm, 0, true, true, 2, 0}, {SoundStep::Update, OnBattery, true, true, 1, 0},
      {SoundStep::Update, OnBattery, true, true, 1, 0}}},
    {"ReturnOfMainsPlaysOnce",
     {{SoundStep::Arm, 0, true, true, 2, 0}, {SoundStep::Update, OnBattery, true, true, 1, 0},
      {SoundStep::Update, OnMains, true, true, 2, 1}, {SoundStep::Update, OnMains, true, true, 2, 1}}},
    {"MissingFileWaitsForIt",
     {{SoundStep::Arm, 0, true, true, 2, 0}, {SoundStep::Update, OnBattery, true, true, 1, 0},
      {SoundStep::Update, OnMains, true, false, 1, 0}, {SoundStep::Update, OnMains, true, true, 2, 1}}},
    {"SoundsOffWaitsForThem",
     {{SoundStep::Arm, 0, true, true, 2, 0}, {SoundStep::Update, OnBattery, false, true, 1, 0},
      {SoundStep::Update, OnMains, false, true, 1, 0}, {SoundStep::Update, OnMains, true, true, 2, 1}}},
    {"UnplugAndReplugPlaysEachTime",
     {{SoundStep::Arm, 0, true, true, 2, 0}, {SoundStep::Update, OnBattery, true, true, 1, 0},
      {SoundStep::Update, OnMains, true, true, 2, 1}, {SoundStep::Update, OnBattery, true, true, 1, 1},
      {SoundStep::Update, OnBattery, true, true, 1, 1}, {SoundStep::Update, OnMains, true, true, 2, 2}}},
    {"UnknownLineCountsAsBattery",
     {{SoundStep::Arm, 0, true, true, 2, 0}, {SoundStep::Update, 255, true, true, 1, 0},
      {SoundStep::Update, OnMains, true, true, 2, 1}}},
    // The failed query shown at start until UPower answers "mains".
    {"AStandInAtStartIsNotSeenOnBattery",
     {{SoundStep::Arm, 0, true, true, 2, 0}, {SoundStep::Update, OnBattery, true, true, 2, 0, true},
      {SoundStep::Update, OnMains, true, true, 2, 0}, {SoundStep::Update, OnBattery, true, true, 1, 0},
      {SoundStep::Update, OnMains, true, true, 2, 1}}},
    {"AStandInOnMainsIsNoReturnOfMains",
     {{SoundStep::Arm, 0, true, true, 2, 0}, {SoundStep::Update, OnBattery, true, true, 1, 0},
      {SoundStep::Update, OnMains, true, true, 1, 0, true}, {SoundStep::Update, OnMains, true, true, 2, 1}}},
    {"RearmingKeepsTheState",
     {{SoundStep::Arm, 0, true, true, 2, 0}, {SoundStep::Update, OnBattery, true, true, 1, 0},
      {SoundStep::Arm, 0, true, true, 1, 0}, {SoundStep::Update, OnMains, true, true, 2, 1}}},
};

class PowerSoundStateTest : public BatteryMonitorTest, public ::testing::WithParamInterface<SoundStateCase> {};

TEST_P(PowerSoundStateTest, FollowsTheTable)
{
    int stepNumber = 0;
    for (const SoundStep& step : GetParam().steps) {
        ++stepNumber;
        if (step.kind == SoundStep::Arm) {
            monitor.ArmBatteryTimer(0);
        } else {
            if (step.fileThere)
                existingFiles.insert(QStringLiteral("/opt/nubo/NEEDED.WAV"));
            else
                existingFiles.clear();
            BatteryDisplayOptions options;
            options.sound = step.sound;
            power.setProvisional(step.provisional);
            update({step.acLine, 80, 3600}, options);
        }
        EXPECT_EQ(monitor.powerSoundState(), step.stateAfter) << "after step " << stepNumber;
        ASSERT_EQ(sound.plays().size(), step.playsAfter) << "after step " << stepNumber;
    }
    // The sound is asked for by its bare name, though the check for the file uses the full path in
    // the program directory.
    for (const FakeSoundOutput::Play& play : sound.plays())
        EXPECT_EQ(play, (FakeSoundOutput::Play{QStringLiteral("NEEDED.WAV"), 1, {}}));
}

INSTANTIATE_TEST_SUITE_P(Steps, PowerSoundStateTest, ::testing::ValuesIn(SoundStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatteryMonitorTest, StateIsAnnouncedBeforeTheSoundPlays)
{
    monitor.ArmBatteryTimer(0);
    update({OnBattery, 80, 3600});
    int stateDuringPlay = -1;
    QString captionDuringPlay;
    // Declared before the handler, which reads the caption at the moment of the play; update()
    // would give the view back too late for that.
    RecordingView view;
    sound.onPlay = [&](const QString&, int) {
        stateDuringPlay = monitor.powerSoundState();
        captionDuringPlay = view.caption;
    };
    power.setStatus({OnMains, 80, -1});
    monitor.UpdateBatteryStatus({}, view);
    EXPECT_EQ(stateDuringPlay, 2);
    EXPECT_EQ(captionDuringPlay, "Charging");
}

TEST_F(BatteryMonitorTest, FailedPlayIsNotRepeatedAtTheNextUpdate)
{
    monitor.ArmBatteryTimer(0);
    update({OnBattery, 80, 3600});
    // The handler throws in the middle of the play, and the error leaves UpdateBatteryStatus. The
    // state is already 2 by then, so the next mains reading has nothing to announce, and the one
    // play counted is the failed one.
    sound.onPlay = [](const QString&, int) { throw std::runtime_error("Connection refused"); };
    EXPECT_THROW(update({OnMains, 80, -1}), std::runtime_error);
    sound.onPlay = nullptr;
    update({OnMains, 80, -1});
    EXPECT_EQ(sound.plays().size(), 1);
}

TEST_F(BatteryMonitorTest, ArmBatteryTimerPeriods)
{
    struct Case {
        int seconds;
        int periodMs;
    };
    // INT_MAX / 1000 is 2147483, whose 2147483000 ms still fit an int. One second more would be
    // 2147484000 ms, above 2147483647, and gives 0, as negative seconds do.
    const Case cases[] = {
        {0, 0}, {1, 1000}, {60, 60000}, {INT_MAX / 1000, (INT_MAX / 1000) * 1000},
        {INT_MAX / 1000 + 1, 0}, {INT_MAX, 0}, {-1, 0}, {INT_MIN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(monitor.ArmBatteryTimer(c.seconds), c.periodMs) << c.seconds;
}

TEST(FormatBatteryTime, WholeHoursAndTruncatedMinutes)
{
    struct Case {
        int seconds;
        const char* text;
    };
    // Seconds are cut off, not rounded: 8910 s is 2 h 28 min 30 s and shows 2:28, 599 s shows
    // 0:09. Hours do not roll over into days, and a negative time shows as 0:00.
    const Case cases[] = {
        {0, "0:00"}, {59, "0:00"}, {60, "0:01"}, {599, "0:09"}, {600, "0:10"}, {3599, "0:59"},
        {3600, "1:00"}, {8910, "2:28"}, {36000, "10:00"}, {359999, "99:59"},
        {INT_MAX, "596523:14"}, {-1, "0:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatBatteryTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

} // namespace
