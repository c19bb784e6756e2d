#include "platform/program_directory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

QString ProgramDirectory()
{
    // The kernel's link names the file actually executed, whatever link or relative
    // path the program was started through.
    QString directory;
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!executable.isEmpty())
        directory = QFileInfo(executable).absolutePath();
    else if (QCoreApplication::instance())
        directory = QCoreApplication::applicationDirPath();
    if (!directory.isEmpty() && !directory.endsWith(QLatin1Char('/')))
        directory += QLatin1Char('/');
    return directory;
}
