/*
 * Carries a yes-or-no request between two processes of one user. listen() binds a non-blocking
 * socket and attaches a notifier; the event loop then runs acceptPending(), which checks the
 * peer's uid, sends one line, closes the connection and emits requested() for an allowed peer.
 * AskAbstractSocketListener() is the blocking other end: it connects, checks the listener's uid in
 * turn and reads up to the newline. Both ends build the address with abstractAddress(), because an
 * abstract name matches only when its bytes and length agree.
 */
#include "platform/abstract_socket_channel.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int Backlog = 8;
constexpr char Accepted[] = "ok\n";
constexpr char Refused[] = "no\n";

struct AbstractAddress {
    sockaddr_un address {};
    socklen_t length = 0;
};

// The leading zero byte puts the name in the abstract namespace; its length is the
// address length, with no terminator and no padding.
std::optional<AbstractAddress> abstractAddress(const QByteArray& name)
{
    AbstractAddress result;
    // The leading zero takes one byte of sun_path, so with Linux's 108 bytes a name may have at
    // most 107.
    if (name.isEmpty() || std::size_t(name.size()) + 1 > sizeof result.address.sun_path)
        return std::nullopt;
    result.address.sun_family = AF_UNIX;
    std::memcpy(result.address.sun_path + 1, name.constData(), std::size_t(name.size()));
    // On Linux a four-byte name gives 2 + 1 + 4 = 7. Passing the full structure size would make
    // the trailing zeros part of the name.
    result.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    return result;
}

bool peerIsThisUser(int connection)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    // The kernel fills in these credentials, not the peer. A failed query counts as another user.
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

timeval timevalOf(qint64 ms)
{
    // 2500 ms becomes 2 s and 500000 µs; the remainder keeps the microseconds below one million.
    return timeval {static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
}

} // namespace

AbstractSocketListener::AbstractSocketListener(QObject* parent)
    : QObject(parent)
{
}

AbstractSocketListener::~AbstractSocketListener()
{
    // Deleted by hand although it is a child: QObject would delete it only after this body, when
    // the descriptor it watches is already closed.
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
}

bool AbstractSocketListener::listen(const QByteArray& name)
{
    const auto address = abstractAddress(name);
    if (!address || m_socket >= 0)
        return false;
    // Non-blocking lets the accept loop end with EAGAIN instead of stalling the event loop.
    // Close-on-exec keeps a started program from inheriting the socket and holding the name after
    // this process ends.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address->address), address->length) != 0
        || ::listen(socket, Backlog) != 0) {
        ::close(socket);
        return false;
    }
    // Stored only after both calls succeeded, so a failed attempt leaves the object ready for
    // another listen().
    m_socket = socket;
    m_notifier = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &AbstractSocketListener::acceptPending);
    return true;
}

void AbstractSocketListener::acceptPending()
{
    // One activation can stand for several queued connections, so the queue is emptied here.
    for (;;) {
        const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;  // EAGAIN: none left
        }
        const bool allowed = peerIsThisUser(connection);
        // A few bytes into a fresh socket's empty buffer: the send does not block or fall short.
        const char* answer = allowed ? Accepted : Refused;
        ::send(connection, answer, std::strlen(answer), MSG_NOSIGNAL);
        ::close(connection);
        // Emitted after the close, so a slow slot does not keep the asker waiting.
        if (allowed)
            emit requested();
    }
}

bool AskAbstractSocketListener(const QByteArray& name, int timeoutMs)
{
    const auto address = abstractAddress(name);
    if (!address)
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // Started before the connect, so time spent there counts: of 1000 ms, a connect taking 300
    // leaves 700 for the answer.
    const QDeadlineTimer deadline(timeoutMs);
    // A listener whose queue is full keeps the connect waiting; the send timeout bounds it.
    const timeval connectTimeout = timevalOf(timeoutMs);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &connectTimeout, sizeof connectTimeout);
    // Anyone may listen on a name first: only a listener of this user is talked to.
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address->address), address->length) == 0
                           && peerIsThisUser(socket);
    QByteArray answer;
    // A stream may deliver the line in pieces. Without a connection the loop is skipped and the
    // empty answer yields false.
    while (connected && !answer.endsWith('\n')) {
        pollfd readable {socket, POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[16];
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        answer.append(buffer, got);
    }
    ::close(socket);
    return answer == Accepted;
}
