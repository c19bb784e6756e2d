#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

// A private D-Bus daemon that stands in for the system bus, with python-dbusmock
// templates (upower, logind) on it. Every process it starts is ended by its own
// handle when the object goes, so a failed test leaves nothing running.
class PrivateSystemBus {
public:
    PrivateSystemBus()
    {
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                               QStringLiteral("--print-address=1"),
                               QStringLiteral("--address=unix:path=") + m_dir.filePath(QStringLiteral("bus.sock"))});
        m_daemon.start();
        if (!m_daemon.waitForStarted(5000))
            return;
        QDeadlineTimer deadline(5000);
        while (!m_daemon.canReadLine() && !deadline.hasExpired())
            m_daemon.waitForReadyRead(100);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (m_address.isEmpty())
            return;
        static int counter = 0;
        m_connectionName = QStringLiteral("nubo-test-system-bus-%1").arg(++counter);
        m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, m_connectionName));
    }

    ~PrivateSystemBus()
    {
        continueDaemon();
        m_connection.reset();
        if (!m_connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(m_connectionName);
        for (auto& mock : m_mocks)
            stop(*mock);
        stop(m_daemon);
    }

    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    static bool dbusmockAvailable()
    {
        return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) == 0;
    }

    bool isConnected() const { return m_connection && m_connection->isConnected(); }
    bool isRunning() const { return m_daemon.state() == QProcess::Running; }

    // Freezes the bus daemon as a hung daemon would be: connections are accepted and
    // nothing is answered. continueDaemon() lets it go on.
    void stopDaemon() { signalDaemon(SIGSTOP); }
    void continueDaemon() { signalDaemon(SIGCONT); }
    QString address() const { return m_address; }
    QDBusConnection connection() const { return *m_connection; }

    // Starts `python3 -m dbusmock --system --template NAME` and waits until it owns
    // busName on the bus. parametersJson goes to -p. Returns false if it never appeared.
    bool startMock(const QString& templateName, const QString& busName, const QString& parametersJson = {})
    {
        auto mock = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        mock->setProcessEnvironment(env);
        mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The mock logs every call and signal; unread, the pipe would fill and stall it.
        mock->setStandardOutputFile(QProcess::nullDevice());
        QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                              QStringLiteral("--template"), templateName};
        if (!parametersJson.isEmpty())
            arguments << QStringLiteral("-p") << parametersJson;
        mock->start(QStringLiteral("/usr/bin/python3"), arguments);
        m_mocks.push_back(std::move(mock));
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (hasOwner(busName))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    // Ends the mock started last, as if the service had exited.
    void stopLastMock()
    {
        if (!m_mocks.empty()) {
            stop(*m_mocks.back());
            m_mocks.pop_back();
        }
    }

    // Freezes the mock started last, as a service stuck in a call would be; thawLastMock()
    // lets it go on.
    void freezeLastMock() { signalLastMock(SIGSTOP); }
    void thawLastMock() { signalLastMock(SIGCONT); }

    bool hasOwner(const QString& busName) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        call << busName;
        const QDBusMessage reply = m_connection->call(call, QDBus::Block, 2000);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

    // A blocking call; returns the reply (or the error) for the test to check.
    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {}, int timeoutMs = 5000) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return m_connection->call(message, QDBus::Block, timeoutMs);
    }

private:
    void signalDaemon(int signal)
    {
        if (m_daemon.state() == QProcess::Running)
            ::kill(pid_t(m_daemon.processId()), signal);
    }

    void signalLastMock(int signal)
    {
        if (!m_mocks.empty() && m_mocks.back()->state() == QProcess::Running)
            ::kill(pid_t(m_mocks.back()->processId()), signal);
    }

    static void stop(QProcess& process)
    {
        ::kill(pid_t(process.processId()), SIGCONT);
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
    std::unique_ptr<QDBusConnection> m_connection;
    std::vector<std::unique_ptr<QProcess>> m_mocks;
};

// Runs the event loop until `signal` of `sender` fires or timeoutMs pass; returns whether it fired.
template <typename Sender, typename Signal>
bool WaitForSignal(Sender* sender, Signal signal, int timeoutMs)
{
    QEventLoop loop;
    bool fired = false;
    const auto connection = QObject::connect(sender, signal, &loop, [&] {
        fired = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return fired;
}

// Runs the event loop until `condition` holds or timeoutMs pass; returns whether it held.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Counts the emissions of one signal while it lives.
class SignalCount {
public:
    template <typename Sender, typename Signal>
    SignalCount(Sender* sender, Signal signal)
        : m_connection(QObject::connect(sender, signal, [this] { ++m_count; }))
    {
    }
    ~SignalCount() { QObject::disconnect(m_connection); }
    SignalCount(const SignalCount&) = delete;
    SignalCount& operator=(const SignalCount&) = delete;

    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};
