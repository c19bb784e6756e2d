/*
 * Carries what one load could not read over to the next save. A load records the unread values
 * and, when the file as a whole failed and is also the one to be saved, the path it resolves to.
 * The save moves that file aside if it is still the one about to be replaced, then hands the
 * unread values to the writer. Each load replaces both records.
 */
#include "config/settings_file.h"

#include "config/ini_file.h"
#include "base/user_error.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Tries file.bak, then file.bak.2, file.bak.3 and so on. A dangling link counts as taken: exists()
// follows links and says false for it, yet a rename would replace it.
QString backupName(const QString& file)
{
    QString name = file + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = file + QStringLiteral(".bak.%1").arg(n);
    return name;
}

}  // namespace

QString SettingsFile::load(const QString& path, SettingsModel& settings, const Clock& clock, const QString& savePath)
{
    const LoadReport report = ReadSettingsFile(path, settings, clock);
    m_unread = report.unread;
    m_unreadableFile.clear();
    QStringList messages = report.errors;
    // The save goes to another file here, so m_unreadableFile stays empty and save() moves nothing
    // aside.
    if (report.fileProblem && !savePath.isEmpty() && savePath != path) {
        messages.prepend(QStringLiteral("Unable to read %1: %2. Nubo starts with the default settings, and saves "
                                        "yours in %3.")
                             .arg(path, *report.fileProblem, savePath));
    } else if (report.fileProblem) {
        m_unreadableFile = IniFile::finalTarget(path);
        // An empty m_unreadableFile means there is nothing to move, so a path without a resolved
        // target is kept as given.
        if (m_unreadableFile.isEmpty())
            m_unreadableFile = path;
        messages.prepend(QStringLiteral("Unable to read %1: %2. Nubo starts with the default settings, and keeps "
                                        "that file as %1.bak at the next save.")
                             .arg(path, *report.fileProblem));
    }
    return messages.join(u'\n');
}

QString SettingsFile::save(const QString& path, const SettingsModel& settings)
{
    QString notice;
    if (!m_unreadableFile.isEmpty()) {
        const QString target = IniFile::finalTarget(path);
        if (target == m_unreadableFile && (QFileInfo::exists(target) || QFileInfo(target).isSymLink())) {
            const QString backup = backupName(target);
            // A failed rename throws before the records are cleared, so the file stays in place
            // and the next save tries again.
            if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(backup).constData()) != 0)
                throw UserError(QStringLiteral("Unable to write to %1").arg(path));
            notice = QStringLiteral("%1 could not be read at start; it was kept as %2 before the settings were saved.")
                         .arg(path, backup);
        }
        m_unreadableFile.clear();
        // Unread values of a file that failed as a whole do not go into the new one.
        m_unread.clear();
    }
    WriteSettingsFile(path, settings, m_unread);
    return notice;
}
