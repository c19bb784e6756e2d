/*
 * Holds the table of settings keys and the orders and lookups derived from it. The declarations
 * are built first; the index table maps a key to its position in them, and the read and write
 * orders point into them. Each table is a function-local static, built on first use and not
 * changed afterwards, so the first call of one accessor builds the tables it depends on. This
 * keeps the pointers and references handed out valid while the program runs.
 */
#include "config/setting_declarations.h"

#include "config/pictures_directory.h"

#include <array>
#include <stdexcept>

namespace {

using Id = SettingId;
using Type = SettingType;

// The order of the rows is the order of writing, and IniFile adds a missing entry at the end of
// its section, so it also decides how the lines of a new file follow each other.
std::vector<SettingDeclaration> buildDeclarations()
{
    // The C++ type of each default must fit the declared type, because reading and formatting take
    // it out with std::get, which throws on another alternative. The background colour 0x8000000F
    // is above the largest int, so it needs the cast; it is held as the negative number
    // -2147483633 and written to the file as that decimal text.
    std::vector<SettingDeclaration> d = {
        {{Id::Top}, "Top", Type::Integer, DefaultWindowTop, true},
        {{Id::Left}, "Left", Type::Integer, DefaultWindowLeft, true},
        {{Id::Icons}, "Icons", Type::Boolean, true, true},
        {{Id::Clock}, "Clock", Type::Boolean, true, true},
        {{Id::BatteryStatus}, "BatteryStatus", Type::Boolean, true, true},
        {{Id::StayOnTop}, "StayOnTop", Type::Boolean, true, true},
        {{Id::Sound}, "Sound", Type::Boolean, true, true},
        {{Id::Chimer}, "Chimer", Type::Integer, 0, true},
        {{Id::LastRun}, "Last Run", Type::String, QStringLiteral(" "), true},
        {{Id::Minimized}, "Minimized", Type::Boolean, false, true},
        {{Id::HideTitle}, "Hide Title", Type::Boolean, false, true},
        {{Id::BatteryLife}, "Battery Life", Type::Integer, 270, true},
        {{Id::UpdateInterval}, "Update Interval", Type::Integer, 0, true},
        {{Id::WallpaperDirectory}, "WallPaper Directory", Type::String, UserPicturesDirectory(), true},
        {{Id::WallpaperChangeAtStartup}, "WallPaper Change at Startup", Type::Boolean, false, true},
        {{Id::WallpaperChangeInterval}, "WallPaper Change Interval", Type::Integer, 0, true},
        {{Id::CpuMeter}, "CPU Meter", Type::Boolean, true, true},
        {{Id::PerformanceDisplay}, "Performance Display", Type::Integer, 0, true},
        {{Id::PerformanceKey}, "Performance Key", Type::String, QStringLiteral("KERNEL\\CPUUsage"), true},
        {{Id::PerformanceRefreshInterval}, "Performance Refresh Interval", Type::Integer, 0, true},
        {{Id::WallpaperRandom}, "Wallpaper Random", Type::Boolean, true, true},
        {{Id::WallpaperSequential}, "Wallpaper Sequential", Type::Boolean, true, true},
        {{Id::ClockLit}, "Colors - Clock - Lit", Type::Colour, 0x00FF00, true},
        {{Id::ClockUnlit}, "Colors - Clock - UnLit", Type::Colour, 0x004000, true},
        {{Id::ClockBack}, "Colors - Clock - Back", Type::Colour, 0, true},
        {{Id::BattStatLit}, "Colors - BattStat - Lit", Type::Colour, 0x00FF00, true},
        {{Id::BattStatUnlit}, "Colors - BattStat - UnLit", Type::Colour, 0x004000, true},
        {{Id::BattStatBack}, "Colors - BattStat - Back", Type::Colour, 0, true},
        {{Id::PerfStatLit}, "Colors - PerfStat - Lit", Type::Colour, 0x00FF00, true},
        {{Id::PerfStatUnlit}, "Colors - PerfStat - UnLit", Type::Colour, 0x004000, true},
        {{Id::PerfStatBack}, "Colors - PerfStat - Back", Type::Colour, 0, true},
        {{Id::Background}, "Colors - Background", Type::Colour, int(0x8000000Fu), true},
    };
    // Each alarm adds four rows in a run. The 32 rows above take positions 0 to 31, so alarm 1
    // starts at 32 and the time of alarm 2 is at 32 + 4 + 2 = 38.
    for (int n = 1; n <= AlarmCount; ++n) {
        d.push_back({{Id::AlarmOn, n}, QStringLiteral("Alarm-%1 ON").arg(n), Type::Boolean, false, true});
        d.push_back({{Id::AlarmDaily, n}, QStringLiteral("Alarm-%1 Daily").arg(n), Type::Boolean, false, true});
        // The default must be 0.0 and not 0, which would make the variant hold an int. A load does
        // not use it: defaultValue gives the current time for a DateTime.
        d.push_back({{Id::AlarmTime, n}, QStringLiteral("Alarm-%1 Time").arg(n), Type::DateTime, 0.0, true});
        d.push_back({{Id::AlarmMessage, n}, QStringLiteral("Alarm-%1 Message").arg(n), Type::String, QString(), true});
    }
    d.push_back({{Id::WallpaperLastPicture}, "WallPaper Last Picture", Type::String, QString(), true});
    d.insert(d.end(), {
        {{Id::BatteryWarningLevel}, "Battery Warning Level", Type::Integer, 10, true},
        {{Id::BatteryCriticalLevel}, "Battery Critical Level", Type::Integer, 5, true},
        {{Id::BatteryCriticalAction}, "Battery Critical Action", Type::Integer, 0, true},
    });
    // These rows come last and are marked as not written, so a save leaves the user's own lines
    // alone. Without an entry in the file, both the caption and the command of number 3 are "3".
    for (int n = 1; n <= UserCommandCount; ++n) {
        const QString digit = QString::number(n);
        d.push_back({{Id::UserOption, n}, QStringLiteral("UserOption0") + digit, Type::String, digit, false});
        d.push_back({{Id::UserCommand, n}, QStringLiteral("UserCommand0") + digit, Type::String, digit, false});
    }
    return d;
}

// Lists the keys by hand, since the reading order differs from the declarations: the PerfStat
// colours come before the BattStat ones, and an alarm's message before its time. A new setting
// needs an entry here as well as a declaration; without it a load never sets that key in the
// model.
std::vector<SettingRead> buildReadOrder()
{
    std::vector<SettingKey> keys = {
        {Id::Top}, {Id::Left}, {Id::Icons}, {Id::Clock}, {Id::BatteryStatus}, {Id::StayOnTop},
        {Id::Sound}, {Id::Chimer}, {Id::LastRun}, {Id::Minimized}, {Id::HideTitle},
        {Id::WallpaperDirectory}, {Id::WallpaperChangeAtStartup}, {Id::CpuMeter},
        {Id::PerformanceDisplay}, {Id::PerformanceKey}, {Id::BatteryLife}, {Id::UpdateInterval},
        {Id::WallpaperChangeInterval}, {Id::PerformanceRefreshInterval}, {Id::WallpaperRandom},
        {Id::WallpaperSequential},
    };
    for (int n = 1; n <= UserCommandCount; ++n) {
        keys.push_back({Id::UserOption, n});
        keys.push_back({Id::UserCommand, n});
    }
    keys.insert(keys.end(), {
        {Id::ClockLit}, {Id::ClockUnlit}, {Id::ClockBack},
        {Id::PerfStatLit}, {Id::PerfStatUnlit}, {Id::PerfStatBack},
        {Id::BattStatLit}, {Id::BattStatUnlit}, {Id::BattStatBack},
        {Id::Background},
    });
    for (int n = 1; n <= AlarmCount; ++n)
        keys.insert(keys.end(), {{Id::AlarmOn, n}, {Id::AlarmDaily, n}, {Id::AlarmMessage, n}, {Id::AlarmTime, n}});
    keys.push_back({Id::WallpaperLastPicture});
    keys.insert(keys.end(), {{Id::BatteryWarningLevel}, {Id::BatteryCriticalLevel}, {Id::BatteryCriticalAction}});

    std::vector<SettingRead> order;
    for (const SettingKey& key : keys) {
        // Throws std::out_of_range for a key without a declaration, so a row left out of the table
        // shows at the first call of SettingsReadOrder.
        const SettingDeclaration& declaration = FindSettingDeclaration(key);
        // One key is looked up under a spelling of its own. IniFile ignores case in names, so both
        // spellings find the same entry.
        const QString iniKey = key.id == Id::WallpaperDirectory ? QStringLiteral("Wallpaper Directory")
                                                                 : declaration.iniKey;
        // The pointer stays valid because the declarations are a static vector that does not grow
        // after it is built.
        order.push_back({&declaration, iniKey});
    }
    return order;
}

// UserCommand has to remain the last enumerator. An id added after it would lie outside the array,
// which buildIndexTable indexes without a range check.
constexpr std::size_t IdCount = std::size_t(Id::UserCommand) + 1;

// For each id, the positions of its keys in the declarations by index (0 for a key
// without one, 1 ... n for alarms and user commands, 0 unused there).
using IndexTable = std::array<std::vector<std::size_t>, IdCount>;

// Turns the list of declarations into a direct lookup by id and index, so that SettingIndex needs
// no search.
IndexTable buildIndexTable()
{
    constexpr std::size_t None = std::size_t(-1);
    IndexTable table;
    const std::vector<SettingDeclaration>& declarations = SettingDeclarations();
    for (std::size_t position = 0; position < declarations.size(); ++position) {
        const SettingKey key = declarations[position].key;
        std::vector<std::size_t>& byIndex = table[std::size_t(key.id)];
        // Grows the list just far enough for this index and marks skipped slots with None.
        // AlarmTime first appears with index 1, which leaves slot 0 as None; after alarm 6 its
        // list has seven slots, and slot 2 holds 38.
        if (byIndex.size() <= std::size_t(key.index))
            byIndex.resize(std::size_t(key.index) + 1, None);
        byIndex[std::size_t(key.index)] = position;
    }
    return table;
}

}  // namespace

const std::vector<SettingDeclaration>& SettingDeclarations()
{
    static const std::vector<SettingDeclaration> declarations = buildDeclarations();
    return declarations;
}

// An undeclared key fails in one of two ways. Alarm 7 is past the end of its list of seven slots,
// and user command 0 finds the None mark in slot 0; both reach the throw.
std::size_t SettingIndex(SettingKey key)
{
    static const IndexTable table = buildIndexTable();
    const std::size_t id = std::size_t(key.id);
    // The id is tested before it indexes the table, and a negative index is refused before the
    // conversion to an unsigned type.
    if (id < table.size() && key.index >= 0 && std::size_t(key.index) < table[id].size()) {
        const std::size_t position = table[id][std::size_t(key.index)];
        if (position != std::size_t(-1))
            return position;
    }
    throw std::out_of_range("no such setting");
}

const SettingDeclaration& FindSettingDeclaration(SettingKey key)
{
    return SettingDeclarations()[SettingIndex(key)];
}

// Filters the declarations without reordering them: 60 of the 78 rows are written, the other 18
// being the user options and commands.
const std::vector<const SettingDeclaration*>& SettingsWriteOrder()
{
    static const std::vector<const SettingDeclaration*> order = [] {
        std::vector<const SettingDeclaration*> written;
        for (const SettingDeclaration& declaration : SettingDeclarations()) {
            if (declaration.written)
                written.push_back(&declaration);
        }
        return written;
    }();
    return order;
}

const std::vector<SettingRead>& SettingsReadOrder()
{
    static const std::vector<SettingRead> order = buildReadOrder();
    return order;
}
