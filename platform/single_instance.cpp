#include "platform/single_instance.h"

#include "base/private_directory.h"
#include "platform/abstract_socket_channel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int AnswerTimeoutMs = 1000;
constexpr int NameReadIntervalMs = 10;
constexpr int LockAttempts = 5;

bool isOwnDirectory(const QString& path, struct stat& info)
{
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid();
}

// This user's, and no permission at all for anyone else.
bool isPrivateDirectory(const QString& path)
{
    struct stat info {};
    return isOwnDirectory(path, info) && (info.st_mode & 077) == 0;
}

// Named after the folder, so that one folder reached by two paths (a link) is one lock.
QString lockFileFor(const QString& folder, const QString& lockDirectory)
{
    const QString canonical = QDir(folder).canonicalPath();
    const QString name = canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(name), QCryptographicHash::Sha256).toHex();
    return lockDirectory + QStringLiteral("/nubo-") + QString::fromLatin1(digest.left(32)) + QStringLiteral(".lock");
}

// Abstract socket names are listed to every user (/proc/net/unix), but one drawn anew at
// each start cannot be taken before it is listened on.
QByteArray randomChannelName()
{
    std::array<quint32, 4> words {};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return "nubo-" + QByteArray(reinterpret_cast<const char*>(words.data()), sizeof words).toHex();
}

// The open file is the one `path` names.
bool isNamed(int file, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(file, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

// The name the running program wrote into its lock file, once the whole line is there.
QByteArray readChannelName(const QString& lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.read(128);
    return line.endsWith('\n') ? line.chopped(1) : QByteArray();
}

} // namespace

QString PrivateLockDirectory(const QProcessEnvironment& environment)
{
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (QDir::isAbsolutePath(runtime) && isPrivateDirectory(runtime))
        return QDir::cleanPath(runtime);
    QString cacheHome = environment.value(QStringLiteral("XDG_CACHE_HOME"));
    if (!QDir::isAbsolutePath(cacheHome))
        cacheHome = environment.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.cache");
    const QString directory = QDir::cleanPath(cacheHome + QStringLiteral("/nubo"));
    struct stat info {};
    if (!MakePrivateDirectory(directory) || !isOwnDirectory(directory, info))
        return {};
    // The folder is Nubo's own; one made more open (by hand, by an older umask) is closed again.
    if ((info.st_mode & 077) != 0 && ::chmod(QFile::encodeName(directory).constData(), 0700) != 0)
        return {};
    return directory;
}

SingleInstance::SingleInstance(const QString& folder, const QString& lockDirectory)
{
    if (lockDirectory.isEmpty())
        return;
    m_lockPath = lockFileFor(folder, lockDirectory);
    const QByteArray path = QFile::encodeName(m_lockPath);
    // A program that ends removes its lock file while it still holds it; one opened just
    // before that is no lock any more, and the file of that name now is.
    for (int attempt = 0; attempt < LockAttempts && m_lock < 0; ++attempt) {
        // Close-on-exec: a program started from the menu must not hold the lock after we end.
        const int lock = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock < 0)
            return;
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            m_first = errno != EWOULDBLOCK;
            ::close(lock);
            return;
        }
        if (isNamed(lock, path))
            m_lock = lock;
        else
            ::close(lock);
    }
    if (m_lock < 0)
        return;
    // A program that crashed left its file with the name it listened on, which is free
    // again for anyone to take.
    (void)::ftruncate(m_lock, 0);
    acceptRequests();
}

SingleInstance::~SingleInstance()
{
    if (m_lock < 0)
        return;
    ::unlink(QFile::encodeName(m_lockPath).constData());
    ::close(m_lock);
}

void SingleInstance::acceptRequests()
{
    auto* listener = new AbstractSocketListener(this);
    connect(listener, &AbstractSocketListener::requested, this, &SingleInstance::showRequested);
    // Without the channel the lock still keeps a second program out; it just cannot
    // bring this one's window up.
    const QByteArray name = randomChannelName();
    if (!listener->listen(name))
        return;
    const QByteArray line = name + '\n';
    (void)::pwrite(m_lock, line.constData(), size_t(line.size()), 0);
}

bool SingleInstance::askRunningToShow()
{
    if (m_lockPath.isEmpty())
        return false;
    // The running program writes the name just after it takes the lock; a start that
    // comes in between waits for it.
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    for (;;) {
        const QByteArray name = readChannelName(m_lockPath);
        if (!name.isEmpty())
            return AskAbstractSocketListener(name, AnswerTimeoutMs);
        if (deadline.hasExpired())
            return false;
        QThread::msleep(NameReadIntervalMs);
    }
}
