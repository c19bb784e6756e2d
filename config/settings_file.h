#pragma once

#include "config/settings.h"

#include <QString>
#include <vector>

class Clock;
class SettingsModel;

// ReadSettingsFile and WriteSettingsFile across one run, so that nothing the user wrote is
// lost: a value the last load could not read keeps its text in the file, and a file
// the last load could not read at all is never replaced unseen.
class SettingsFile {
public:
    // ReadSettingsFile. Returns the text for the error box, empty when everything was
    // read: each bad value's message, or that the file could not be read. `savePath` is
    // the file the next save writes, when that is not `path` (an install's defaults read
    // before the user has a file of their own): an unreadable `path` is then left alone.
    QString load(const QString& path, SettingsModel& settings, const Clock& clock, const QString& savePath = {});

    // WriteSettingsFile. The first save after a load that could not read the file moves that
    // file aside first, as "<name>.bak" beside it (".bak.2", ... when taken), and
    // returns a notice saying so; otherwise returns an empty text. Throws
    // UserError("Unable to write to <path>").
    QString save(const QString& path, const SettingsModel& settings);

private:
    std::vector<UnreadValue> m_unread;
    QString m_unreadableFile;  // final target of the file the last load could not read
};
