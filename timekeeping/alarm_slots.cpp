/*
 * Reads and writes alarm slots directly in the settings model and keeps no copy, so each read
 * gives the model's current values. Callers count slots from 0 but the setting keys count from 1,
 * hence the added one.
 */
#include "timekeeping/alarm_slots.h"

#include "config/settings_model.h"

AlarmSetting AlarmSlots::at(int index) const
{
    const int n = index + 1;
    return {m_settings.boolean({SettingId::AlarmOn, n}), m_settings.boolean({SettingId::AlarmDaily, n}),
            m_settings.dateTime({SettingId::AlarmTime, n}), m_settings.text({SettingId::AlarmMessage, n})};
}

// Overwrites all four settings; to change some fields only, start from the result of at().
void AlarmSlots::set(int index, const AlarmSetting& alarm)
{
    const int n = index + 1;
    m_settings.set({SettingId::AlarmOn, n}, alarm.on);
    m_settings.set({SettingId::AlarmDaily, n}, alarm.daily);
    m_settings.set({SettingId::AlarmTime, n}, alarm.time);
    m_settings.set({SettingId::AlarmMessage, n}, alarm.message);
}

bool AlarmSlots::on(int index) const
{
    return m_settings.boolean({SettingId::AlarmOn, index + 1});
}

// Leaves time, daily and message as they are.
void AlarmSlots::setOn(int index, bool on)
{
    m_settings.set({SettingId::AlarmOn, index + 1}, on);
}

void AlarmSlots::setTime(int index, double time)
{
    m_settings.set({SettingId::AlarmTime, index + 1}, time);
}

bool AlarmSlots::anyOn() const
{
    for (int index = 0; index < AlarmCount; ++index) {
        if (on(index))
            return true;
    }
    return false;
}
