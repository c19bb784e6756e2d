/*
 * Checks how settings travel between an INI file and a SettingsModel, using real files in a
 * temporary directory. A typical test puts bytes on disk with writeIni, loads them with
 * ReadSettingsFile, saves the model with WriteSettingsFile and compares the bytes that readIni
 * returns. Loading takes a clock because an alarm time without a usable value falls back to the
 * current moment, so the fixture passes one that stands still. Where a file holds bad values, the
 * report from the load is handed to the later save, so that their texts survive. The last test
 * uses the model alone.
 */
#include "config/ini_file.h"
#include "config/pictures_directory.h"
#include "config/settings.h"
#include "config/settings_model.h"
#include "base/user_error.h"
#include "base/clock.h"
#include "base/date_time.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the same moment on each call, so a default taken from the clock can be compared for
// equality, however long the test runs.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime moment) : m_moment(std::move(moment)) {}
    QDateTime now() const override { return m_moment; }

private:
    QDateTime m_moment;
};

// Remembers the order of the values it is given.
class RecordingStore : public SettingsModel {
public:
    RecordingStore()
    {
        // The order comes from the changed signal, so a key is recorded once for each time the
        // signal is sent for it, not once per key.
        connect(this, &SettingsModel::changed, this, [this](SettingKey key) { m_order.push_back(key); });
    }
    std::vector<SettingKey> m_order;
};

// Differs from the alarm times written in the test files, so a default can't be mistaken for a
// value that was read.
const QDateTime LoadMoment(QDate(2026, 5, 4), QTime(13, 14, 15), Qt::LocalTime);

// GoogleTest builds a new fixture for each test, so each one starts with an empty directory and no
// settings file.
class SettingsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with paths in a
    // directory that was never made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString iniPath() const { return m_dir.filePath("NUBO.INI"); }

    void writeIni(const QByteArray& bytes) const
    {
        QFile file(iniPath());
        // Truncating matters where one test writes several files in turn: a shorter text must not
        // keep the tail of a longer one. A failed assertion leaves only this helper; the calling
        // test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray readIni() const
    {
        QFile file(iniPath());
        // The marker keeps a missing file apart from an empty one, and shows up in the failure
        // message of a comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
    FixedClock m_clock{LoadMoment};
};

TEST_F(SettingsTest, NoFileGivesTheDefaultsAndCreatesNoFile)
{
    SettingsModel store;
    ReadSettingsFile(iniPath(), store, m_clock);

    // Loading must only read; the file comes into being with the first save.
    EXPECT_FALSE(QFile::exists(iniPath()));
    EXPECT_EQ(store.get({SettingId::Left}), SettingValue(396));
    EXPECT_EQ(store.get({SettingId::Top}), SettingValue(7));
    for (SettingId on : {SettingId::Clock, SettingId::BatteryStatus, SettingId::Icons, SettingId::StayOnTop,
                         SettingId::Sound, SettingId::CpuMeter, SettingId::WallpaperRandom})
        EXPECT_EQ(store.get({on}), SettingValue(true)) << int(on);
    EXPECT_EQ(store.get({SettingId::WallpaperDirectory}), SettingValue(UserPicturesDirectory()));
    EXPECT_EQ(store.get({SettingId::WallpaperLastPicture}), SettingValue(QString()));
    EXPECT_EQ(store.get({SettingId::BatteryLife}), SettingValue(270));
    for (SettingId interval : {SettingId::UpdateInterval, SettingId::WallpaperChangeInterval,
                               SettingId::PerformanceRefreshInterval})
        EXPECT_EQ(store.get({interval}), SettingValue(0)) << int(interval);
    EXPECT_EQ(store.get({SettingId::LastRun}), SettingValue(QString()));
    EXPECT_EQ(store.get({SettingId::PerformanceKey}), SettingValue(QStringLiteral("KERNEL\\CPUUsage")));
    // A file from before the battery warnings: the warning at 10 %, no action at 5 %.
    EXPECT_EQ(store.get({SettingId::BatteryWarningLevel}), SettingValue(10));
    EXPECT_EQ(store.get({SettingId::BatteryCriticalLevel}), SettingValue(5));
    EXPECT_EQ(store.get({SettingId::BatteryCriticalAction}), SettingValue(0));
    // Numbered settings count from 1, here up to 6 for the alarms and up to 9 for the user entries
    // below.
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(store.get({SettingId::AlarmOn, n}), SettingValue(false));
        // The default alarm time is the moment of loading, not a constant, so it must equal the
        // fixed clock's time converted to a double.
        EXPECT_EQ(std::get<double>(store.get({SettingId::AlarmTime, n})), ToDateTimeValue(LoadMoment));
    }
    for (int n = 1; n <= 9; ++n) {
        // The default is the entry's own number as text: entry 3 has the option "3" and the
        // command "3".
        EXPECT_EQ(store.get({SettingId::UserOption, n}), SettingValue(QString::number(n)));
        EXPECT_EQ(store.get({SettingId::UserCommand, n}), SettingValue(QString::number(n)));
    }
}

struct ValueCase {
    // Written into the file as it stands, so blanks and letter case around the key and value are
    // part of the case.
    const char* line;  // the entry in [NUBO]; empty: no entry at all
    SettingKey key;
    SettingValue expected;
};

// Numbers may be decimal or hexadecimal with 0x or $: 0x3C is 3 * 16 + 12 = 60. Text that is no
// number, or none that fits 32 bits such as 4294967296 (2 to the power 32), gives the key's
// default. Switches follow the same rule, with any number but zero meaning on: "Icons=2" is on,
// while "Minimized=true" is no number and gives the default, off.
TEST_F(SettingsTest, ValuesReadByTheirType)
{
    // For text settings an empty value is a real value: "Performance Key=" reads as empty, and
    // only a missing key gives the default. Outer blanks are trimmed, backslashes stay as they
    // are, and the byte E9 reads as the Latin-1 letter é. A colour with the top bit set becomes
    // negative: $8000000F is -2147483648 + 15 = -2147483633, so both spellings in the table give
    // the same value.
    const ValueCase cases[] = {
        {"Icons=0", {SettingId::Icons}, false},
        {"Icons=2", {SettingId::Icons}, true},
        {"Icons=abc", {SettingId::Icons}, true},
        {"Minimized=true", {SettingId::Minimized}, false},
        {"Minimized=-1", {SettingId::Minimized}, true},
        {"Minimized=$1", {SettingId::Minimized}, true},
        {"Minimized=", {SettingId::Minimized}, false},
        {"Update Interval=0x3C", {SettingId::UpdateInterval}, 60},
        {"Update Interval=$3c", {SettingId::UpdateInterval}, 60},
        {"Update Interval=-30", {SettingId::UpdateInterval}, -30},
        {"Battery Life=abc", {SettingId::BatteryLife}, 270},
        {"Battery Life=", {SettingId::BatteryLife}, 270},
        {"Battery Life=4294967296", {SettingId::BatteryLife}, 270},
        {"Battery Warning Level=0", {SettingId::BatteryWarningLevel}, 0},
        {"Battery Warning Level=twenty", {SettingId::BatteryWarningLevel}, 10},
        {"Battery Critical Level=0x0A", {SettingId::BatteryCriticalLevel}, 10},
        {"Battery Critical Level=", {SettingId::BatteryCriticalLevel}, 5},
        {"Battery Critical Action=2", {SettingId::BatteryCriticalAction}, 2},
        {"Battery Critical Action=suspend", {SettingId::BatteryCriticalAction}, 0},
        {"  battery LIFE  =  300  ", {SettingId::BatteryLife}, 300},
        {"Chimer=3", {SettingId::Chimer}, 3},
        {"Last Run=", {SettingId::LastRun}, QString()},
        {"Last Run=  xterm -e top  ", {SettingId::LastRun}, QStringLiteral("xterm -e top")},
        {"Performance Key=", {SettingId::PerformanceKey}, QString()},
        {"", {SettingId::PerformanceKey}, QStringLiteral("KERNEL\\CPUUsage")},
        {"Alarm-2 Message=Call \xe9lise", {SettingId::AlarmMessage, 2}, QStringLiteral("Call \u00e9lise")},
        {"Colors - Background=$8000000F", {SettingId::Background}, -2147483633},
        {"Colors - Background=-2147483633", {SettingId::Background}, -2147483633},
        {"Colors - Clock - Lit=255", {SettingId::ClockLit}, 255},
        {"Alarm-4 Time=3/15/98 7:30:00 AM", {SettingId::AlarmTime, 4}, EncodeDateTime({1998, 3, 15}, {7, 30})},
        {"UserOption07=", {SettingId::UserOption, 7}, QString()},
        {"UserCommand07=xdg-open .", {SettingId::UserCommand, 7}, QStringLiteral("xdg-open .")},
        {"WallPaper Directory=c:\\windows\\", {SettingId::WallpaperDirectory}, QStringLiteral("c:\\windows\\")},
        {"WallPaper Last Picture=  /p/img 2.jpg\\x20 ", {SettingId::WallpaperLastPicture}, QStringLiteral("/p/img 2.jpg\\x20")},
        {"WallPaper Last Picture=\\q", {SettingId::WallpaperLastPicture}, QStringLiteral("\\q")},
    };
    for (const ValueCase& c : cases) {
        // An empty case leaves just a blank line under the section header, so the section is there
        // but the key is not.
        writeIni(QByteArray("[NUBO]\n") + c.line + "\n");
        // A new model for each case keeps a value loaded by an earlier case from passing for this
        // one's.
        SettingsModel store;
        ReadSettingsFile(iniPath(), store, m_clock);
        EXPECT_EQ(store.get(c.key), c.expected) << "line: " << c.line;
    }
}

// However long a text is, it loads whole, and a save after an alarm rang writes every
// one of them back as it was: a directory keeps its final "/", a command all of itself.
TEST_F(SettingsTest, LongTextsLoadWholeAndSurviveASave)
{
    // The largest text is 1 << 20 = 1048576 characters; the others are between one and two
    // thousand, so a fixed buffer of about a thousand characters on the way in or out would cut
    // them.
    const QByteArray longTexts[] = {
        "Last Run=" + QByteArray(2000, 'r'),
        "WallPaper Directory=/home/me/" + QByteArray(1096, 'd') + "/",
        "Performance Key=KERNEL\\" + QByteArray(1500, 'k'),
        "Alarm-1 Message=" + QByteArray(1 << 20, 'w'),
        "Alarm-2 Message=" + QByteArray(2000, 'a'),
        "UserCommand01=printf %s " + QByteArray(1050, 'c'),
    };
    QByteArray text = "[NUBO]\nAlarm-1 ON=1\nAlarm-1 Time=2026-05-04 13:00:00\n";
    for (const QByteArray& line : longTexts)
        text += line + "\n";
    writeIni(text);

    SettingsModel store;
    ReadSettingsFile(iniPath(), store, m_clock);
    EXPECT_EQ(store.get({SettingId::WallpaperDirectory}),
              SettingValue(QString::fromLatin1("/home/me/" + QByteArray(1096, 'd') + "/")));
    EXPECT_EQ(store.get({SettingId::AlarmMessage, 1}), SettingValue(QString(1 << 20, u'w')));
    EXPECT_EQ(store.get({SettingId::UserCommand, 1}), SettingValue(QString::fromLatin1("printf %s " + QByteArray(1050, 'c'))));

    // Changing one unrelated setting makes the save a real edit of the file, while the long texts
    // must come through untouched.
    store.set({SettingId::AlarmOn, 1}, false);
    WriteSettingsFile(iniPath(), store);
    const QByteArray saved = readIni();
    EXPECT_TRUE(saved.contains("\nAlarm-1 ON=0\n"));
    // The line breaks on both sides make the match cover the whole line, so a text that was cut
    // short or had something added fails.
    for (const QByteArray& line : longTexts)
        EXPECT_TRUE(saved.contains('\n' + line + '\n')) << line.left(40).toStdString() << "... is not kept whole";
}

TEST_F(SettingsTest, ReadOrder)
{
    // Any change to the order in which settings are loaded must be made here too, since the whole
    // list is compared.
    const char* expected[] = {
        "Top", "Left", "Icons", "Clock", "BatteryStatus", "StayOnTop", "Sound", "Chimer", "Last Run",
        "Minimized", "Hide Title", "Wallpaper Directory", "WallPaper Change at Startup", "CPU Meter",
        "Performance Display", "Performance Key", "Battery Life", "Update Interval",
        "WallPaper Change Interval", "Performance Refresh Interval", "Wallpaper Random", "Wallpaper Sequential",
        "UserOption01", "UserCommand01", "UserOption02", "UserCommand02", "UserOption03", "UserCommand03",
        "UserOption04", "UserCommand04", "UserOption05", "UserCommand05", "UserOption06", "UserCommand06",
        "UserOption07", "UserCommand07", "UserOption08", "UserCommand08", "UserOption09", "UserCommand09",
        "Colors - Clock - Lit", "Colors - Clock - UnLit", "Colors - Clock - Back",
        "Colors - PerfStat - Lit", "Colors - PerfStat - UnLit", "Colors - PerfStat - Back",
        "Colors - BattStat - Lit", "Colors - BattStat - UnLit", "Colors - BattStat - Back",
        "Colors - Background",
        "Alarm-1 ON", "Alarm-1 Daily", "Alarm-1 Message", "Alarm-1 Time",
        "Alarm-2 ON", "Alarm-2 Daily", "Alarm-2 Message", "Alarm-2 Time",
        "Alarm-3 ON", "Alarm-3 Daily", "Alarm-3 Message", "Alarm-3 Time",
        "Alarm-4 ON", "Alarm-4 Daily", "Alarm-4 Message", "Alarm-4 Time",
        "Alarm-5 ON", "Alarm-5 Daily", "Alarm-5 Message", "Alarm-5 Time",
        "Alarm-6 ON", "Alarm-6 Daily", "Alarm-6 Message", "Alarm-6 Time",
        "WallPaper Last Picture",
        "Battery Warning Level", "Battery Critical Level", "Battery Critical Action",
    };
    RecordingStore store;
    // No file exists here, so every key gets its default. The test therefore also needs the model
    // to send changed when a value is set to what it already was.
    ReadSettingsFile(iniPath(), store, m_clock);
    QStringList read;
    // Lower case on both sides leaves spelling out of the comparison: the list above has
    // "Wallpaper Directory" where other tests write "WallPaper Directory", and keys are matched
    // without regard to case.
    for (const SettingKey& key : store.m_order)
        read.append(FindSettingDeclaration(key).iniKey.toLower());
    QStringList want;
    for (const char* key : expected)
        want.append(QString::fromLatin1(key).toLower());
    EXPECT_EQ(read, want);
}

TEST_F(SettingsTest, SaveWritesEveryKeyInTheWriteOrderWithDefaultValues)
{
    // A model that was never loaded already holds defaults. Only those that depend on the clock or
    // the user's home are replaced by fixed values, or the result would differ from run to run.
    // The alarms get 7:01 to 7:06, so two swapped alarms would show.
    SettingsModel store;
    // The defaults of the moment and of the user.
    for (int n = 1; n <= 6; ++n)
        store.set({SettingId::AlarmTime, n}, EncodeDateTime({2026, 1, 1}, QTime(7, n)));
    store.set({SettingId::WallpaperDirectory}, QStringLiteral("/home/me/Pictures/"));
    WriteSettingsFile(iniPath(), store);

    QFile expected(QStringLiteral(NUBO_TEST_DATA_DIR "/config/defaults_saved.ini"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // Comparing the full text covers key order, spelling, value format and line ends at once.
    // Latin-1 turns each byte into one character, so no byte is lost in decoding.
    EXPECT_EQ(QString::fromLatin1(readIni()), QString::fromLatin1(expected.readAll()));
}

TEST_F(SettingsTest, SaveLoadRoundTrip)
{
    SettingsModel saved;
    // The values set here differ from the defaults, so a key that is not saved or not loaded can't
    // pass by falling back to its default.
    saved.set({SettingId::Top}, -20);
    saved.set({SettingId::Icons}, false);
    saved.set({SettingId::LastRun}, QStringLiteral("xterm -e 'top -d 1'"));
    // The top bit is set, so the stored int is negative: -2147483648 + 5 = -2147483643. The saved
    // form must bring back the same sign.
    saved.set({SettingId::Background}, int(0x80000005u));
    saved.set({SettingId::WallpaperRandom}, false);
    saved.set({SettingId::AlarmOn, 5}, true);
    // Times are compared as exact doubles, so the saved text must carry the seconds as well as the
    // date.
    saved.set({SettingId::AlarmTime, 5}, EncodeDateTime({1850, 7, 4}, {23, 59, 59}));
    // The equals sign belongs to the value: only the first one in the line may separate key and
    // value.
    saved.set({SettingId::AlarmMessage, 5}, QStringLiteral("Caf\u00e9 = open"));
    saved.set({SettingId::WallpaperLastPicture}, QStringLiteral("/home/me/Bilder/\u00c4pfel 10.jpg"));
    WriteSettingsFile(iniPath(), saved);

    SettingsModel loaded;
    ReadSettingsFile(iniPath(), loaded, m_clock);
    // Walking the write order compares untouched settings too, and picks up a newly declared one
    // without a change here.
    for (const SettingDeclaration* declaration : SettingsWriteOrder()) {
        if (declaration->key.id == SettingId::LastRun)
            continue;  // its default is one blank, which reads back trimmed
        EXPECT_EQ(loaded.get(declaration->key), saved.get(declaration->key)) << declaration->iniKey.toStdString();
    }
}

TEST_F(SettingsTest, HandEditedFileKeepsItsTextAndTheUsersSpelling)
{
    // The section name differs in case from the usual one, and another section also has a Top key.
    // That Top=1 must be neither loaded nor overwritten.
    writeIni("; my settings\r\n"
             "[Colors]\r\n"
             "Top=1\r\n"
             "\r\n"
             "[Nubo]\r\n"
             "Wallpaper Directory=/home/me/Pictures/\r\n"
             "UserOption01=Mail\r\n"
             "UserCommand01=thunderbird\r\n"
             "My Own Key=kept\r\n"
             "\r\n"
             "[After]\r\n"
             "x=y\r\n");
    SettingsModel store;
    ReadSettingsFile(iniPath(), store, m_clock);
    EXPECT_EQ(store.get({SettingId::WallpaperDirectory}), SettingValue(QStringLiteral("/home/me/Pictures/")));
    store.set({SettingId::WallpaperDirectory}, QStringLiteral("/srv/walls/"));
    WriteSettingsFile(iniPath(), store);

    const QByteArray saved = readIni();
    // The changed value replaces the old one in place, under the user's spelling of the key. Keys
    // the file lacked follow the section's last entry, before the blank line, starting with Top=7,
    // the default and not the 1 from the other section.
    EXPECT_TRUE(saved.startsWith("; my settings\r\n"
                                 "[Colors]\r\n"
                                 "Top=1\r\n"
                                 "\r\n"
                                 "[Nubo]\r\n"
                                 "Wallpaper Directory=/srv/walls/\r\n"
                                 "UserOption01=Mail\r\n"
                                 "UserCommand01=thunderbird\r\n"
                                 "My Own Key=kept\r\n"
                                 "Top=7\r\n"))
        << saved.toStdString();
    // The section ends with the key written last, then the user's blank line and the next section.
    const QString lastKey = SettingsWriteOrder().back()->iniKey;
    // Should the last key be missing, "?" stands in for its value and the comparison below fails
    // with the file's text, instead of an exception from an empty optional.
    const QByteArray lastLine = (lastKey + u'=' + IniFile::parse(saved).value(SettingsSection, lastKey).value_or("?")).toLatin1();
    EXPECT_TRUE(saved.contains("\r\nAlarm-6 Message=\r\nWallPaper Last Picture=\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.endsWith('\n' + lastLine + "\r\n\r\n[After]\r\nx=y\r\n")) << saved.toStdString();
    // Leaving out the first letter matches both "Directory" and "directory", so a second entry
    // added under the other spelling would be counted.
    EXPECT_EQ(saved.count("irectory="), 1);
    EXPECT_FALSE(saved.contains('\n' + QByteArray("WallPaper Directory")));
    // Equal counts mean that no line ends in a bare line feed: added lines take over the file's
    // own line ends.
    EXPECT_EQ(saved.count("\n"), saved.count("\r\n"));
}

// A bad value costs its own key only: it reads as its default, the message is kept
// for the error box, every other key loads, and its text stays in the file until that
// setting changes.
TEST_F(SettingsTest, BadValueCostsItsOwnKeyOnly)
{
    writeIni("[NUBO]\n"
             "Top=11\n"
             "Battery Life=abc\n"
             "Alarm-2 ON=1\n"
             "Alarm-2 Time=2023-02-29\n"
             "Alarm-3 ON=1\n"
             "Alarm-3 Time=2026-01-02 07:00:00\n"
             "Alarm-3 Message=third\n"
             "Alarm-4 Time=\n"
             "Alarm-5 Time=1998-03-15T19:30\n"
             "Alarm-6 Daily=1\n"
             "WallPaper Last Picture=/p/\\q.jpg\n");
    SettingsModel store;
    const LoadReport report = ReadSettingsFile(iniPath(), store, m_clock);

    // Only the impossible date is reported, as 2023 has no 29 February. The bad number and the
    // empty alarm time fall back to their defaults without a message.
    EXPECT_EQ(report.errors, QStringList({"'2023-02-29' is not a valid date and time"}));
    EXPECT_FALSE(report.fileProblem);
    const double loadMoment = ToDateTimeValue(LoadMoment);
    EXPECT_EQ(store.get({SettingId::Top}), SettingValue(11));
    EXPECT_EQ(store.get({SettingId::BatteryLife}), SettingValue(270));
    EXPECT_EQ(store.get({SettingId::AlarmOn, 2}), SettingValue(true));
    EXPECT_EQ(store.get({SettingId::AlarmTime, 2}), SettingValue(loadMoment));
    EXPECT_EQ(store.get({SettingId::AlarmOn, 3}), SettingValue(true));
    EXPECT_EQ(store.get({SettingId::AlarmTime, 3}), SettingValue(EncodeDateTime({2026, 1, 2}, {7, 0})));
    EXPECT_EQ(store.get({SettingId::AlarmMessage, 3}), SettingValue(QStringLiteral("third")));
    EXPECT_EQ(store.get({SettingId::AlarmTime, 4}), SettingValue(loadMoment));
    // The form with a T and without seconds is accepted on loading; the save below writes it as
    // "1998-03-15 19:30:00".
    EXPECT_EQ(store.get({SettingId::AlarmTime, 5}), SettingValue(EncodeDateTime({1998, 3, 15}, {19, 30})));
    EXPECT_EQ(store.get({SettingId::AlarmDaily, 6}), SettingValue(true));

    // The model holds defaults for the bad keys, so saving it alone would put 270 in place of
    // "abc". Passing the load's unread entries is what keeps the old texts.
    WriteSettingsFile(iniPath(), store, report.unread);
    QByteArray saved = readIni();
    for (const char* kept : {"\nBattery Life=abc\n", "\nAlarm-2 Time=2023-02-29\n", "\nAlarm-4 Time=\n",
                             "\nAlarm-3 Time=2026-01-02 07:00:00\n", "\nAlarm-3 Message=third\n",
                             "\nAlarm-5 Time=1998-03-15 19:30:00\n", "\nWallPaper Last Picture=/p/\\q.jpg\n"})
        EXPECT_TRUE(saved.contains(kept)) << kept << " in\n" << saved.toStdString();

    store.set({SettingId::BatteryLife}, 300);
    store.set({SettingId::AlarmTime, 2}, EncodeDateTime({2023, 3, 1}, {6, 0}));
    // The same report is passed again, so a changed setting must win over its kept text, while
    // Alarm-4, still unchanged, keeps its empty value.
    WriteSettingsFile(iniPath(), store, report.unread);
    saved = readIni();
    EXPECT_TRUE(saved.contains("\nBattery Life=300\n"));
    EXPECT_TRUE(saved.contains("\nAlarm-2 Time=2023-03-01 06:00:00\n"));
    EXPECT_TRUE(saved.contains("\nAlarm-4 Time=\n"));
}

TEST_F(SettingsTest, FailedSaveLeavesTheFileAsItWas)
{
    // The directory "gone" is never created, so the file can't be opened for writing.
    const QString missingDir = m_dir.filePath("gone/NUBO.INI");
    try {
        WriteSettingsFile(missingDir, SettingsModel());
        FAIL() << "saved into a missing directory";
    } catch (const UserError& error) {
        EXPECT_EQ(error.text(), "Unable to write to " + missingDir);
    }

    // A file that cannot be read must not be replaced by one made without its content.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("NUBO.INI"));
    // A directory now bears the settings file's name, which makes the path exist but not readable
    // as a file.
    EXPECT_THROW(WriteSettingsFile(iniPath(), SettingsModel()), UserError);
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
}

TEST_F(SettingsTest, FilePathFindsAnotherSpellingOnlyWhenNeeded)
{
    const QString dir = m_dir.path() + u'/';
    // With no file there, the standard spelling is returned, so that is the name a first save
    // would use.
    EXPECT_EQ(SettingsFilePath(dir), dir + "NUBO.INI");

    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(dir + "Nubo.ini").open(QIODevice::WriteOnly);
    // A name that merely begins like the settings file must not be picked.
    QFile(dir + "nubo.ini.bak").open(QIODevice::WriteOnly);
    EXPECT_EQ(SettingsFilePath(dir), dir + "Nubo.ini");

    // Two spellings side by side need a file system that tells upper from lower case; the exact
    // name then wins.
    QFile(dir + "NUBO.INI").open(QIODevice::WriteOnly);
    EXPECT_EQ(SettingsFilePath(dir), dir + "NUBO.INI");
}

TEST(SettingsModelTest, RejectsValuesOfAnotherType)
{
    SettingsModel model;
    // Top holds an int. The bool must be refused, although C++ would convert it to 1 without
    // complaint.
    EXPECT_THROW(model.set({SettingId::Top}, true), std::invalid_argument);
    // Seven is the first number past the six alarms, and zero below is just under the first user
    // entry, so both ends of the range are tested.
    EXPECT_THROW(model.set({SettingId::AlarmOn, 7}, true), std::out_of_range);
    EXPECT_THROW(model.get({SettingId::UserOption, 0}), std::out_of_range);
}

}  // namespace
