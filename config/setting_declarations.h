#pragma once

#include <QString>
#include <cstddef>
#include <variant>
#include <vector>

inline constexpr int AlarmCount = 6;
inline constexpr int UserCommandCount = 9;

// Every option that NUBO.INI holds. The declaration table in setting_declarations.cpp
// gives each its key, type and default; ReadSettingsFile and WriteSettingsFile walk
// that table.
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
    WallpaperLastPicture,  // the path of the picture last shown, so that a start goes on from it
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
    BatteryWarningLevel,    // percent; 0 = no warning
    BatteryCriticalLevel,   // percent; 0 = no critical action
    BatteryCriticalAction,  // 0 nothing but the warning, 1 suspend, 2 hibernate, 3 power off
    AlarmOn,       // index 1..6
    AlarmDaily,    // index 1..6
    AlarmTime,     // index 1..6
    AlarmMessage,  // index 1..6
    UserOption,    // index 1..9, read only
    UserCommand,   // index 1..9, read only
};

struct SettingKey {
    constexpr SettingKey(SettingId id, int index = 0) : id(id), index(index) {}

    SettingId id;
    int index;  // alarm 1..6 or user command 1..9; 0 for the others

    friend bool operator==(const SettingKey&, const SettingKey&) = default;
};

// A value: bool for booleans, int for integers and colours (a colour is the 32-bit colour
// value, 0x80000000 + n for system colour n), QString for strings, double for date-times
// (days since 1899-12-30 00:00 local time).
using SettingValue = std::variant<bool, int, QString, double>;

enum class SettingType {
    Integer,
    Boolean,
    String,
    Colour,
    DateTime,  // default: the moment of loading
};

// One key of NUBO.INI.
struct SettingDeclaration {
    SettingKey key;
    QString iniKey;      // as written
    SettingType type;
    SettingValue defaultValue;  // for DateTime the value before a load; a load gives the moment of loading
    bool written;        // false for the keys only the user writes (user commands)
};

// Every key, once: the written keys in the order WriteSettingsFile writes them, then the
// keys that are only read.
const std::vector<SettingDeclaration>& SettingDeclarations();
// The position of a key in SettingDeclarations(); throws std::out_of_range for a key
// that is not declared (an alarm 7, a user command 0).
std::size_t SettingIndex(SettingKey key);
const SettingDeclaration& FindSettingDeclaration(SettingKey key);  // throws std::out_of_range

// The order WriteSettingsFile writes the keys in.
const std::vector<const SettingDeclaration*>& SettingsWriteOrder();

// The order ReadSettingsFile reads the keys in, each with the spelling it is read under
// (the picture directory is read as "Wallpaper Directory", the same entry as the
// written "WallPaper Directory"). It matters when a read fails: keys after it are
// left as they were.
struct SettingRead {
    const SettingDeclaration* declaration;
    QString iniKey;
};
const std::vector<SettingRead>& SettingsReadOrder();

// The window's outer top-left corner before any settings are read ("Left", "Top").
inline constexpr int DefaultWindowLeft = 396;
inline constexpr int DefaultWindowTop = 7;
