#pragma once

#include "config/setting_declarations.h"

#include <QString>

class SettingsModel;

// One alarm slot as the settings hold it.
struct AlarmSetting {
    bool on = false;
    bool daily = false;
    double time = 0.0;  // days since 1899-12-30 00:00 local time
    QString message;
};

// The six alarm slots as a typed face of the settings model: slot `index` (0 to 5) is
// "Alarm-<index + 1> ON", "Daily", "Time" and "Message".
class AlarmSlots {
public:
    explicit AlarmSlots(SettingsModel& settings) : m_settings(settings) {}

    AlarmSetting at(int index) const;
    void set(int index, const AlarmSetting& alarm);

    bool on(int index) const;
    void setOn(int index, bool on);
    void setTime(int index, double time);
    bool anyOn() const;

private:
    SettingsModel& m_settings;
};
