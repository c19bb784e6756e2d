#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <functional>

// Where NUBO.INI is read and written. A copy of Nubo in a directory the user may write
// to (a portable copy) keeps its settings beside the program. A program directory the
// user cannot write to (an install under /usr) may still hold a NUBO.INI with the
// defaults of that install: it is read until the user's own copy,
// $XDG_CONFIG_HOME/nubo/NUBO.INI, exists, and the user's copy is what every save
// writes and every later load reads.
class SettingsLocation {
public:
    using DirectoryWritable = std::function<bool(const QString& directory)>;

    // programDirectory ends with "/"; configHome is the user's configuration directory
    // (see UserConfigHome). Whether the program directory may be written is asked once.
    SettingsLocation(QString programDirectory, QString configHome,
                     const DirectoryWritable& writable = IsDirectoryWritable);

    // The file LoadSettings reads (it need not exist).
    QString readPath() const;
    // The file SaveSettings writes, and the one to edit by hand. The user's copy is made
    // first when it does not exist yet, as a copy of the program directory's file, so
    // that the keys only the user writes (the user commands) are not lost. Throws
    // UserError("Unable to write to <path>") when the copy cannot be made.
    QString writePath() const;
    // The file the next save writes, as writePath() names it, without making anything.
    QString savePath() const;

    bool portable() const { return m_portable; }
    // The folder of this user's settings: the program directory of a portable copy, else
    // the user's own folder, made open to this user only when it is missing. One running
    // program per such folder.
    QString settingsDirectory() const;
    QString userFilePath() const;

    static bool IsDirectoryWritable(const QString& directory);

private:
    QString m_programDirectory;
    QString m_configHome;
    bool m_portable;
};

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
QString UserConfigHome(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
