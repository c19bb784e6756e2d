/*
 * Asks a D-Bus daemon for one authentication reply over a plain Unix socket before the address is
 * handed to Qt. connectTo sends the request and readFrom collects the reply. ProbeBus drives the
 * two in a blocking loop with a deadline, while SystemBusLink drives them from a socket notifier
 * on the event loop. In both, the probe socket is closed before Qt opens a connection of its own.
 * SessionBusBypass edits the process environment, so it must be constructed before Qt first uses
 * the session bus and settled afterwards.
 */
#include "platform/system_bus.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// libdbus's own default when the variable is not set.
const QString DefaultSystemBusAddress = QStringLiteral("unix:path=/var/run/dbus/system_bus_socket");

// A full listen queue is rare and passes; it is worth another try after this long.
constexpr int ListenQueueRetryMs = 1000;

QByteArray unescapeAddressValue(const QString& value)
{
    return QByteArray::fromPercentEncoding(value.toUtf8());
}

// QueueFull is the one outcome that callers try again; NoBus is final.
enum class Connecting { Connected, NoBus, QueueFull };

// A non-blocking socket connected to the endpoint, or -1.
int connectTo(const UnixBusEndpoint& endpoint, Connecting& outcome)
{
    // The zeroed structure supplies the NUL that ends a file path and the NUL that starts an
    // abstract name.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = endpoint.abstract ? 1 : 0;
    // The >= keeps a byte for the path's terminator: with Linux's 108-byte sun_path, a path of 107
    // bytes fits and one of 108 is refused.
    if (endpoint.name.isEmpty() || offset + std::size_t(endpoint.name.size()) >= sizeof address.sun_path) {
        outcome = Connecting::NoBus;
        return -1;
    }
    std::memcpy(address.sun_path + offset, endpoint.name.constData(), std::size_t(endpoint.name.size()));
    // The length has to be exact, as every byte within it belongs to an abstract name. With
    // sun_path at offset 2, the path "/run/bus" gives 2 + 0 + 8 + 1 = 11 and the abstract name
    // "bus" gives 2 + 1 + 3 = 6.
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(endpoint.name.size())
                                  + (endpoint.abstract ? 0 : 1));

    // Non-blocking, so that a full listen queue fails connect() at once and recv() returns when
    // nothing has come. Close-on-exec keeps the socket out of launched programs.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        outcome = Connecting::NoBus;
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        // errno is read before close(), which may overwrite it.
        outcome = errno == EAGAIN || errno == EINPROGRESS ? Connecting::QueueFull : Connecting::NoBus;
        ::close(fd);
        return -1;
    }
    // The request is a few bytes into an empty socket buffer: it never has to wait.
    const QByteArray request = QByteArray("\0AUTH EXTERNAL ", 15) + QByteArray::number(::getuid()).toHex() + "\r\n";
    // MSG_NOSIGNAL turns a daemon that has already hung up into an error instead of a SIGPIPE that
    // would end the process. A partial send counts as a failure too.
    if (::send(fd, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL) != request.size()) {
        outcome = Connecting::NoBus;
        ::close(fd);
        return -1;
    }
    outcome = Connecting::Connected;
    return fd;
}

enum class Reading { Line, More, Closed };

// Reads what the daemon has sent; a whole line (OK or REJECTED) is its answer.
Reading readFrom(int fd, QByteArray& received)
{
    char buffer[256];
    // Reads until a line is complete or the socket runs dry. The caller keeps `received` between
    // calls, so a line that arrives in two pieces is still found.
    for (;;) {
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count > 0) {
            received.append(buffer, count);
            if (received.contains("\r\n"))
                return Reading::Line;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Reading::More;
        // End of stream (0) and every other error count as closed.
        return Reading::Closed;
    }
}

} // namespace

QString SystemBusAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return fromEnvironment.isEmpty() ? DefaultSystemBusAddress : fromEnvironment;
}

std::optional<UnixBusEndpoint> UnixEndpointOf(const QString& address)
{
    // "tcp:host=a;unix:path=/tmp/a%20b,guid=1" skips the first entry and yields the path "/tmp/a
    // b". A unix entry with neither key is passed over for the next one.
    for (const QString& entry : address.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.indexOf(u':');
        if (colon < 0 || entry.left(colon) != QLatin1String("unix"))
            continue;
        for (const QString& pair : entry.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) {
            const qsizetype equals = pair.indexOf(u'=');
            if (equals < 0)
                continue;
            const QString key = pair.left(equals);
            if (key == QLatin1String("path") || key == QLatin1String("abstract"))
                return UnixBusEndpoint{unescapeAddressValue(pair.mid(equals + 1)), key == QLatin1String("abstract")};
        }
    }
    return std::nullopt;
}

BusAnswer ProbeBus(const QString& address, int timeoutMs)
{
    const auto endpoint = UnixEndpointOf(address);
    if (!endpoint)
        return BusAnswer::Answered;

    // One deadline covers both the attempts to connect and the wait for the reply.
    const QDeadlineTimer deadline(timeoutMs);
    Connecting outcome = Connecting::NoBus;
    int fd = connectTo(*endpoint, outcome);
    // A queue still full at the deadline ends as NoAnswer: something listens but does not accept.
    while (fd < 0 && outcome == Connecting::QueueFull && !deadline.hasExpired()) {
        ::usleep(20000);
        fd = connectTo(*endpoint, outcome);
    }
    if (fd < 0)
        return outcome == Connecting::NoBus ? BusAnswer::NoBus : BusAnswer::NoAnswer;

    QByteArray received;
    BusAnswer answer = BusAnswer::NoAnswer;
    while (!deadline.hasExpired()) {
        pollfd waiting{fd, POLLIN, 0};
        // The remaining time is taken afresh each round, so interruptions and partial replies do
        // not lengthen the wait. The clamp keeps a negative value from poll(), which would wait
        // without limit.
        const int ready = ::poll(&waiting, 1, int(qMax<qint64>(deadline.remainingTime(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const Reading reading = readFrom(fd, received);
        if (reading == Reading::More)
            continue;
        // A REJECTED line is an answer as well: the probe asks whether the daemon responds, not
        // whether it lets the user in.
        answer = reading == Reading::Line ? BusAnswer::Answered : BusAnswer::NoBus;
        break;
    }
    ::close(fd);
    return answer;
}

QString SessionBusAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString runtimeDirectory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtimeDirectory.isEmpty() || !QFileInfo::exists(runtimeDirectory + QStringLiteral("/bus")))
        return {};
    return QStringLiteral("unix:path=") + runtimeDirectory + QStringLiteral("/bus");
}

SessionBusBypass::SessionBusBypass(int timeoutMs)
{
    const QString address = SessionBusAddress();
    // The probe comes last, so no socket is opened for an address that is empty or not a Unix one.
    // NoBus needs no bypass, since a connection to it fails without waiting.
    if (address.isEmpty() || !UnixEndpointOf(address) || ProbeBus(address, timeoutMs) != BusAnswer::NoAnswer)
        return;
    m_active = true;
    // This keeps the variable, not the address probed: it is empty when the address came from
    // XDG_RUNTIME_DIR, and settle() then unsets the variable.
    m_address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

void SessionBusBypass::settle()
{
    if (!m_active)
        return;
    // Has to run while the variable still reads "disabled:"; restored first, it would send Qt to
    // the silent daemon.
    QDBusConnection::sessionBus();
    if (m_address.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
}

OpenedBus OpenBus(const QString& address, int probeTimeoutMs)
{
    OpenedBus opened;
    opened.answer = ProbeBus(address, probeTimeoutMs);
    if (opened.answer != BusAnswer::Answered)
        return opened;
    static int counter = 0;
    // Qt returns the existing connection for a name already in use, so each call takes a new
    // number.
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("nubo-bus-%1").arg(++counter));
    if (bus.isConnected())
        opened.connection = bus;
    else
        opened.answer = BusAnswer::NoBus;
    return opened;
}

SystemBusLink::SystemBusLink(QString address, QObject* parent)
    : QObject(parent), m_address(std::move(address))
{
    static int counter = 0;
    m_connectionName = QStringLiteral("nubo-system-bus-%1").arg(++counter);
    m_retry.setSingleShot(true);
    m_retry.setInterval(ListenQueueRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &SystemBusLink::startProbe);
    // The state may already be Unavailable when the constructor returns, and no signal tells of
    // that. connected() comes only from the event loop, so there is time to attach to it.
    startProbe();
}

SystemBusLink::~SystemBusLink()
{
    closeProbe();
    // Qt keeps named connections in a table of its own; dropping m_connection alone would leave
    // this one open.
    if (m_connection)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

QDBusConnection SystemBusLink::connection() const
{
    return m_connection ? *m_connection : QDBusConnection(m_connectionName);
}

void SystemBusLink::startProbe()
{
    const auto endpoint = UnixEndpointOf(m_address);
    if (!endpoint) {
        // Nothing to probe on a non-Unix bus; it is opened when the event loop runs.
        QTimer::singleShot(0, this, &SystemBusLink::open);
        return;
    }
    Connecting outcome = Connecting::NoBus;
    m_probeSocket = connectTo(*endpoint, outcome);
    if (m_probeSocket < 0) {
        if (outcome == Connecting::QueueFull)
            m_retry.start();
        else
            m_state = State::Unavailable;
        return;
    }
    // No time limit from here on: the link stays Waiting until the daemon sends a line or hangs
    // up.
    m_answerNotifier = new QSocketNotifier(m_probeSocket, QSocketNotifier::Read, this);
    connect(m_answerNotifier, &QSocketNotifier::activated, this, &SystemBusLink::readAnswer);
}

void SystemBusLink::readAnswer()
{
    const Reading reading = readFrom(m_probeSocket, m_answer);
    if (reading == Reading::More)
        return;
    closeProbe();
    if (reading == Reading::Closed) {
        m_state = State::Unavailable;
        return;
    }
    open();
}

void SystemBusLink::closeProbe()
{
    // Called from the notifier's own signal: it goes when the event loop is back.
    if (m_answerNotifier) {
        // Disabled before the descriptor is closed, because the number can be reused by the
        // connection that open() makes next.
        m_answerNotifier->setEnabled(false);
        m_answerNotifier->deleteLater();
    }
    m_answerNotifier = nullptr;
    if (m_probeSocket >= 0)
        ::close(m_probeSocket);
    m_probeSocket = -1;
}

void SystemBusLink::open()
{
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!bus.isConnected()) {
        m_state = State::Unavailable;
        return;
    }
    // Connection and state are set before the signal, so that a slot can call connection()
    // straight away.
    m_connection = bus;
    m_state = State::Connected;
    emit connected();
}
