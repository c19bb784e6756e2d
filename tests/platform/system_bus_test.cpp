/*
 * Tests how bus addresses are found and parsed, and how a bus whose daemon hangs is told from one
 * that is not there. The fixture runs a private dbus-daemon that can be stopped and continued, so
 * a hang is made on purpose and measured against the time limits. SystemBusLink then connects by
 * itself once the daemon goes on, while SessionBusBypass decides in its constructor and puts the
 * environment back in settle(). Several tests change process-wide variables, which they save first
 * and give back at the end.
 */
#include "platform/system_bus.h"

#include "fakes/private_system_bus.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(BusAddress, FirstUnixEndpoint)
{
    struct Row {
        const char* address;
        std::optional<UnixBusEndpoint> expected;
    };
    // The first unix entry with a path or an abstract name wins, wherever that key stands in the
    // entry. Other transports are passed over, and escapes are decoded: "%20" is a blank and "%2c"
    // a comma. A unix entry without either key gives nothing.
    const Row rows[] = {
        {"unix:path=/run/dbus/system_bus_socket", UnixBusEndpoint{"/run/dbus/system_bus_socket", false}},
        {"unix:abstract=/tmp/dbus-XyZ,guid=0123abcd", UnixBusEndpoint{"/tmp/dbus-XyZ", true}},
        {"unix:guid=0123abcd,path=/tmp/bus", UnixBusEndpoint{"/tmp/bus", false}},
        {"tcp:host=localhost,port=1234;unix:path=/tmp/with%20blank%2c", UnixBusEndpoint{"/tmp/with blank,", false}},
        {"unix:path=/a;unix:path=/b", UnixBusEndpoint{"/a", false}},
        {"tcp:host=localhost,port=1234", std::nullopt},
        {"unix:tmpdir=/tmp", std::nullopt},
        {"", std::nullopt},
        {"garbage", std::nullopt},
    };
    for (const Row& row : rows) {
        const auto endpoint = UnixEndpointOf(QString::fromLatin1(row.address));
        EXPECT_EQ(endpoint.has_value(), row.expected.has_value()) << row.address;
        // The check above does not end the test when it fails, so both sides are tested before
        // they are dereferenced.
        if (endpoint && row.expected) {
            EXPECT_EQ(*endpoint, *row.expected) << row.address << " gives " << endpoint->name.constData();
        }
    }
}

TEST(BusAddress, SystemBusFromTheEnvironmentOrTheStandardSocket)
{
    const QByteArray saved = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/tmp/elsewhere");
    EXPECT_EQ(SystemBusAddress(), QStringLiteral("unix:path=/tmp/elsewhere"));
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    EXPECT_EQ(SystemBusAddress(), QStringLiteral("unix:path=/var/run/dbus/system_bus_socket"));
    // A variable that was unset at the start stays unset, so the standard socket goes on being
    // used.
    if (!saved.isEmpty())
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", saved);
}

class BusProbing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_bus.isConnected()) << "dbus-daemon did not start"; }

    PrivateSystemBus m_bus;
};

TEST_F(BusProbing, TellsARunningDaemonFromAMissingAndAStoppedOne)
{
    EXPECT_EQ(ProbeBus(m_bus.address(), 1000), BusAnswer::Answered);
    // No socket means no bus, and that is known without using up the 1000 ms.
    EXPECT_EQ(ProbeBus(QStringLiteral("unix:path=/nonexistent/bus"), 1000), BusAnswer::NoBus);

    // The listening socket of a stopped process still exists and the kernel still takes
    // connections for it. Only the lack of a reply within the limit shows the hang.
    m_bus.stopDaemon();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(ProbeBus(m_bus.address(), 500), BusAnswer::NoAnswer);
    // The 500 ms limit has to be used up, with 50 ms of slack for timers, and must not be much
    // exceeded.
    EXPECT_GE(timer.elapsed(), 450);
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_FALSE(OpenBus(m_bus.address(), 300).connection.has_value());
    // The daemon must run again before the last part, which shows that the failed attempts leave
    // the address usable.
    m_bus.continueDaemon();

    const OpenedBus opened = OpenBus(m_bus.address(), 1000);
    ASSERT_TRUE(opened.connection.has_value());
    EXPECT_TRUE(opened.connection->isConnected());
}

TEST_F(BusProbing, LinkConnectsWhenAStoppedDaemonGoesOn)
{
    m_bus.stopDaemon();
    QElapsedTimer timer;
    timer.start();
    // The link is made while the daemon is stopped and must return at once in the Waiting state.
    SystemBusLink link(m_bus.address());
    SignalCount connected(&link, &SystemBusLink::connected);
    EXPECT_EQ(link.state(), SystemBusLink::State::Waiting);
    EXPECT_FALSE(link.connection().isConnected());
    EXPECT_FALSE(WaitUntil([&] { return connected.count() > 0; }, 300));
    // The 300 ms spent waiting above are part of this time, so the constructor has well under a
    // second for itself.
    EXPECT_LT(timer.elapsed(), 1000);

    m_bus.continueDaemon();
    // The event loop inside WaitUntil lets the link finish; a count of exactly one rules out a
    // repeated signal at that moment.
    ASSERT_TRUE(WaitUntil([&] { return connected.count() == 1; }, 5000));
    EXPECT_EQ(link.state(), SystemBusLink::State::Connected);
    EXPECT_TRUE(link.connection().isConnected());
    // A base service name is given by the daemon in its answer to the greeting, so this shows a
    // registered connection and not just an open socket.
    EXPECT_FALSE(link.connection().baseService().isEmpty());
}

// The session bus is only given up on when its daemon is there and does not answer.
TEST_F(BusProbing, SessionBusBypassedOnlyWhenItsDaemonHangs)
{
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
    {
        // A daemon that answers leaves the environment untouched.
        SessionBusBypass running(250);
        EXPECT_FALSE(running.active());
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), m_bus.address().toUtf8());
    }
    m_bus.stopDaemon();
    SessionBusBypass stopped(250);
    // The daemon goes on before the checks, which shows that the decision made in the constructor
    // is kept.
    m_bus.continueDaemon();
    EXPECT_TRUE(stopped.active());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
    // Qt opens its session bus once per process and keeps the result. Settling has that happen
    // under the disabled address, so the real address can come back without Qt connecting to it.
    stopped.settle();
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), m_bus.address().toUtf8()) << "launched programs get the real bus";
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

TEST(SessionBusAddress, FromTheEnvironmentOrTheRuntimeDirectory)
{
    const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    EXPECT_EQ(SessionBusAddress(), QString()) << "no socket in the runtime directory";
    // A plain file is enough, so the address is given when something exists at that path, without
    // trying to connect.
    QFile socketStandIn(runtime.filePath(QStringLiteral("bus")));
    ASSERT_TRUE(socketStandIn.open(QIODevice::WriteOnly));
    EXPECT_EQ(SessionBusAddress(), QStringLiteral("unix:path=") + runtime.path() + QStringLiteral("/bus"));
    // The variable wins even though the runtime directory still has its bus file.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/session");
    EXPECT_EQ(SessionBusAddress(), QStringLiteral("unix:path=/tmp/session"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", savedAddress);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

TEST(SystemBusLinkWithoutDaemon, IsUnavailableAtOnce)
{
    SystemBusLink link(QStringLiteral("unix:path=/nonexistent/bus"));
    // The state is checked before any event loop runs: a missing socket is final, unlike the
    // stopped daemon, which leaves the link waiting.
    EXPECT_EQ(link.state(), SystemBusLink::State::Unavailable);
    EXPECT_FALSE(link.connection().isConnected());
}

} // namespace
