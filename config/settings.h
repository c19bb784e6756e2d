#pragma once

#include <QString>
#include <variant>

class Clock;

// Every option that NUBO.INI holds. The declaration table in settings.cpp gives each
// its key, type and default; LoadSettings and SaveSettings walk that table.
enum class SettingId {
    Top,
    Left,
    Icons,
    Clock,
    BatteryStatus,
    StayOnTop,
    Sound,
    Chimer,
    LastRun,
    Minimized,
    HideTitle,
    BatteryLife,
    UpdateInterval,
    WallpaperDirectory,
    WallpaperChangeAtStartup,
    WallpaperChangeInterval,
    CpuMeter,
    PerformanceDisplay,
    PerformanceKey,
    PerformanceRefreshInterval,
    WallpaperRandom,
    WallpaperSequential,
    ClockLit,
    ClockUnlit,
    ClockBack,
    BattStatLit,
    BattStatUnlit,
    BattStatBack,
    PerfStatLit,
    PerfStatUnlit,
    PerfStatBack,
    Background,
    AlarmOn,       // index 1..6
    AlarmDaily,    // index 1..6
    AlarmTime,     // index 1..6
    AlarmMessage,  // index 1..6
    UserOption,    // index 1..9, read only
    UserCommand,   // index 1..9, read only
};

struct SettingKey {
    SettingId id;
    int index = 0;  // alarm 1..6 or user command 1..9; 0 for the others

    friend bool operator==(const SettingKey&, const SettingKey&) = default;
};

// A live value: bool for booleans, int for integers and colours (a colour is the
// 32-bit colour value, 0x80000000 + n for system colour n), QString for strings,
// double for date-times (days since 1899-12-30 00:00 local time).
using SettingValue = std::variant<bool, int, QString, double>;

// Where the live values are held: the menu's check marks, the display colours, the
// window position and plain program state. Load puts each value there as it is read
// (set), save reads them back (get). One place holds each value.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual SettingValue get(SettingKey key) const = 0;
    virtual void set(SettingKey key, const SettingValue& value) = 0;
};
