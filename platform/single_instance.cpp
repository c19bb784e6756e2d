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
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int AnswerTimeoutMs = 1000;
constexpr int NameReadIntervalMs = 10;
constexpr int LockAttempts = 5;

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

UserLockPlaces UserLockPlacesOfThisUser()
{
    const uid_t user = ::geteuid();
    UserLockPlaces places;
    places.runtimeDirectory = QStringLiteral("/run/user/%1").arg(user);
    places.temporaryFolder = QStringLiteral("/tmp/nubo-%1").arg(user);
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == '/')
        places.homeDirectory = QFile::decodeName(found->pw_dir);
    return places;
}

QStringList PrivateLockDirectories(const UserLockPlaces& places)
{
    QStringList directories;
    if (QDir::isAbsolutePath(places.runtimeDirectory) && IsPrivateDirectory(places.runtimeDirectory))
        directories << QDir::cleanPath(places.runtimeDirectory);
    QString own;
    if (QDir::isAbsolutePath(places.homeDirectory))
        own = OwnPrivateFolder(places.homeDirectory + QStringLiteral("/.cache/nubo"));
    if (own.isEmpty() && QDir::isAbsolutePath(places.temporaryFolder))
        own = OwnPrivateFolder(places.temporaryFolder);
    if (!own.isEmpty())
        directories << own;
    return directories;
}

SingleInstance::SingleInstance(const QString& folder, const QStringList& lockDirectories)
{
    for (const QString& directory : lockDirectories) {
        const QString path = lockFileFor(folder, directory);
        const Tried tried = tryLock(path);
        if (tried == Tried::HeldByAnother) {
            m_first = false;
            m_runningLockPath = path;
            release();
            return;
        }
    }
    if (m_locks.empty())
        return;
    // A program that crashed left its files with the name it listened on, which is free
    // again for anyone to take.
    for (const Lock& lock : m_locks)
        (void)::ftruncate(lock.file, 0);
    acceptRequests();
}

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Tried SingleInstance::tryLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // A program that ends removes its lock file while it still holds it; one opened just
    // before that is no lock any more, and the file of that name now is.
    for (int attempt = 0; attempt < LockAttempts; ++attempt) {
        // Close-on-exec: a program started from the menu must not hold the lock after we end.
        const int lock = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock < 0)
            return Tried::CannotTell;
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(lock);
            return held ? Tried::HeldByAnother : Tried::CannotTell;
        }
        if (isNamed(lock, name)) {
            m_locks.push_back({path, lock});
            return Tried::Taken;
        }
        ::close(lock);
    }
    return Tried::CannotTell;
}

void SingleInstance::release()
{
    for (const Lock& lock : m_locks) {
        ::unlink(QFile::encodeName(lock.path).constData());
        ::close(lock.file);
    }
    m_locks.clear();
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
    for (const Lock& lock : m_locks)
        (void)::pwrite(lock.file, line.constData(), size_t(line.size()), 0);
}

bool SingleInstance::askRunningToShow()
{
    if (m_runningLockPath.isEmpty())
        return false;
    // The running program writes the name just after it takes the locks; a start that
    // comes in between waits for it.
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    for (;;) {
        const QByteArray name = readChannelName(m_runningLockPath);
        if (!name.isEmpty())
            return AskAbstractSocketListener(name, AnswerTimeoutMs);
        if (deadline.hasExpired())
            return false;
        QThread::msleep(NameReadIntervalMs);
    }
}
