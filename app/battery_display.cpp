#include "app/battery_display.h"

#include "battery/battery_status.h"
#include "config/settings_model.h"

BatteryDisplay::BatteryDisplay(BatteryMonitor& battery, const SettingsModel& settings, BatteryView& view,
                               std::function<int()> clockWidth)
    : m_battery(battery)
    , m_settings(settings)
    , m_view(view)
    , m_clockWidth(std::move(clockWidth))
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
    m_battery.UpdateBatteryStatus(options, m_view);
}

void BatteryDisplay::ArmBatteryTimer()
{
    const int periodMs = m_battery.ArmBatteryTimer(m_settings.integer(SettingId::UpdateInterval));
    if (periodMs > 0)
        m_timer1.start(periodMs);
    else
        m_timer1.stop();
}
