#include "base/private_directory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

bool MakePrivateDirectory(const QString& path)
{
    const QString directory = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(directory).isDir())
        return true;
    const QString parent = QFileInfo(directory).path();
    if (parent == directory || !MakePrivateDirectory(parent))
        return false;
    return ::mkdir(QFile::encodeName(directory).constData(), 0700) == 0
           || (errno == EEXIST && QFileInfo(directory).isDir());
}
