#include "platform/upower_power_source.h"

#include "fakes/power_status_print.h"
#include "fakes/private_system_bus.h"

#include <QDBusVariant>
#include <QElapsedTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QString UPower = QStringLiteral("org.freedesktop.UPower");
const QString ManagerPath = QStringLiteral("/org/freedesktop/UPower");
const QString DisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString DeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

TEST(UPowerMapping, OutOfRangeValuesCannotTell)
{
    struct Row {
        UPowerValues values;
        PowerStatus expected;
    };
    const Row rows[] = {
        {{true, true, 55.0, 5400}, {0, 55, 5400}},
        {{true, true, 99.6, 60}, {0, 100, 60}},                         // rounded, not cut
        {{true, true, 0.0, 0}, {0, 0, -1}},
        {{true, true, 100.0, 0}, {0, 100, -1}},
        {{true, true, 255.0, 0}, {0, 255, -1}},                         // UPower's "no idea"
        {{true, true, 100.5, 0}, {0, 255, -1}},
        {{true, true, -1.0, 0}, {0, 255, -1}},
        {{true, true, NAN, 0}, {0, 255, -1}},
        {{true, true, 50.0, 1'000'000'000'000}, {0, 50, LongestSecondsLeft}},
        {{true, true, 50.0, LongestSecondsLeft + 1}, {0, 50, LongestSecondsLeft}},
        {{true, true, 50.0, LongestSecondsLeft}, {0, 50, LongestSecondsLeft}},
        {{true, true, 50.0, -5}, {0, 50, -1}},
        {{false, true, 50.0, 1'000'000'000'000}, {1, 50, -1}},          // no time left on mains
        {{false, false, 255.0, 0}, {1, 255, -1}},                       // no battery
    };
    for (const Row& row : rows)
        EXPECT_EQ(MapUPowerValues(row.values), row.expected)
            << "OnBattery " << row.values.onBattery << ", IsPresent " << row.values.isPresent << ", Percentage "
            << row.values.percentage << ", TimeToEmpty " << row.values.timeToEmpty;
}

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
        const QDBusMessage set = s_bus->call(UPower, ManagerPath, PropertiesInterface, QStringLiteral("Set"),
                                             {UPower, QStringLiteral("OnBattery"),
                                              QVariant::fromValue(QDBusVariant(onBattery))});
        ASSERT_EQ(set.type(), QDBusMessage::ReplyMessage) << qPrintable(set.errorMessage());
    }

    static void updateDevice(const QVariantMap& properties)
    {
        const QDBusMessage update = s_bus->call(UPower, DisplayDevicePath, MockInterface,
                                                QStringLiteral("UpdateProperties"), {DeviceInterface, properties});
        ASSERT_EQ(update.type(), QDBusMessage::ReplyMessage) << qPrintable(update.errorMessage());
    }

    static inline PrivateSystemBus* s_bus = nullptr;
    static inline bool s_mockUp = false;
};

TEST_F(UPowerSource, ReadsTheFailedQueryUntilUPowerAnswers)
{
    setDevice({true, 42.4, 5400, true});
    UPowerPowerSource source(s_bus->connection());
    // Nothing has been answered before the event loop runs: the constructor sent its reads.
    EXPECT_FALSE(source.hasAnswered());
    EXPECT_EQ(source.read(), PowerStatus{});

    SignalCount notices(&source, &PowerSource::powerChanged);
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));
    EXPECT_TRUE(source.hasAnswered());
    EXPECT_EQ(source.read(), (PowerStatus{0, 42, 5400}));
}

TEST_F(UPowerSource, FollowsTheDisplayDevice)
{
    struct Row {
        DisplayDevice device;
        PowerStatus expected;
    };
    const Row rows[] = {
        {{true, 55.0, 0, true}, {0, 55, -1}},       // time unknown while discharging
        {{true, 42.4, 5400, true}, {0, 42, 5400}},
        {{true, 99.6, 60, true}, {0, 100, 60}},
        {{false, 80.0, 3000, true}, {1, 80, -1}},   // no time left on mains
        {{false, 0.0, 0, false}, {1, 255, -1}},     // no battery
        {{true, 0.0, 0, false}, {0, 255, -1}},
        {{true, 255.0, 1'000'000'000'000, true}, {0, 255, LongestSecondsLeft}},
    };
    UPowerPowerSource source(s_bus->connection());
    ASSERT_TRUE(WaitUntil([&] { return source.hasAnswered(); }, 3000));
    for (const Row& row : rows) {
        setDevice(row.device);
        EXPECT_TRUE(WaitUntil([&] { return source.read() == row.expected; }, 3000))
            << "OnBattery " << row.device.onBattery << ", Percentage " << row.device.percentage
            << ", TimeToEmpty " << row.device.timeToEmpty << ", IsPresent " << row.device.isPresent
            << ": reads " << ::testing::PrintToString(source.read());
    }
}

// D-Bus keeps the order of one sender's signals: when a later change has been read, every
// earlier one has been handled, and a notice it caused would already be counted.
TEST_F(UPowerSource, NoticesOnlyChangesOfTheReading)
{
    setDevice({true, 55.0, 3600, true});
    UPowerPowerSource source(s_bus->connection());
    SignalCount notices(&source, &PowerSource::powerChanged);
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));
    ASSERT_EQ(source.read(), (PowerStatus{0, 55, 3600}));

    struct Row {
        const char* what;
        QVariantMap change;
        bool noticed;
    };
    const Row rows[] = {
        {"EnergyRate alone", {{"EnergyRate", 9.9}}, false},
        {"EnergyRate and Energy", {{"EnergyRate", 8.1}, {"Energy", 20.5}}, false},
        {"State alone", {{"State", 1u}}, false},
        {"Percentage within the same whole percent", {{"Percentage", 55.3}}, false},
        {"Percentage", {{"Percentage", 54.0}}, true},
        {"TimeToEmpty", {{"TimeToEmpty", qint64(3500)}}, true},
        {"TimeToEmpty that is out of reach either way", {{"TimeToEmpty", qint64(1'000'000'000'000)}}, true},
        {"TimeToEmpty capped as before", {{"TimeToEmpty", qint64(2'000'000'000'000)}}, false},
        {"IsPresent", {{"IsPresent", false}}, true},
        {"Percentage without a battery", {{"Percentage", 12.0}}, false},
        {"EnergyRate last", {{"EnergyRate", 1.5}}, false},
    };
    qint64 marker = 100;
    for (const Row& row : rows) {
        const int before = notices.count();
        updateDevice(row.change);
        if (row.noticed) {
            EXPECT_TRUE(WaitUntil([&] { return notices.count() == before + 1; }, 3000)) << row.what;
            continue;
        }
        // A change that is noticed, after the one that must not be; it brings back the battery.
        updateDevice({{"IsPresent", true}, {"TimeToEmpty", qint64(++marker)}});
        ASSERT_TRUE(WaitUntil([&] { return source.read().secondsLeft == marker && notices.count() > before; }, 3000))
            << row.what;
        EXPECT_EQ(notices.count(), before + 1) << row.what << " gave a notice";
    }
}

TEST_F(UPowerSource, MainsChangeIsANotice)
{
    setDevice({true, 70.0, 1800, true});
    UPowerPowerSource source(s_bus->connection());
    SignalCount notices(&source, &PowerSource::powerChanged);
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));
    ASSERT_EQ(source.read(), (PowerStatus{0, 70, 1800}));

    setOnBattery(false);
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 2; }, 3000));
    EXPECT_EQ(source.read(), (PowerStatus{1, 70, -1}));
}

// Any program on the system bus may send a signal on UPower's paths; only UPower's own count.
TEST_F(UPowerSource, IgnoresSignalsFromOtherSenders)
{
    setDevice({true, 60.0, 1800, true});
    UPowerPowerSource source(s_bus->connection());
    ASSERT_TRUE(WaitUntil([&] { return source.read() == PowerStatus{0, 60, 1800}; }, 3000));

    QDBusConnection stranger = QDBusConnection::connectToBus(s_bus->address(), QStringLiteral("stranger"));
    ASSERT_TRUE(stranger.isConnected());
    QDBusMessage fake = QDBusMessage::createSignal(DisplayDevicePath, PropertiesInterface,
                                                   QStringLiteral("PropertiesChanged"));
    fake << DeviceInterface << QVariantMap{{"Percentage", 3.0}} << QStringList();
    ASSERT_TRUE(stranger.send(fake));
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));

    updateDevice({{"TimeToEmpty", qint64(1700)}});
    ASSERT_TRUE(WaitUntil([&] { return source.read().secondsLeft == 1700; }, 3000));
    EXPECT_EQ(source.read().percent, 60);
}

// 10 000 changes in one burst: the walk from 80 % to 30 % passes 51 whole percentages,
// while EnergyRate changes every time.
TEST_F(UPowerSource, ABurstGivesNoMoreNoticesThanDistinctReadings)
{
    const QDBusMessage added = s_bus->call(
        UPower, DisplayDevicePath, MockInterface, QStringLiteral("AddMethod"),
        {QStringLiteral("org.nubo.Test"), QStringLiteral("Burst"), QStringLiteral("i"), QString(),
         QStringLiteral("for i in range(args[0]):\n"
                        "    self.UpdateProperties('org.freedesktop.UPower.Device', {\n"
                        "        'EnergyRate': dbus.Double(10.0 + i * 0.001),\n"
                        "        'Percentage': dbus.Double(80.0 - i * 0.005)})\n")});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << qPrintable(added.errorMessage());
    setDevice({true, 80.0, 3600, true});
    UPowerPowerSource source(s_bus->connection());
    SignalCount notices(&source, &PowerSource::powerChanged);
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));
    ASSERT_EQ(source.read(), (PowerStatus{0, 80, 3600}));

    const QDBusMessage burst = s_bus->call(UPower, DisplayDevicePath, QStringLiteral("org.nubo.Test"),
                                           QStringLiteral("Burst"), {10000}, 60000);
    ASSERT_EQ(burst.type(), QDBusMessage::ReplyMessage) << qPrintable(burst.errorMessage());
    updateDevice({{"TimeToEmpty", qint64(600)}});
    ASSERT_TRUE(WaitUntil([&] { return source.read().secondsLeft == 600 && notices.count() > 1; }, 20000))
        << "the burst was not worked through in 20 s";
    EXPECT_EQ(source.read(), (PowerStatus{0, 30, 600}));
    EXPECT_LE(notices.count() - 1, 51);
}

TEST(UPowerSourceComingAndGoing, ReadsAgainWhenUPowerReturns)
{
    if (!PrivateSystemBus::dbusmockAvailable())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    PrivateSystemBus bus;
    ASSERT_TRUE(bus.isConnected());
    UPowerPowerSource source(bus.connection());
    SignalCount presence(&source, &UPowerPowerSource::answeredChanged);

    ASSERT_TRUE(bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": false})")));
    ASSERT_TRUE(WaitUntil([&] { return source.hasAnswered(); }, 3000));
    EXPECT_EQ(source.read(), (PowerStatus{1, 255, -1}));  // the mock starts without a battery

    bus.stopLastMock();
    ASSERT_TRUE(WaitUntil([&] { return !source.hasAnswered(); }, 3000));
    EXPECT_EQ(source.read(), PowerStatus{});

    ASSERT_TRUE(bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": true})")));
    ASSERT_TRUE(WaitUntil([&] { return source.hasAnswered(); }, 3000));
    EXPECT_EQ(source.read(), (PowerStatus{0, 255, -1}));
    EXPECT_EQ(presence.count(), 3);
}

TEST(UPowerSourceOnAStoppedBus, NeverWaitsAndReadsOnceTheBusAnswers)
{
    if (!PrivateSystemBus::dbusmockAvailable())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    PrivateSystemBus bus;
    ASSERT_TRUE(bus.isConnected());
    ASSERT_TRUE(bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": false})")));
    bus.stopDaemon();

    QElapsedTimer timer;
    timer.start();
    UPowerPowerSource source(bus.connection());
    EXPECT_EQ(source.read(), PowerStatus{});
    EXPECT_FALSE(WaitUntil([&] { return source.hasAnswered(); }, 300));
    EXPECT_LT(timer.elapsed(), 1000) << "the source waited on a stopped bus";

    bus.continueDaemon();
    EXPECT_TRUE(WaitUntil([&] { return source.hasAnswered(); }, 6000));
    EXPECT_EQ(source.read(), (PowerStatus{1, 255, -1}));
}

} // namespace
