#pragma once

#include "app/main_window.h"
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

// A main window over fakes, in a program directory of its own.
struct MainWindowRig {
    MainWindowRig(const QString& programDirectory, PowerStatus status = {})
        : power(status)
        , battery(power, sound, clock, programDirectory, [](const QString&) { return false; })
    {
        auto trayService = std::make_unique<FakeTrayService>();
        tray = trayService.get();
        form = std::make_unique<TForm1>(battery, sound, clock, statistics, programDirectory, std::move(trayService));
    }

    FakePowerSource power;
    FakeSoundOutput sound;
    FakeClock clock;
    FakeStatisticsSource statistics;
    BatteryMonitor battery;
    FakeTrayService* tray = nullptr;
    std::unique_ptr<TForm1> form;
};

class MainWindowTest : public ::testing::Test {
protected:
    QString programDirectory() const { return m_dir.path() + QLatin1Char('/'); }
    QString iniPath() const { return programDirectory() + QStringLiteral("NUBO.INI"); }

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
