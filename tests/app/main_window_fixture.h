/*
 * Builds the program on fake devices and gives each test a temporary directory for its settings
 * file. Rigs made by one fixture share that directory, so one can save settings and a later one
 * can load them.
 */
#pragma once

#include "app/nubo_program.h"
#include "battery/battery_status.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_power_source.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_statistics_source.h"
#include "fakes/fake_tray_service.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The program over fakes, in a program directory of its own.
struct MainWindowRig {
    MainWindowRig(const QString& programDirectory, PowerStatus status = {})
        : power(status)
        , battery(power, sound, clock, programDirectory, [](const QString&) { return false; })
    {
        auto trayService = std::make_unique<FakeTrayService>();
        // Taken before the move below empties trayService; this pointer does not own the tray.
        tray = trayService.get();
        program = std::make_unique<NuboProgram>(
            NuboProgram::Machine{battery, sound, clock, statistics, programDirectory, std::move(trayService)});
        form = &program->window();
    }

    SettingsSession& session() { return program->session(); }
    SettingsModel& settings() { return program->settings(); }
    PopupMenu& menu() { return form->menu(); }
    const TForm1::Components& components() const { return form->components(); }

    // The order matters: `battery` is initialised from the fakes above it, and `program` is
    // destroyed before them because members go in reverse order.
    FakePowerSource power;
    FakeSoundOutput sound;
    FakeClock clock;
    FakeStatisticsSource statistics;
    BatteryMonitor battery;
    FakeTrayService* tray = nullptr;
    std::unique_ptr<NuboProgram> program;
    TForm1* form = nullptr;
};

class MainWindowTest : public ::testing::Test {
protected:
    QString programDirectory() const { return m_dir.path() + QLatin1Char('/'); }
    QString iniPath() const { return programDirectory() + QStringLiteral("NUBO.INI"); }

    // Replaces the whole file, so `body` needs each of its key=value lines, ended by a newline. A
    // failed ASSERT leaves this function only, not the calling test.
    void writeIni(const QString& body) const
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[NUBO]\n");
        file.write(body.toLatin1());
    }

    std::unique_ptr<MainWindowRig> makeRig(PowerStatus status = {}) const
    {
        return std::make_unique<MainWindowRig>(programDirectory(), status);
    }

private:
    QTemporaryDir m_dir;
};
