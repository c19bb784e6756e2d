#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int AnswerTimeoutMs = 1000;

// A name in the abstract socket namespace: no file to create in the folder or in /tmp,
// and gone with the process that listens on it.
QString channelNameFor(const QString& canonicalDirectory)
{
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(canonicalDirectory), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("nubo-") + QString::fromLatin1(digest.left(32));
}

bool sameUser(qintptr socket)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    return ::getsockopt(int(socket), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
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
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            const bool allowed = sameUser(client->socketDescriptor());
            client->write(allowed ? "ok\n" : "no\n");
            client->flush();
            client->disconnectFromServer();
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            if (allowed)
                emit showRequested();
        }
    });
    // Without the channel the lock still keeps a second program out; it just cannot
    // bring this one's window up.
    m_server->listen(m_channelName);
}

bool SingleInstance::askRunningToShow()
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(m_channelName);
    if (!socket.waitForConnected(AnswerTimeoutMs))
        return false;
    if (!socket.waitForReadyRead(AnswerTimeoutMs))
        return false;
    return socket.readLine().trimmed() == "ok";
}
