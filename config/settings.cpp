#include "config/settings.h"

#include "config/date_time_text.h"
#include "config/ini_file.h"
#include "config/plain_settings.h"
#include "base/integer_text.h"
#include "base/user_error.h"
#include "base/clock.h"
#include "base/date_time.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace {

using Id = SettingId;
using Type = SettingType;

// Check marks, colours and the window position: the window binds them.
constexpr PlainField InWindow{};

std::vector<SettingDeclaration> buildDeclarations()
{
    std::vector<SettingDeclaration> d = {
        {{Id::Top}, "Top", Type::Integer, DefaultWindowTop, true, InWindow},
        {{Id::Left}, "Left", Type::Integer, DefaultWindowLeft, true, InWindow},
        {{Id::Icons}, "Icons", Type::Boolean, true, true, InWindow},
        {{Id::Clock}, "Clock", Type::Boolean, true, true, InWindow},
        {{Id::BatteryStatus}, "BatteryStatus", Type::Boolean, true, true, InWindow},
        {{Id::StayOnTop}, "StayOnTop", Type::Boolean, true, true, InWindow},
        {{Id::Sound}, "Sound", Type::Boolean, true, true, InWindow},
        {{Id::Chimer}, "Chimer", Type::Integer, 0, true, PlainMember<&PlainSettings::chimer>()},
        {{Id::LastRun}, "Last Run", Type::String, QStringLiteral(" "), true, PlainMember<&PlainSettings::lastRun>()},
        {{Id::Minimized}, "Minimized", Type::Boolean, false, true, InWindow},
        {{Id::HideTitle}, "Hide Title", Type::Boolean, false, true, InWindow},
        {{Id::BatteryLife}, "Battery Life", Type::Integer, 270, true, PlainMember<&PlainSettings::batteryLifeMinutes>()},
        {{Id::UpdateInterval}, "Update Interval", Type::Integer, 0, true, PlainMember<&PlainSettings::updateIntervalSeconds>()},
        {{Id::WallpaperDirectory}, "WallPaper Directory", Type::String, QStringLiteral("c:\\windows\\"), true, PlainMember<&PlainSettings::wallpaperDirectory>()},
        {{Id::WallpaperChangeAtStartup}, "WallPaper Change at Startup", Type::Boolean, false, true, InWindow},
        {{Id::WallpaperChangeInterval}, "WallPaper Change Interval", Type::Integer, 0, true, PlainMember<&PlainSettings::wallpaperChangeIntervalSeconds>()},
        {{Id::CpuMeter}, "CPU Meter", Type::Boolean, true, true, InWindow},
        {{Id::PerformanceDisplay}, "Performance Display", Type::Integer, 0, true, PlainMember<&PlainSettings::performanceDisplay>()},
        {{Id::PerformanceKey}, "Performance Key", Type::String, QStringLiteral("KERNEL\\CPUUsage"), true, PlainMember<&PlainSettings::performanceKey>()},
        {{Id::PerformanceRefreshInterval}, "Performance Refresh Interval", Type::Integer, 0, true, PlainMember<&PlainSettings::performanceRefreshIntervalSeconds>()},
        {{Id::WallpaperRandom}, "Wallpaper Random", Type::Boolean, true, true, InWindow},
        {{Id::WallpaperSequential}, "Wallpaper Sequential", Type::Boolean, true, true, InWindow},
        {{Id::ClockLit}, "Colors - Clock - Lit", Type::Colour, 0x00FF00, true, InWindow},
        {{Id::ClockUnlit}, "Colors - Clock - UnLit", Type::Colour, 0x004000, true, InWindow},
        {{Id::ClockBack}, "Colors - Clock - Back", Type::Colour, 0, true, InWindow},
        {{Id::BattStatLit}, "Colors - BattStat - Lit", Type::Colour, 0x00FF00, true, InWindow},
        {{Id::BattStatUnlit}, "Colors - BattStat - UnLit", Type::Colour, 0x004000, true, InWindow},
        {{Id::BattStatBack}, "Colors - BattStat - Back", Type::Colour, 0, true, InWindow},
        {{Id::PerfStatLit}, "Colors - PerfStat - Lit", Type::Colour, 0x00FF00, true, InWindow},
        {{Id::PerfStatUnlit}, "Colors - PerfStat - UnLit", Type::Colour, 0x004000, true, InWindow},
        {{Id::PerfStatBack}, "Colors - PerfStat - Back", Type::Colour, 0, true, InWindow},
        {{Id::Background}, "Colors - Background", Type::Colour, int(0x8000000Fu), true, InWindow},
    };
    for (int n = 1; n <= AlarmCount; ++n) {
        d.push_back({{Id::AlarmOn, n}, QStringLiteral("Alarm-%1 ON").arg(n), Type::Boolean, false, true, AlarmMember<&AlarmSetting::on>()});
        d.push_back({{Id::AlarmDaily, n}, QStringLiteral("Alarm-%1 Daily").arg(n), Type::Boolean, false, true, AlarmMember<&AlarmSetting::daily>()});
        d.push_back({{Id::AlarmTime, n}, QStringLiteral("Alarm-%1 Time").arg(n), Type::DateTime, 0.0, true, AlarmMember<&AlarmSetting::time>()});
        d.push_back({{Id::AlarmMessage, n}, QStringLiteral("Alarm-%1 Message").arg(n), Type::String, QString(), true, AlarmMember<&AlarmSetting::message>()});
    }
    for (int n = 1; n <= UserCommandCount; ++n) {
        const QString digit = QString::number(n);
        d.push_back({{Id::UserOption, n}, QStringLiteral("UserOption0") + digit, Type::String, digit, false, UserCommandText<&PlainSettings::userOptions>()});
        d.push_back({{Id::UserCommand, n}, QStringLiteral("UserCommand0") + digit, Type::String, digit, false, UserCommandText<&PlainSettings::userCommands>()});
    }
    return d;
}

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

    std::vector<SettingRead> order;
    for (const SettingKey& key : keys) {
        const SettingDeclaration& declaration = FindSettingDeclaration(key);
        const QString iniKey = key.id == Id::WallpaperDirectory ? QStringLiteral("Wallpaper Directory")
                                                                 : declaration.iniKey;
        order.push_back({&declaration, iniKey});
    }
    return order;
}

// The profile reader drops trailing blanks of a default as well, so the one-blank
// "Last Run" default reads as empty with or without a file.
QString trimTrailingBlanks(QString text)
{
    while (text.endsWith(u' ') || text.endsWith(u'\t'))
        text.chop(1);
    return text;
}

// nullopt: the text is there but cannot be read; the key then takes its default.
std::optional<SettingValue> readValue(const SettingDeclaration& declaration, const QString& text)
{
    switch (declaration.type) {
    case Type::Integer:
    case Type::Colour:
        if (const auto number = ParseIntegerText(text))
            return int(*number);
        return std::nullopt;
    case Type::Boolean:
        if (const auto number = ParseIntegerText(text))
            return *number != 0;
        return std::nullopt;
    case Type::String:
        return text;
    case Type::DateTime:
        return ParseDateTimeText(text);
    }
    throw std::logic_error("unknown setting type");
}

SettingValue defaultValue(const SettingDeclaration& declaration, const Clock& clock)
{
    switch (declaration.type) {
    case Type::String:
        return trimTrailingBlanks(std::get<QString>(declaration.defaultValue));
    case Type::DateTime:
        return ToDateTimeValue(clock.now());
    default:
        return declaration.defaultValue;
    }
}

QString formatValue(const SettingDeclaration& declaration, const SettingValue& value)
{
    switch (declaration.type) {
    case Type::Integer:
    case Type::Colour:
        return QString::number(std::get<int>(value));
    case Type::Boolean:
        return std::get<bool>(value) ? QStringLiteral("1") : QStringLiteral("0");
    case Type::String:
        return std::get<QString>(value);
    case Type::DateTime:
        return FormatDateTimeText(std::get<double>(value));
    }
    throw std::logic_error("unknown setting type");
}

}  // namespace

const std::vector<SettingDeclaration>& SettingDeclarations()
{
    static const std::vector<SettingDeclaration> declarations = buildDeclarations();
    return declarations;
}

const SettingDeclaration& FindSettingDeclaration(SettingKey key)
{
    for (const SettingDeclaration& declaration : SettingDeclarations()) {
        if (declaration.key == key)
            return declaration;
    }
    throw std::out_of_range("no such setting");
}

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

QString SettingsFilePath(const QString& programDirectory)
{
    const QString exact = programDirectory + QStringLiteral("NUBO.INI");
    if (QFileInfo::exists(exact))
        return exact;
    QStringList candidates;
    for (const QString& name : QDir(programDirectory).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(u"NUBO.INI", Qt::CaseInsensitive) == 0)
            candidates.append(name);
    }
    if (candidates.isEmpty())
        return exact;
    candidates.sort();  // several spellings: the same one every time
    return programDirectory + candidates.first();
}

LoadReport LoadSettings(const QString& iniPath, SettingsStore& store, const Clock& clock)
{
    LoadReport report;
    IniFile::removeStaleTemporaries(iniPath);
    QString problem;
    std::optional<IniFile> loaded = IniFile::load(iniPath, problem);
    if (!loaded)
        report.fileProblem = problem;
    const IniFile file = loaded.value_or(IniFile());

    for (const SettingRead& read : SettingsReadOrder()) {
        const SettingDeclaration& declaration = *read.declaration;
        const SettingValue fallback = defaultValue(declaration, clock);
        const std::optional<QString> text = file.value(SettingsSection, read.iniKey);
        // An empty alarm time is an unset one: no error, and it stays empty in the file
        // until the alarm is given a time.
        const bool unset = declaration.type == Type::DateTime && text && text->isEmpty();
        std::optional<SettingValue> value;
        if (unset) {
            report.unread.push_back({declaration.key, fallback});
        } else if (text) {
            try {
                value = readValue(declaration, *text);
            } catch (const UserError& error) {
                report.errors.append(error.text());
            }
            if (!value)
                report.unread.push_back({declaration.key, fallback});
        }
        store.set(declaration.key, value.value_or(fallback));
    }
    return report;
}

void SaveSettings(const QString& iniPath, const SettingsStore& store, const std::vector<UnreadValue>& unread)
{
    std::optional<IniFile> file = IniFile::load(iniPath);
    if (!file)
        throw UserError(QStringLiteral("Unable to write to %1").arg(iniPath));
    for (const SettingDeclaration* declaration : SettingsWriteOrder()) {
        const SettingValue value = store.get(declaration->key);
        const bool keepText = std::any_of(unread.begin(), unread.end(), [&](const UnreadValue& kept) {
            return kept.key == declaration->key && kept.loadedAs == value;
        });
        if (!keepText)
            file->setValue(SettingsSection, declaration->iniKey, formatValue(*declaration, value));
    }
    file->save(iniPath);
}
