#include "as_ordinary_user.h"
#include "config/ini_file.h"
#include "config/settings.h"
#include "config/settings_model.h"
#include "base/clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct KillRun {
    const char* name;
    int kills;
    qsizetype otherBytes;  // text of another section, kept across every save
    mode_t mode;
    bool otherOwner;       // the file belongs to nobody (needs root)
    int longestWaitUs;     // a kill comes 0.2 ms to this long after the saving starts: a few saves
};

// SETTINGS_KILLS=N runs every case with N kills; the full run of the big file is
// SETTINGS_KILLS=1000 (about 35 s), too long to repeat in every test run.
int killsFor(const KillRun& run)
{
    const int asked = qEnvironmentVariableIntValue("SETTINGS_KILLS");
    return asked > 0 ? asked : run.kills;
}

class SettingsCrashTest : public ::testing::TestWithParam<KillRun> {};

// A save interrupted at any moment, as by a crash or a power cut, must leave either the
// old file or the new one: whole, every key present, every value from one save, with
// its mode and owner; no temporary file is ever more open than the file, and the next
// start removes what the killed saves left.
TEST_P(SettingsCrashTest, KilledSavesLeaveAWholeFile)
{
    const KillRun run = GetParam();
    if (run.otherOwner && ::geteuid() != 0)
        GTEST_SKIP() << "only root may save a file that belongs to another user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("NUBO.INI");
    const QByteArray name = QFile::encodeName(path);
    QByteArray head = "; kept across every save\n[Elsewhere]\n";
    for (int line = 0; head.size() < run.otherBytes; ++line)
        head += "key" + QByteArray::number(line) + '=' + QByteArray(1000, 'v') + '\n';
    head += "\n[NUBO]\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(head + "UserOption01=Mail\n");
    }
    ASSERT_EQ(::chmod(name.constData(), run.mode), 0);
    if (run.otherOwner) {
        ASSERT_EQ(::chown(name.constData(), NobodyId, NobodyId), 0);
    }
    // The file a child killed before its first save leaves: generation 0.
    SettingsModel first;
    first.set({SettingId::Top}, 0);
    first.set({SettingId::Left}, 0);
    first.set({SettingId::BatteryLife}, 0);
    WriteSettingsFile(path, first);

    const int kills = killsFor(run);
    QRandomGenerator random(20260504);
    QElapsedTimer clock;
    clock.start();
    int strays = 0;
    for (int round = 0; round < kills; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                SettingsModel store;
                for (int generation = round * 100000 + 1;; ++generation) {
                    store.set({SettingId::Top}, generation);
                    store.set({SettingId::Left}, generation);
                    store.set({SettingId::BatteryLife}, generation);
                    store.set({SettingId::AlarmMessage, 6}, QString(generation % 500, u'm'));
                    WriteSettingsFile(path, store);
                }
            } catch (const std::exception& error) {
                std::cerr << "save failed: " << error.what() << '\n';
            }
            ::_exit(1);
        }
        ::usleep(random.bounded(200, run.longestWaitUs));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself in round " << round;

        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        ASSERT_EQ(st.st_mode & 07777, run.mode) << "round " << round;
        if (run.otherOwner) {
            ASSERT_EQ(st.st_uid, NobodyId) << "round " << round;
            ASSERT_EQ(st.st_gid, NobodyId) << "round " << round;
        }
        for (const QString& stray : QDir(dir.path()).entryList({".NUBO.INI.*"}, QDir::Hidden | QDir::Files)) {
            struct stat temporary {};
            if (::stat(QFile::encodeName(dir.filePath(stray)).constData(), &temporary) == 0) {
                ASSERT_EQ(temporary.st_mode & ~run.mode & 0777, 0u) << stray.toStdString() << " more open than the file";
            }
        }

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "round " << round;
        const QByteArray bytes = file.readAll();
        ASSERT_TRUE(bytes.startsWith(head)) << "round " << round;
        const IniFile ini = IniFile::parse(bytes);
        for (const SettingDeclaration* declaration : SettingsWriteOrder())
            ASSERT_TRUE(ini.value(SettingsSection, declaration->iniKey)) << declaration->iniKey.toStdString();
        ASSERT_EQ(ini.value(SettingsSection, "UserOption01"), QStringLiteral("Mail"));
        const std::optional<QString> top = ini.value(SettingsSection, "Top");
        ASSERT_EQ(ini.value(SettingsSection, "Left"), top) << "values of two saves mixed in round " << round;
        ASSERT_EQ(ini.value(SettingsSection, "Battery Life"), top);
        ASSERT_TRUE(bytes.contains("\nAlarm-6 Message=" + QByteArray(top->toInt() % 500, 'm') + "\n"));
        const QByteArray lastKey = SettingsWriteOrder().back()->iniKey.toUtf8();
        ASSERT_TRUE(bytes.endsWith("\n") && bytes.sliced(bytes.lastIndexOf('\n', -2) + 1).startsWith(lastKey + '='))
            << "the file ends before its last key in round " << round;
    }
    strays = int(QDir(dir.path()).entryList({".NUBO.INI.*"}, QDir::Hidden | QDir::Files).size());

    // The next start loads the file and clears what the killed saves left.
    SettingsModel loaded;
    ReadSettingsFile(path, loaded, SystemClock());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files), QStringList{"NUBO.INI"});
    std::cout << run.name << ": " << kills << " kills in " << clock.elapsed() << " ms, " << strays
              << " landed inside a save\n";
}

INSTANTIATE_TEST_SUITE_P(Runs, SettingsCrashTest, ::testing::Values(
    KillRun{"small file", 200, 0, 0644, false, 8000},
    KillRun{"2 MB, mode 600, another owner", 250, 2 << 20, 0600, true, 40000}),
    [](const ::testing::TestParamInfo<KillRun>& info) { return info.index == 0 ? "SmallFile" : "TwoMegabytesPrivateOtherOwner"; });

}  // namespace
