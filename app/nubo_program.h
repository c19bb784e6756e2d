#pragma once

#include "app/battery_display.h"
#include "app/battery_warning_view.h"
#include "app/command_set.h"
#include "app/main_window.h"
#include "app/settings_session.h"
#include "app/sound_wait.h"
#include "app/window_views.h"
#include "config/settings_location.h"
#include "config/settings_model.h"
#include "battery/battery_warnings.h"
#include "perf/performance_monitor.h"
#include "platform/desktop_wallpaper_setter.h"
#include "platform/detached_process_starter.h"
#include "platform/launcher.h"
#include "platform/logind_power_actions.h"
#include "system/shell_commands.h"
#include "timekeeping/clock_ticker.h"
#include "timekeeping/time_services.h"
#include "wallpaper/wallpaper_changer.h"

#include <QString>
#include <memory>

class BatteryMonitor;
class Clock;
class SoundOutput;
class StatisticsSource;
class TrayService;

// The program put together: the settings, the window, the views the subsystems show
// through and every subsystem, made once and wired here. The services that depend on the
// machine come from outside, so that tests give fakes.
class NuboProgram {
public:
    struct Machine {
        BatteryMonitor& battery;
        SoundOutput& sound;
        const Clock& clock;
        StatisticsSource& statistics;  // what the CPU bar and the performance read-out show
        QString programDirectory;      // with its trailing path separator
        std::unique_ptr<TrayService> tray = nullptr;      // null: the desktop's notification area
        std::unique_ptr<TickTimer> tickTimer = nullptr;   // null: a QTimer
        std::unique_ptr<Notifications> notifications = nullptr;  // null: the desktop's, on the session bus
    };

    explicit NuboProgram(Machine machine);
    ~NuboProgram();

    NuboProgram(const NuboProgram&) = delete;
    NuboProgram& operator=(const NuboProgram&) = delete;

    TForm1& window() { return m_window; }
    SettingsModel& settings() { return m_settings; }
    SettingsSession& session() { return m_session; }
    BatteryDisplay& battery() { return m_battery; }
    BatteryWarnings& batteryWarnings() { return m_warnings; }
    ClockTicker& ticker() { return m_ticker; }
    TimeServices& timeServices() { return m_time; }
    PerformanceMonitor& performanceMonitor() { return m_performance; }
    WallpaperChanger& wallpaperChanger() { return m_wallpaper; }
    ShellCommands& shellCommands() { return m_shell; }
    // What the menu and the keys dispatch to.
    CommandSet commands();
    // What the program does while a sound plays: it returns once endedFd is readable.
    std::function<void(int endedFd)> soundWait();

private:
    void wire();

    QString m_programDirectory;
    SettingsLocation m_location;
    SettingsModel m_settings;
    ClockTicker m_ticker;
    TForm1 m_window;
    SettingsSession m_session;

    BatteryWindowView m_batteryView;
    TimeWindowView m_timeView;
    PerformanceWindowView m_performanceView;
    ShellWindowView m_shellView;
    WallpaperWindowView m_wallpaperView;

    BatteryDisplay m_battery;
    TimeServices m_time;
    PerformanceMonitor m_performance;
    LogindPowerActions m_powerActions;
    std::unique_ptr<Notifications> m_notifications;
    BatteryWarningWindowView m_warningView;
    BatteryWarnings m_warnings;
    DetachedProcessStarter m_processStarter;
    Launcher m_launcher;
    ShellCommands m_shell;
    DesktopWallpaperSetter m_wallpaperSetter;
    WallpaperChanger m_wallpaper;
    PaintingSoundWait m_soundWait;
};
