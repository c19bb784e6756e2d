#include "platform/single_instance.h"

#include "platform/abstract_socket_channel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int AnswerTimeoutMs = 1000;

// A name in the abstract socket namespace: no file to create in the folder or in /tmp,
// and gone with the process that listens on it.
QByteArray channelNameFor(const QString& canonicalDirectory)
{
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(canonicalDirectory), QCryptographicHash::Sha256).toHex();
    return "nubo-" + digest.left(32);
}

} // namespace

SingleInstance::SingleInstance(const QString& folder)
{
    QDir().mkpath(folder);
    const QString canonical = QDir(folder).canonicalPath();
    m_channelName = channelNameFor(canonical.isEmpty() ? folder : canonical);
    // Close-on-exec: a program started from the menu must not hold the lock after we end.
    m_lock = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0)
        return;
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        m_first = errno != EWOULDBLOCK;
        ::close(m_lock);
        m_lock = -1;
        return;
    }
    acceptRequests();
}

SingleInstance::~SingleInstance()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

void SingleInstance::acceptRequests()
{
    auto* listener = new AbstractSocketListener(this);
    connect(listener, &AbstractSocketListener::requested, this, &SingleInstance::showRequested);
    // Without the channel the lock still keeps a second program out; it just cannot
    // bring this one's window up.
    listener->listen(m_channelName);
}

bool SingleInstance::askRunningToShow()
{
    return AskAbstractSocketListener(m_channelName, AnswerTimeoutMs);
}
