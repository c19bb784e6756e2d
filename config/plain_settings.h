#pragma once

#include <QString>
#include <array>

inline constexpr int AlarmCount = 6;
inline constexpr int UserCommandCount = 9;

// One alarm slot as the settings hold it.
struct AlarmSetting {
    bool on = false;
    bool daily = false;
    double time = 0.0;  // days since 1899-12-30 00:00 local time
    QString message;
};

// The options that have no home in a menu item or a control.
struct PlainSettings {
    int chimer = 0;                       // 0 off, 1 once, 2 as many as the hour, 3 spoken
    QString lastRun = QStringLiteral(" ");
    int batteryLifeMinutes = 270;
    int updateIntervalSeconds = 0;        // 0 = battery timer off
    QString wallpaperDirectory = QStringLiteral("c:\\windows\\");
    int wallpaperChangeIntervalSeconds = 0;
    int performanceDisplay = 0;           // 0 off, 1 normal, 2 KiB, 3 MiB
    QString performanceKey = QStringLiteral("KERNEL\\CPUUsage");
    int performanceRefreshIntervalSeconds = 0;
    std::array<AlarmSetting, AlarmCount> alarms;
    std::array<QString, UserCommandCount> userOptions;   // captions of U11..U91
    std::array<QString, UserCommandCount> userCommands;  // what U11..U91 run
};
