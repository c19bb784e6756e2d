/*
 * Creates the hidden files that stand in for a target while it is written, and clears away
 * abandoned ones. Both functions rely on the same name form, so the pattern in
 * RemoveStaleTemporaries must change together with the name built in CreateTemporaryBeside.
 */
#include "config/temporary_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString temporaryPrefix(const QFileInfo& target)
{
    return QStringLiteral("%1/.%2.").arg(target.absolutePath(), target.fileName());
}

}  // namespace

int CreateTemporaryBeside(const QString& target, mode_t mode, QByteArray& name)
{
    const QString prefix = temporaryPrefix(QFileInfo(target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The random part is padded to 8 digits, 255 giving 000000ff, because the cleanup pattern
        // matches exactly 8.
        name = QFile::encodeName(prefix + QStringLiteral("%1.%2").arg(::getpid()).arg(
                                              QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a name already taken is worth another try; other errors, such as a missing
        // directory, return at once with their errno.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void RemoveStaleTemporaries(const QString& target)
{
    const QFileInfo info(target);
    const QRegularExpression leftover(u'^' + QRegularExpression::escape(u'.' + info.fileName() + u'.')
                                      + QStringLiteral(R"((\d+)\.[0-9a-f]{8}$)"));
    const QDir dir = info.absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = leftover.match(name);
        if (!match.hasMatch())
            continue;
        const pid_t pid = pid_t(match.captured(1).toLongLong());
        // Signal 0 sends nothing and only asks whether the process exists. EPERM means it runs
        // under another user, so ESRCH alone allows the removal. This process's own files are
        // kept, as one may be in use.
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
}
