#pragma once

#include "app/window_commands.h"

#include <QObject>
#include <QTimer>
#include <functional>

class BatteryMonitor;
class BatteryView;
class BatteryWarnings;
class SettingsModel;
struct BatteryWarningLevels;

// `UpdateBatteryStatus` and `Timer1`: the battery monitor's update with the options it
// takes from the settings ("Sound", "Icons", "Battery Life", the battery warning levels) and
// the width of the clock, and the timer of "Update Interval". The readings also go to
// `warnings`, when given; `editWarnings` is the dialog of their levels.
class BatteryDisplay final : public QObject, public BatteryCommands {
public:
    using EditWarnings = std::function<bool(BatteryWarningLevels& levels)>;

    BatteryDisplay(BatteryMonitor& battery, SettingsModel& settings, BatteryView& view,
                   std::function<int()> clockWidth, BatteryWarnings* warnings = nullptr,
                   EditWarnings editWarnings = {});

    void UpdateBatteryStatus() override;
    void ArmBatteryTimer() override;
    bool BatteryWarningsSetup() override;

    const QTimer& Timer1() const { return m_timer1; }

private:
    BatteryWarningLevels warningLevels() const;

    BatteryMonitor& m_battery;
    SettingsModel& m_settings;
    BatteryView& m_view;
    std::function<int()> m_clockWidth;
    BatteryWarnings* m_warnings;
    EditWarnings m_editWarnings;
    QTimer m_timer1;
};
