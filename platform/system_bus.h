#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class QSocketNotifier;

// The system bus (and the session bus), reached without ever waiting on a daemon that does
// not answer.
//
// Opening a QDBusConnection waits for the daemon's authentication and Hello replies with
// no bound of its own, and it waits in the one thread that serves every D-Bus connection
// of the process: a stopped or hung daemon would hold up the caller and the session bus
// with it. So before handing an address to Qt, the program makes one authentication
// exchange of its own on a plain socket, which a stopped daemon leaves unanswered. Only
// a daemon that just answered is connected to; one that stops in the microseconds
// between the two can still hold up the connection, but no longer than libdbus's own
// 25 s reply timeout.

// $DBUS_SYSTEM_BUS_ADDRESS, or the standard socket when it is not set.
QString SystemBusAddress();

// A Unix-socket endpoint of a D-Bus address: a file path or a name in the abstract namespace.
struct UnixBusEndpoint {
    QByteArray name;
    bool abstract = false;

    bool operator==(const UnixBusEndpoint&) const = default;
};

// The first "unix:path=" or "unix:abstract=" entry of a D-Bus address list, with its
// escapes undone. Nothing when the list has none (a TCP bus, say).
std::optional<UnixBusEndpoint> UnixEndpointOf(const QString& address);

enum class BusAnswer {
    Answered,  // the daemon replied to the authentication request
    NoBus,     // nothing listens at the address, or the daemon closed the connection
    NoAnswer,  // the daemon took the connection and did not reply in time (stopped or hung)
};

// One authentication exchange with the daemon at address, waiting at most timeoutMs.
// An address without a Unix endpoint cannot be probed and counts as answered.
BusAnswer ProbeBus(const QString& address, int timeoutMs);

// $DBUS_SESSION_BUS_ADDRESS, or the user's standard socket $XDG_RUNTIME_DIR/bus where it
// exists; empty when neither is there.
QString SessionBusAddress();

// Qt's own users of the session bus (the tray icon, the platform theme, the accessibility
// bridge) connect to it on the GUI thread and wait for its daemon without bound. When the
// daemon does not answer a probe within timeoutMs, the process goes on without its session
// bus: the address reads "disabled:" while the application object is made, and settle()
// then fixes the failed connection in Qt's cache and gives launched programs the real
// address back.
class SessionBusBypass {
public:
    explicit SessionBusBypass(int timeoutMs);

    // Whether the session bus did not answer and is bypassed.
    bool active() const { return m_active; }
    // Call once, after the application object exists.
    void settle();

private:
    bool m_active = false;
    QByteArray m_address;
};

// The bus at address, opened only after the daemon answered a probe within probeTimeoutMs.
struct OpenedBus {
    std::optional<QDBusConnection> connection;  // set when the bus was opened
    BusAnswer answer = BusAnswer::NoBus;
};
OpenedBus OpenBus(const QString& address, int probeTimeoutMs);

// The system bus for the program's window: the probe runs on the event loop, so the
// window shows whatever the daemon does; connected() comes once the daemon has
// answered, however late. A daemon that is not there at all leaves the link unavailable.
class SystemBusLink final : public QObject {
    Q_OBJECT
public:
    enum class State { Waiting, Connected, Unavailable };

    explicit SystemBusLink(QString address = SystemBusAddress(), QObject* parent = nullptr);
    ~SystemBusLink() override;

    State state() const { return m_state; }
    // The open bus; a disconnected one unless the state is Connected.
    QDBusConnection connection() const;

signals:
    void connected();

private:
    void startProbe();
    void readAnswer();
    void closeProbe();
    void open();

    QString m_address;
    QString m_connectionName;
    State m_state = State::Waiting;
    int m_probeSocket = -1;
    QByteArray m_answer;
    QSocketNotifier* m_answerNotifier = nullptr;
    QTimer m_retry;  // after a full listen queue, the only case in which a probe is tried again
    std::optional<QDBusConnection> m_connection;
};
