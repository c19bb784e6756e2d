#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class Clock;
struct PlainSettings;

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

// The place of one live value: get reads it, set puts a loaded or chosen value there.
struct SettingBinding {
    std::function<SettingValue()> get;
    std::function<void(const SettingValue&)> set;
};

// A key whose live value is a field of PlainSettings (index: the alarm or user command
// number, 0 for the others). Keys whose value the window holds have none.
struct PlainField {
    SettingValue (*get)(const PlainSettings& plain, int index) = nullptr;
    void (*set)(PlainSettings& plain, int index, const SettingValue& value) = nullptr;

    explicit operator bool() const { return get != nullptr; }
};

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
    PlainField plain;    // where the value is kept when not in the window
};

// Every key, once: the written keys in the order SaveSettings writes them, then the
// keys that are only read.
const std::vector<SettingDeclaration>& SettingDeclarations();
const SettingDeclaration& FindSettingDeclaration(SettingKey key);  // throws std::out_of_range

// The order SaveSettings writes the keys in.
const std::vector<const SettingDeclaration*>& SettingsWriteOrder();

// The order LoadSettings reads the keys in, each with the spelling it is read under
// (the picture directory is read as "Wallpaper Directory", the same entry as the
// written "WallPaper Directory"). It matters when a read fails: keys after it are
// left as they were.
struct SettingRead {
    const SettingDeclaration* declaration;
    QString iniKey;
};
const std::vector<SettingRead>& SettingsReadOrder();

inline const QString SettingsSection = QStringLiteral("NUBO");

// The window's outer top-left corner before any settings are read ("Left", "Top").
inline constexpr int DefaultWindowLeft = 396;
inline constexpr int DefaultWindowTop = 7;

// programDirectory (with its trailing separator) + "NUBO.INI"; when that file does not
// exist but one whose name differs only in case does (a "Nubo.ini" copied from a
// case-insensitive file system), that one.
QString SettingsFilePath(const QString& programDirectory);

// A key whose text in the file could not be read. It holds its default in memory
// (loadedAs), and its text stays in the file until that setting takes another value.
struct UnreadValue {
    SettingKey key;
    SettingValue loadedAs;
};

// What a load could not read, for the caller to report once the load has run to its end.
struct LoadReport {
    QStringList errors;                 // texts for the error box, in read order
    std::optional<QString> fileProblem;  // the file exists but could not be read: why
    std::vector<UnreadValue> unread;
};

// Reads every key in the read order and hands each value to store.set as soon as it
// is read; missing or unreadable values give the defaults, the alarm times default to
// clock.now(), and an empty or blank alarm time is an unset one, like a missing key.
// A missing file is not created. A bad value affects its own key only: an alarm time
// that is not a date adds "'<text>' is not a valid date and time" to the report, and
// every other key is still read. A file that exists but cannot be read loads as the
// defaults, with the reason in the report. Removes the temporary files that saves
// of processes no longer running left beside the file.
LoadReport LoadSettings(const QString& iniPath, SettingsStore& store, const Clock& clock);

// Writes every written key from store.get into the file in one atomic replacement,
// keeping all other content of the file, and the text of each key in `unread` whose
// value is still the one it was loaded as. Throws UserError("Unable to write to
// <path>") and leaves the file as it was when the new text cannot be put in its place.
void SaveSettings(const QString& iniPath, const SettingsStore& store, const std::vector<UnreadValue>& unread = {});
