#pragma once

#include "app/window_commands.h"

#include <QObject>
#include <QTimer>
#include <functional>

class BatteryMonitor;
class BatteryView;
class SettingsModel;

// `UpdateBatteryStatus` and `Timer1`: the battery monitor's update with the options it
// takes from the settings ("Sound", "Icons", "Battery Life") and the width
// of the clock, and the timer of "Update Interval".
class BatteryDisplay final : public QObject, public BatteryCommands {
public:
    BatteryDisplay(BatteryMonitor& battery, const SettingsModel& settings, BatteryView& view,
                   std::function<int()> clockWidth);

    void UpdateBatteryStatus() override;
    void ArmBatteryTimer() override;

    const QTimer& Timer1() const { return m_timer1; }

private:
    BatteryMonitor& m_battery;
    const SettingsModel& m_settings;
    BatteryView& m_view;
    std::function<int()> m_clockWidth;
    QTimer m_timer1;
};
