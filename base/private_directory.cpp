/*
 * Creates and checks folders that only the current user may open. OwnPrivateFolder first makes the
 * folder, then checks its type and owner, and only then tightens its mode.
 */
#include "base/private_directory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isOwnDirectory(const QByteArray& path, struct stat& info)
{
    // lstat does not follow a symbolic link, so a link to a directory fails S_ISDIR.
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

} // namespace

bool MakePrivateDirectory(const QString& path)
{
    const QString directory = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(directory).isDir())
        return true;
    const QString parent = QFileInfo(directory).path();
    // The root is its own parent, which ends the recursion.
    if (parent == directory || !MakePrivateDirectory(parent))
        return false;
    // EEXIST is success if another process made the directory meanwhile.
    return ::mkdir(QFile::encodeName(directory).constData(), 0700) == 0
           || (errno == EEXIST && QFileInfo(directory).isDir());
}

bool IsPrivateDirectory(const QString& path)
{
    struct stat info {};
    // The mask 077 covers group and others: 0750 fails, 0700 passes.
    return isOwnDirectory(QFile::encodeName(path), info) && (info.st_mode & 077) == 0;
}

QString OwnPrivateFolder(const QString& path)
{
    const QString folder = QDir::cleanPath(path);
    const QByteArray name = QFile::encodeName(folder);
    struct stat info {};
    if (!MakePrivateDirectory(folder) || !isOwnDirectory(name, info))
        return {};
    // One made more open (by hand, by an older umask) is closed again.
    if ((info.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return {};
    return folder;
}
