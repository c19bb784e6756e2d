#pragma once

#include "config/settings.h"

#include <QString>
#include <array>
#include <cstddef>
#include <type_traits>

inline constexpr int AlarmCount = 6;
inline constexpr int UserCommandCount = 9;

// One alarm slot as the settings hold it.
struct AlarmSetting {
    bool on = false;
    bool daily = false;
    double time = 0.0;  // days since 1899-12-30 00:00 local time
    QString message;
};

// The options that have no home in a menu item or a control. A new PlainSettings holds
// the declared default of every key (the alarm times 0 until a load).
struct PlainSettings {
    PlainSettings();

    int chimer;                       // 0 off, 1 once, 2 as many as the hour, 3 spoken
    QString lastRun;
    int batteryLifeMinutes;
    int updateIntervalSeconds;        // 0 = battery timer off
    QString wallpaperDirectory;
    int wallpaperChangeIntervalSeconds;
    int performanceDisplay;           // 0 off, 1 normal, 2 KiB, 3 MiB
    QString performanceKey;
    int performanceRefreshIntervalSeconds;
    std::array<AlarmSetting, AlarmCount> alarms;
    std::array<QString, UserCommandCount> userOptions;   // captions of U11..U91
    std::array<QString, UserCommandCount> userCommands;  // what U11..U91 run
};

// The PlainField of a member of PlainSettings, of a member of each alarm, and of an
// element of a per-user-command array; alarm and user command numbers count from 1.
template <auto Member>
PlainField PlainMember()
{
    using T = std::remove_cvref_t<decltype(std::declval<PlainSettings&>().*Member)>;
    return {[](const PlainSettings& plain, int) -> SettingValue { return plain.*Member; },
            [](PlainSettings& plain, int, const SettingValue& value) { plain.*Member = std::get<T>(value); }};
}

template <auto Member>
PlainField AlarmMember()
{
    using T = std::remove_cvref_t<decltype(std::declval<AlarmSetting&>().*Member)>;
    return {[](const PlainSettings& plain, int n) -> SettingValue { return plain.alarms.at(std::size_t(n - 1)).*Member; },
            [](PlainSettings& plain, int n, const SettingValue& value) {
                plain.alarms.at(std::size_t(n - 1)).*Member = std::get<T>(value);
            }};
}

template <auto Array>
PlainField UserCommandText()
{
    return {[](const PlainSettings& plain, int n) -> SettingValue { return (plain.*Array).at(std::size_t(n - 1)); },
            [](PlainSettings& plain, int n, const SettingValue& value) {
                (plain.*Array).at(std::size_t(n - 1)) = std::get<QString>(value);
            }};
}
