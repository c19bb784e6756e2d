#include "config/ini_file.h"
#include "config/settings.h"
#include "config/settings_model.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A save interrupted at any moment, as by a crash or a power cut, must leave either the
// old file or the new one: whole, every key present, every value from one save.
TEST(SettingsCrashTest, KilledSavesLeaveAWholeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("NUBO.INI");
    const QByteArray head = "; kept across every save\n[Elsewhere]\nkey=value\n\n[NUBO]\n";
    const QByteArray userText = head + "UserOption01=Mail\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(userText);
    }
    // The file a child killed before its first save leaves: generation 0.
    SettingsModel first;
    first.set({SettingId::Top}, 0);
    first.set({SettingId::Left}, 0);
    first.set({SettingId::BatteryLife}, 0);
    first.set({SettingId::AlarmMessage, 6}, QString());
    SaveSettings(path, first);

    constexpr int Kills = 200;
    QRandomGenerator random(20260504);
    for (int round = 0; round < Kills; ++round) {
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
                    SaveSettings(path, store);
                }
            } catch (const std::exception& error) {
                std::cerr << "save failed: " << error.what() << '\n';
            }
            ::_exit(1);
        }
        ::usleep(random.bounded(200, 8000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself in round " << round;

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
        ASSERT_TRUE(bytes.endsWith("Alarm-6 Message=" + QByteArray(top->toInt() % 500, 'm') + "\n"));
    }

    // Temporary files of the killed saves are hidden beside the file; the file itself
    // still loads.
    SettingsModel loaded;
    LoadSettings(path, loaded, SystemClock());
    const QStringList strays = QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".NUBO.INI."));
    std::cout << strays.size() << " of " << Kills << " kills landed inside a save\n";
}

}  // namespace
