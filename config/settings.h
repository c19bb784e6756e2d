#pragma once

#include "config/setting_declarations.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Clock;
class SettingsModel;

inline const QString SettingsSection = QStringLiteral("NUBO");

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

// Reads every key in the read order and puts each value in the model as soon as it is
// read; missing or unreadable values give the defaults, the alarm times default to
// clock.now(), and an empty or blank alarm time is an unset one, like a missing key.
// A missing file is not created. A bad value affects its own key only: an alarm time
// that is not a date adds "'<text>' is not a valid date and time" to the report, and
// every other key is still read. A file that exists but cannot be read loads as the
// defaults, with the reason in the report. Removes the temporary files that saves
// of processes no longer running left beside the file.
LoadReport ReadSettingsFile(const QString& iniPath, SettingsModel& settings, const Clock& clock);

// Writes every written key of the model into the file in one atomic replacement,
// keeping all other content of the file, and the text of each key in `unread` whose
// value is still the one it was loaded as. Throws UserError("Unable to write to
// <path>") and leaves the file as it was when the new text cannot be put in its place.
void WriteSettingsFile(const QString& iniPath, const SettingsModel& settings, const std::vector<UnreadValue>& unread = {});
