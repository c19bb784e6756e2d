/*
 * Chooses between two homes for the settings file, the program directory and the user's
 * configuration directory. The choice is made once, in the constructor, and the path methods
 * follow it. For a copy that is not portable, reading falls back to the program directory until
 * the user's file exists, while saving names the user's file from the start. Only writePath() and
 * settingsDirectory() touch the disk beyond looking.
 */
#include "config/settings_location.h"

#include "base/private_directory.h"
#include "config/ini_file.h"
#include "config/settings.h"
#include "base/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

// The test reads the member, since the parameter has already been moved from; m_programDirectory
// must therefore stay declared before m_portable.
SettingsLocation::SettingsLocation(QString programDirectory, QString configHome, const DirectoryWritable& writable)
    : m_programDirectory(std::move(programDirectory))
    , m_configHome(std::move(configHome))
    , m_portable(writable(m_programDirectory))
{
}

QString SettingsLocation::userFilePath() const
{
    return m_configHome + QStringLiteral("/nubo/NUBO.INI");
}

QString SettingsLocation::readPath() const
{
    if (m_portable)
        return SettingsFilePath(m_programDirectory);
    const QString user = userFilePath();
    return QFileInfo::exists(user) ? user : SettingsFilePath(m_programDirectory);
}

QString SettingsLocation::savePath() const
{
    return m_portable ? SettingsFilePath(m_programDirectory) : userFilePath();
}

QString SettingsLocation::writePath() const
{
    if (m_portable)
        return SettingsFilePath(m_programDirectory);
    const QString user = userFilePath();
    if (QFileInfo::exists(user))
        return user;
    if (!MakePrivateDirectory(QFileInfo(user).absolutePath()))
        throw UserError(QStringLiteral("Unable to write to %1").arg(user));
    // With no shipped file, or one that fails to load, nothing is copied, and the returned path
    // may name a file that does not exist yet.
    const QString shipped = SettingsFilePath(m_programDirectory);
    // A shipped file that cannot be read was read as the defaults, and so starts empty.
    if (const std::optional<IniFile> file = IniFile::load(shipped); file && QFileInfo::exists(shipped))
        file->save(user);
    return user;
}

QString SettingsLocation::settingsDirectory() const
{
    if (m_portable)
        return m_programDirectory;
    const QString directory = QFileInfo(userFilePath()).absolutePath();
    MakePrivateDirectory(directory);
    // The slash matches the form of the program directory, so callers can append a file name in
    // both cases.
    return directory + QLatin1Char('/');
}

bool SettingsLocation::IsDirectoryWritable(const QString& directory)
{
    // access() also answers for a file system mounted read-only.
    return ::access(QFile::encodeName(directory).constData(), W_OK) == 0;
}

QString UserConfigHome(const QProcessEnvironment& environment)
{
    const QString configHome = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    // An unset variable gives an empty text, which is not absolute, and so takes the HOME branch
    // like a relative path. cleanPath drops a trailing slash, so that userFilePath() joins with a
    // single one.
    if (QDir::isAbsolutePath(configHome))
        return QDir::cleanPath(configHome);
    const QString home = environment.value(QStringLiteral("HOME"), QDir::homePath());
    return QDir::cleanPath(home + QStringLiteral("/.config"));
}

