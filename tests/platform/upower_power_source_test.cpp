#include "platform/upower_power_source.h"

#include "fakes/power_status_print.h"
#include "fakes/private_system_bus.h"

#include <QDBusVariant>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

const QString UPower = QStringLiteral("org.freedesktop.UPower");
const QString ManagerPath = QStringLiteral("/org/freedesktop/UPower");
const QString DisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

struct DisplayDevice {
    bool onBattery;
    double percentage;
    qint64 timeToEmpty;
    bool isPresent;
};

// One UPower mock for the whole suite; every test sets the state it needs.
class UPowerSource : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!PrivateSystemBus::dbusmockAvailable())
            return;
        s_bus = new PrivateSystemBus;
        s_mockUp = s_bus->isConnected() && s_bus->startMock(QStringLiteral("upower"), UPower);
    }

    static void TearDownTestSuite()
    {
        delete s_bus;
        s_bus = nullptr;
    }

    void SetUp() override
    {
        if (!PrivateSystemBus::dbusmockAvailable())
            GTEST_SKIP() << "python3-dbusmock is not installed";
        ASSERT_TRUE(s_mockUp) << "the UPower mock did not start";
    }

    static void setDevice(const DisplayDevice& d)
    {
        // Type 2 = battery, State 2 = discharging.
        const QDBusMessage setup = s_bus->call(
            UPower, ManagerPath, MockInterface, QStringLiteral("SetupDisplayDevice"),
            {2u, 2u, d.percentage, 21.0, 50.0, 7.5, d.timeToEmpty, qint64(0), d.isPresent,
             QStringLiteral("battery-good-symbolic"), 1u});
        ASSERT_EQ(setup.type(), QDBusMessage::ReplyMessage) << qPrintable(setup.errorMessage());
        setOnBattery(d.onBattery);
    }

    static void setOnBattery(bool onBattery)
    {
        const QDBusMessage set = s_bus->call(
            UPower, ManagerPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            {UPower, QStringLiteral("OnBattery"), QVariant::fromValue(QDBusVariant(onBattery))});
        ASSERT_EQ(set.type(), QDBusMessage::ReplyMessage) << qPrintable(set.errorMessage());
    }

    static void updateDevice(const QVariantMap& properties)
    {
        const QDBusMessage update = s_bus->call(UPower, DisplayDevicePath, MockInterface,
                                                QStringLiteral("UpdateProperties"),
                                                {QStringLiteral("org.freedesktop.UPower.Device"), properties});
        ASSERT_EQ(update.type(), QDBusMessage::ReplyMessage) << qPrintable(update.errorMessage());
    }

    static inline PrivateSystemBus* s_bus = nullptr;
    static inline bool s_mockUp = false;
};

TEST_F(UPowerSource, MapsTheDisplayDevice)
{
    struct Row {
        DisplayDevice device;
        PowerStatus expected;
    };
    const Row rows[] = {
        {{true, 55.0, 0, true}, {0, 55, -1}},       // time unknown while discharging
        {{true, 42.4, 5400, true}, {0, 42, 5400}},
        {{true, 99.6, 60, true}, {0, 100, 60}},     // rounded, not cut
        {{false, 80.0, 3000, true}, {1, 80, -1}},   // no time left on mains
        {{false, 0.0, 0, false}, {1, 255, -1}},     // no battery
        {{true, 0.0, 0, false}, {0, 255, -1}},
    };
    UPowerPowerSource source(s_bus->connection());
    for (const Row& row : rows) {
        setDevice(row.device);
        EXPECT_EQ(source.read(), row.expected)
            << "OnBattery " << row.device.onBattery << ", Percentage " << row.device.percentage
            << ", TimeToEmpty " << row.device.timeToEmpty << ", IsPresent " << row.device.isPresent;
    }
}

TEST_F(UPowerSource, DeviceChangeIsANotice)
{
    setDevice({true, 55.0, 0, true});
    UPowerPowerSource source(s_bus->connection());
    ASSERT_EQ(source.read().percent, 55);

    updateDevice({{QStringLiteral("Percentage"), 54.0}, {QStringLiteral("TimeToEmpty"), qint64(3600)}});
    ASSERT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 3000));
    EXPECT_EQ(source.read(), (PowerStatus{0, 54, 3600}));
}

TEST_F(UPowerSource, MainsChangeIsANotice)
{
    setDevice({true, 70.0, 1800, true});
    UPowerPowerSource source(s_bus->connection());

    setOnBattery(false);
    ASSERT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 3000));
    EXPECT_EQ(source.read(), (PowerStatus{1, 70, -1}));
}

TEST_F(UPowerSource, AvailableOnlyWhileUPowerOwnsItsName)
{
    EXPECT_TRUE(UPowerPowerSource::available(s_bus->connection()));

    PrivateSystemBus empty;
    ASSERT_TRUE(empty.isConnected());
    EXPECT_FALSE(UPowerPowerSource::available(empty.connection()));
    EXPECT_FALSE(UPowerPowerSource::available(QDBusConnection(QStringLiteral("never-connected"))));
}

TEST(UPowerSourceWithoutDaemon, ReadsAsTheFailedQueryAtOnce)
{
    PrivateSystemBus empty;
    ASSERT_TRUE(empty.isConnected());
    UPowerPowerSource onEmptyBus(empty.connection());
    UPowerPowerSource withoutBus(QDBusConnection(QStringLiteral("never-connected")));

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(onEmptyBus.read(), PowerStatus{});
    EXPECT_EQ(withoutBus.read(), PowerStatus{});
    EXPECT_LT(timer.elapsed(), 1000) << "a missing daemon must not hold up the caller";
}

} // namespace
