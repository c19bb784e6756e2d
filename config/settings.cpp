/*
 * Finds the settings file, loads it into a SettingsModel and writes the model back. Both
 * directions walk the tables of the declarations, with readValue and formatValue converting
 * between text and typed values. A load notes each key whose text it could not use, together with
 * the default it set instead. The caller hands that list to WriteSettingsFile, which leaves such a
 * text alone while the model still holds that default.
 */
#include "config/settings.h"

#include "base/clock.h"
#include "base/date_time.h"
#include "base/integer_text.h"
#include "base/user_error.h"
#include "config/date_time_text.h"
#include "config/ini_file.h"
#include "config/settings_model.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace {

using Type = SettingType;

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
    // Any number but 0 is true, so a text of 2 loads as true and is written back as 1.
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

// The value must hold the alternative that belongs to the declared type, or std::get throws
// std::bad_variant_access.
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

QString SettingsFilePath(const QString& programDirectory)
{
    const QString exact = programDirectory + QStringLiteral("NUBO.INI");
    // The exact name wins even when other spellings lie beside it.
    if (QFileInfo::exists(exact))
        return exact;
    QStringList candidates;
    for (const QString& name : QDir(programDirectory).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(u"NUBO.INI", Qt::CaseInsensitive) == 0)
            candidates.append(name);
    }
    // With no file at all, the exact name is the one a first save creates.
    if (candidates.isEmpty())
        return exact;
    // The sort goes by character code, so NUBO.ini comes before Nubo.ini.
    candidates.sort();  // several spellings: the same one every time
    return programDirectory + candidates.first();
}

LoadReport ReadSettingsFile(const QString& iniPath, SettingsModel& settings, const Clock& clock)
{
    LoadReport report;
    IniFile::removeStaleTemporaries(iniPath);
    QString problem;
    std::optional<IniFile> loaded = IniFile::load(iniPath, problem);
    if (!loaded)
        report.fileProblem = problem;
    // An unreadable file becomes an empty one here, so the loop below finds no text and sets each
    // key to its default.
    const IniFile file = loaded.value_or(IniFile());

    for (const SettingRead& read : SettingsReadOrder()) {
        const SettingDeclaration& declaration = *read.declaration;
        // Taken once per key, so that the value put in the model and the one noted as loadedAs are
        // equal; the later save compares them.
        const SettingValue fallback = defaultValue(declaration, clock);
        const std::optional<QString> text = file.value(SettingsSection, read.iniKey);
        // An empty alarm time is an unset one: no error, and it stays empty in the file
        // until the alarm is given a time.
        const bool unset = declaration.type == Type::DateTime && text && text->isEmpty();
        std::optional<SettingValue> value;
        if (unset) {
            report.unread.push_back({declaration.key, fallback});
        } else if (text) {
            // The error is caught inside the loop so that the remaining keys are still read.
            try {
                value = readValue(declaration, *text);
            } catch (const UserError& error) {
                report.errors.append(error.text());
            }
            if (!value)
                report.unread.push_back({declaration.key, fallback});
        }
        // A missing key gets its default without a note in unread, so the next save adds it to the
        // file if it is a written key.
        settings.set(declaration.key, value.value_or(fallback));
    }
    return report;
}

void WriteSettingsFile(const QString& iniPath, const SettingsModel& settings, const std::vector<UnreadValue>& unread)
{
    // The file is loaded afresh rather than kept from the last load, so changes made to its other
    // content in the meantime survive.
    std::optional<IniFile> file = IniFile::load(iniPath);
    // Going on with an empty IniFile would replace a file that exists but could not be read.
    if (!file)
        throw UserError(QStringLiteral("Unable to write to %1").arg(iniPath));
    for (const SettingDeclaration* declaration : SettingsWriteOrder()) {
        const SettingValue value = settings.get(declaration->key);
        // If an unreadable Chimer text was loaded as 0, the text stays while the model holds 0;
        // once it holds 2, the entry becomes 2.
        const bool keepText = std::any_of(unread.begin(), unread.end(), [&](const UnreadValue& kept) {
            return kept.key == declaration->key && kept.loadedAs == value;
        });
        if (!keepText)
            file->setValue(SettingsSection, declaration->iniKey, formatValue(*declaration, value));
    }
    // The changes so far are in memory only, so an exception before this point leaves the file as
    // it was.
    file->save(iniPath);
}
