/*
 * Drives the battery monitor from the current settings: every update gathers the options and
 * warning levels afresh, so a changed setting counts from the next update on. A timer repeats the
 * update, but it starts only through ArmBatteryTimer, which has to be called again before a new
 * interval takes effect. The levels dialog stores its result in the same settings that the next
 * update reads.
 */
#include "app/battery_display.h"

#include "battery/battery_status.h"
#include "config/settings_model.h"

BatteryDisplay::BatteryDisplay(BatteryMonitor& battery, SettingsModel& settings, BatteryView& view,
                               std::function<int()> clockWidth, BatteryWarnings* warnings, EditWarnings editWarnings)
    : m_battery(battery)
    , m_settings(settings)
    , m_view(view)
    , m_clockWidth(std::move(clockWidth))
    , m_warnings(warnings)
    , m_editWarnings(std::move(editWarnings))
{
    connect(&m_timer1, &QTimer::timeout, this, [this] { UpdateBatteryStatus(); });
}

void BatteryDisplay::UpdateBatteryStatus()
{
    using Id = SettingId;
    BatteryDisplayOptions options;
    options.sound = m_settings.boolean(Id::Sound);
    options.icons = m_settings.boolean(Id::Icons);
    options.batteryLifeMinutes = m_settings.integer(Id::BatteryLife);
    options.clockWidth = m_clockWidth();
    options.warnings = warningLevels();
    m_battery.UpdateBatteryStatus(options, m_view, m_warnings);
}

void BatteryDisplay::ArmBatteryTimer()
{
    const int periodMs = m_battery.ArmBatteryTimer(m_settings.integer(SettingId::UpdateInterval));
    // A period of zero or less stops the timer; a QTimer started with 0 would fire on every pass
    // of the event loop.
    if (periodMs > 0)
        m_timer1.start(periodMs);
    else
        m_timer1.stop();
}

BatteryWarningLevels BatteryDisplay::warningLevels() const
{
    return {m_settings.integer(SettingId::BatteryWarningLevel), m_settings.integer(SettingId::BatteryCriticalLevel),
            CriticalActionOf(m_settings.integer(SettingId::BatteryCriticalAction))};
}

bool BatteryDisplay::BatteryWarningsSetup()
{
    BatteryWarningLevels levels = warningLevels();
    // The dialog edits a local copy, so with no dialog given, or when it returns false, the
    // settings stay as they were.
    if (!m_editWarnings || !m_editWarnings(levels))
        return false;
    m_settings.set(SettingId::BatteryWarningLevel, levels.warningPercent);
    m_settings.set(SettingId::BatteryCriticalLevel, levels.criticalPercent);
    m_settings.set(SettingId::BatteryCriticalAction, int(levels.action));
    return true;
}
