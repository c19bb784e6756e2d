/*
 * Builds the program's subsystems from the devices in `Machine` and connects them. The settings
 * are shared by nearly all of them, the views join each subsystem to the window, and `commands`
 * bundles the subsystems for the menu and key dispatchers. `wire` then makes the clock tick, the
 * window's signals and the session's load signals drive them.
 */
#include "app/nubo_program.h"

#include "app/form_key_press.h"
#include "app/popup_menu.h"
#include "app/user_click.h"
#include "battery/battery_warnings_dialog.h"
#include "platform/freedesktop_notifications.h"
#include "wallpaper/root_picture.h"
#include "widgets/dialog_owner.h"
#include "widgets/led_clock.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

// NuboWall.bmp lives beside the settings: in the program directory of a portable copy,
// in the user's configuration directory for an install the user cannot write to.
QString bitmapDirectory(const SettingsLocation& location, const QString& programDirectory)
{
    // absolutePath() gives no closing slash, so one is added; the program directory is passed on
    // as it is.
    return location.portable() ? programDirectory : QFileInfo(location.userFilePath()).absolutePath() + u'/';
}

// Where no notification server takes a notice, it comes in a box.
std::unique_ptr<Notifications> orDesktopNotifications(std::unique_ptr<Notifications> given)
{
    if (given)
        return given;
    return std::make_unique<FreedesktopNotifications>(QDBusConnection::sessionBus(), ShowNoticeBox);
}

double screenRefreshHz()
{
    // Without a screen the rate is 0, and `RunningTickMs` receives that value.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->refreshRate() : 0;
}

} // namespace

// Members are constructed in the order the class declares them, whatever the order here.
// `m_performanceView` and `m_battery` are handed `m_performance` and `m_warnings` ahead of those
// members' own entries, so their constructors may only keep the reference or pointer and not use
// it yet.
NuboProgram::NuboProgram(Machine machine)
    : m_programDirectory(std::move(machine.programDirectory))
    , m_location(m_programDirectory, UserConfigHome())
    , m_ticker(machine.clock, std::move(machine.tickTimer))
    , m_window(m_settings, machine.clock, std::move(machine.tray))
    , m_session(m_settings, m_location, machine.clock, m_window)
    , m_batteryView(m_window)
    , m_timeView(m_window)
    , m_performanceView(m_window, m_performance)
    , m_wallpaperView(m_window)
    , m_battery(machine.battery, m_settings, m_batteryView,
                [this] { return m_window.components().LEDClock1->width(); }, &m_warnings,
                [](BatteryWarningLevels& levels) { return EditBatteryWarnings(levels, DialogOwner()); })
    , m_time({machine.sound, machine.clock, m_settings, m_session, m_ticker}, m_timeView,
             RunningTickMs(screenRefreshHz()))
    , m_performance(machine.statistics, m_settings, m_performanceView)
    , m_notifications(orDesktopNotifications(std::move(machine.notifications)))
    , m_warningView(m_window, m_settings)
    , m_warnings(machine.battery.powerSource(), machine.clock, *m_notifications, m_powerActions, machine.sound, m_warningView)
    , m_launcher(m_processStarter)
    , m_shell({m_powerActions, machine.sound, m_launcher, m_settings, m_location, m_programDirectory}, m_shellView)
    , m_wallpaperSetter(LoadRootPicture)
    , m_wallpaper(m_settings, m_wallpaperView, m_wallpaperSetter, bitmapDirectory(m_location, m_programDirectory))
    , m_soundWait(machine.clock, m_window, [this] {
        // Lets the clock and the stopwatch read-out be redrawn during a sound wait.
        m_window.components().LEDClock1->refresh();
        m_time.refreshStopwatch();
    })
{
    m_ticker.setInterval(ClockTickMs);
    wire();
}

NuboProgram::~NuboProgram() = default;

CommandSet NuboProgram::commands()
{
    // The order must match that of `CommandSet`.
    return {m_settings, m_window, m_session, m_battery, m_time, m_performance, m_wallpaper, m_shell};
}

std::function<void(int endedFd)> NuboProgram::soundWait()
{
    // The function captures this object, so it must not be called after the program object is
    // gone.
    return [this](int endedFd) { m_soundWait.wait(endedFd); };
}

// The window is the context object of these connections, so Qt drops them when the window is
// destroyed.
void NuboProgram::wire()
{
    // `TimerTick`: the clock's read-out first, then `LEDClock1Timer`.
    QObject::connect(&m_ticker, &ClockTicker::OnTimer, &m_window, [this] {
        m_window.components().LEDClock1->showTime(m_ticker.timeOfDay());
        m_time.LEDClock1Timer();
        m_warnings.tick();
    });
    // The statistics refresh counts the clock's seconds: one wake-up a second for both.
    TLEDClock* clock = m_window.components().LEDClock1;
    // Hands over the time now shown as the starting point before the first tick is connected.
    m_performance.FollowClockSeconds(clock->lastShown());
    // Qt runs slots in the order they were connected, so showTime() in the connection above has
    // already updated lastShown() when this one reads it. Swapping the two would pass on the time
    // of the previous tick.
    QObject::connect(&m_ticker, &ClockTicker::OnTimer, &m_window,
                     [this, clock] { m_performance.ClockTick(clock->lastShown()); });
    PopupMenu& menu = m_window.menu();
    QObject::connect(&menu, &PopupMenu::clicked, &m_window,
                     [this, &menu](QAction* sender) { UserClick(menu, commands(), sender); });
    QObject::connect(&m_window, &TForm1::keyTyped, &m_window, [this](QChar key) { FormKeyPress(commands(), key); });
    QObject::connect(&m_window, &TForm1::titleToggled, &m_window, [this] { m_battery.UpdateBatteryStatus(); });
    QObject::connect(&m_window, &TForm1::goingToTray, &m_window, [this] { m_time.ClockModeOff(); });

    // The steps of every load: the window's, the stopwatch stopped when the clock is off,
    // and the user commands given their captions.
    QObject::connect(&m_session, &SettingsSession::loaded, &m_window, [this] {
        // The window takes up the loaded settings first; the clock test and the menu captions
        // follow.
        m_window.SettingsLoaded();
        if (!m_settings.boolean(SettingId::Clock))
            m_time.ClockModeOff();
        m_window.menu().ShowUserOptions(m_settings);
    });
    QObject::connect(&m_session, &SettingsSession::reloaded, &m_window,
                     [this] { m_performance.ApplyLoadedSettings(); });
    // The countdown box's buttons.
    m_warningView.onAnswer([this](bool actNow) { actNow ? m_warnings.ActNow() : m_warnings.CancelCountdown(); });
}
