/*
 * Tries the exact name first and reads the directory only when that misses.
 */
#include "platform/find_file_ignoring_case.h"

#include <QDir>
#include <QFileInfo>

QString FindFileIgnoringCase(const QString& directory, const QString& name)
{
    const QString exact = directory + name;
    // A directory of that exact name is no match; the listing below holds only files too.
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return directory + entry;
    }
    return {};
}
