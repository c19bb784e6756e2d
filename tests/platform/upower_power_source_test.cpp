/*
 * Tests the power source that reads UPower over D-Bus, first its plain calculations and then the
 * source itself against a mocked service on a private bus. CombineBatteries() reduces the listed
 * devices to one set of values and MapUPowerValues() turns those into the reading that is shown.
 * In the fixture, calls to the mock change devices, their signals reach the source when WaitUntil
 * runs the event loop, and powerChanged is counted as a notice. One mock serves the whole suite,
 * so SetUp() clears its devices before each test. The last two tests start a bus of their own
 * because they stop the service or the daemon.
 */
#include "platform/upower_power_source.h"

#include "fakes/power_status_print.h"
#include "fakes/private_system_bus.h"

#include <QCoreApplication>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QString UPower = QStringLiteral("org.freedesktop.UPower");
const QString ManagerPath = QStringLiteral("/org/freedesktop/UPower");
const QString DevicesPath = QStringLiteral("/org/freedesktop/UPower/devices/");
const QString DeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The mock's own control interface, through which its devices are changed and removed and methods
// are added to it.
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
// Holds the methods that these tests add to the mock, apart from the names UPower itself uses.
const QString TestInterface = QStringLiteral("org.nubo.Test");

TEST(UPowerMapping, OutOfRangeValuesCannotTell)
{
    // The values are {onBattery, isPresent, percentage, timeToEmpty} and the reading is
    // {acLineStatus, percent, secondsLeft}, so an onBattery of true gives an acLineStatus of 0.
    struct Row {
        UPowerValues values;
        PowerStatus expected;
    };
    // A percentage outside 0 to 100, or one that is not a number, becomes 255. A time of zero or
    // less becomes -1, a time past LongestSecondsLeft is cut to it, and on mains the time is -1
    // whatever was reported.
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

// {type, powerSupply, isPresent, percentage, energy Wh, energyFull Wh, energyRate W, timeToEmpty s}
constexpr UPowerDevice Laptop{2, true, true, 50.0, 30.0, 60.0, 12.0, 9000};
// Half full and without a rate, so alone it gives no time; beside Laptop it adds 10 Wh to be used
// up at Laptop's 12 W.
constexpr UPowerDevice Second{2, true, true, 50.0, 10.0, 20.0, 0.0, 0};
// It is a power supply like a battery and differs by its type, so powerSupply alone cannot tell
// the two apart.
constexpr UPowerDevice Ups{3, true, true, 70.0, 0.0, 0.0, 0.0, 0};
constexpr UPowerDevice Mouse{5, false, true, 20.0, 0.0, 0.0, 0.0, 0};
// The opposite case: the type is that of a battery, but it does not supply the machine. Both
// fields are needed to choose the right devices.
constexpr UPowerDevice MouseAsBattery{2, false, true, 20.0, 1.0, 5.0, 0.5, 36000};

// Takes the device by value, so the constants stay as they are. The energies are not adjusted to
// the new percentage, which does no harm for a single battery since its own percentage and time
// are used.
UPowerDevice with(UPowerDevice device, double percentage, qint64 timeToEmpty)
{
    device.percentage = percentage;
    device.timeToEmpty = timeToEmpty;
    return device;
}

TEST(UPowerBatteries, OnlyTheMachinesOwnCount)
{
    struct Row {
        const char* what;
        QList<UPowerDevice> devices;
        UPowerValues expected;
    };
    // Each of these differs from a normal battery in what its row is about, so a wrong result
    // points to one rule.
    UPowerDevice absent = Laptop;
    absent.isPresent = false;
    UPowerDevice noEnergies = Second;
    noEnergies.energyFull = 0;
    noEnergies.percentage = 80.0;
    UPowerDevice drawing = Laptop;
    drawing.energyRate = -12.0;  // a rate given negative while discharging
    // For the two batteries, 30 + 10 of 60 + 20 Wh is 50 %, and 40 Wh at 12 W last 12000 s. If one
    // lacks its energies, the percentages are averaged instead, 50 and 80 to 65, and the time is 0
    // for unknown. A negative rate counts by its size, so -12 W gives the same 12000 s.
    const Row rows[] = {
        {"none", {}, {true, false, 0, 0}},
        {"one battery: its own values", {Laptop}, {true, true, 50.0, 9000}},
        {"a UPS beside it", {Ups, Laptop}, {true, true, 50.0, 9000}},
        {"a UPS alone", {Ups}, {true, false, 0, 0}},
        {"a mouse", {Mouse, Laptop, MouseAsBattery}, {true, true, 50.0, 9000}},
        {"a battery not present", {absent}, {true, false, 0, 0}},
        {"two: summed energies at the summed rate", {Laptop, Second}, {true, true, 50.0, 12000}},
        {"two, one without energies: the mean percentage, no time", {Laptop, noEnergies}, {true, true, 65.0, 0}},
        {"two at no rate: no time", {Second, Second}, {true, true, 50.0, 0}},
        {"a negative rate", {drawing, Second}, {true, true, 50.0, 12000}},
    };
    // onBattery is passed through as true in every row and is not compared; the last check below
    // covers it through the mapping.
    for (const Row& row : rows) {
        const UPowerValues got = CombineBatteries(true, row.devices);
        EXPECT_EQ(got.isPresent, row.expected.isPresent) << row.what;
        EXPECT_DOUBLE_EQ(got.percentage, row.expected.percentage) << row.what;
        EXPECT_EQ(got.timeToEmpty, row.expected.timeToEmpty) << row.what;
    }
    // 40 + 10 of 50 + 20 Wh at 10 + 0 W: 71 %, five hours, as the kernel's tree gives it.
    UPowerDevice first{2, true, true, 80.0, 40.0, 50.0, 10.0, 14400};
    // The mean of the two percentages would be 65, so 71 shows that the sum of the energies
    // decides.
    const PowerStatus combined = MapUPowerValues(CombineBatteries(true, {first, Second}));
    EXPECT_EQ(combined, (PowerStatus{0, 71, 18000}));
}

// The property names are UPower's. The C++ type of each value sets its D-Bus type, so State is
// written as 2u to go out unsigned.
QVariantMap properties(const UPowerDevice& d)
{
    return {{QStringLiteral("Type"), d.type},
            {QStringLiteral("PowerSupply"), d.powerSupply},
            {QStringLiteral("IsPresent"), d.isPresent},
            {QStringLiteral("Percentage"), d.percentage},
            {QStringLiteral("Energy"), d.energy},
            {QStringLiteral("EnergyFull"), d.energyFull},
            {QStringLiteral("EnergyRate"), d.energyRate},
            {QStringLiteral("TimeToEmpty"), d.timeToEmpty},
            {QStringLiteral("State"), 2u}};
}

// One UPower mock for the whole suite; every test starts without devices and adds the ones
// it needs.
class UPowerSource : public ::testing::Test {
protected:
    // Failures are only noted in s_mockUp here; SetUp() turns them into a skip or a failure of
    // each test.
    static void SetUpTestSuite()
    {
        if (!PrivateSystemBus::dbusmockAvailable())
            return;
        s_bus = new PrivateSystemBus;
        // The mock is started only on a bus that is connected.
        s_mockUp = s_bus->isConnected() && s_bus->startMock(QStringLiteral("upower"), UPower);
        if (!s_mockUp)
            return;
        // A device with every property at once, announced as UPower announces a new one.
        const QDBusMessage added = s_bus->call(
            UPower, ManagerPath, MockInterface, QStringLiteral("AddMethod"),
            {TestInterface, QStringLiteral("AddDevice"), QStringLiteral("sa{sv}"), QStringLiteral("o"),
             QStringLiteral("path = '/org/freedesktop/UPower/devices/' + args[0]\n"
                            "self.AddObject(path, 'org.freedesktop.UPower.Device', args[1], [])\n"
                            "self.EmitSignal('org.freedesktop.UPower', 'DeviceAdded', 'o', [path])\n"
                            "ret = path\n")});
        // If the method could not be added, addDevice() cannot work, so the mock counts as not
        // started.
        s_mockUp = added.type() == QDBusMessage::ReplyMessage;
    }

    static void TearDownTestSuite()
    {
        // The pointer is still null when dbusmock was not available, and deleting null does
        // nothing.
        delete s_bus;
        s_bus = nullptr;
    }

    void SetUp() override
    {
        // This has to come first: without dbusmock there is no bus, and the calls below would go
        // through a null pointer.
        if (!PrivateSystemBus::dbusmockAvailable())
            GTEST_SKIP() << "python3-dbusmock is not installed";
        ASSERT_TRUE(s_mockUp) << "the UPower mock did not start";
        // Removes what earlier tests left behind. The mock is asked for its list, so a test that
        // failed halfway is cleaned up after as well.
        const QDBusMessage list = s_bus->call(UPower, ManagerPath, UPower, QStringLiteral("EnumerateDevices"));
        ASSERT_EQ(list.type(), QDBusMessage::ReplyMessage) << qPrintable(list.errorMessage());
        // An array of object paths arrives still encoded, and qdbus_cast decodes it to the list
        // type.
        for (const QDBusObjectPath& device : qdbus_cast<QList<QDBusObjectPath>>(list.arguments().value(0))) {
            const QDBusMessage removed = s_bus->call(UPower, ManagerPath, MockInterface, QStringLiteral("RemoveDevice"),
                                                     {QVariant::fromValue(device)});
            ASSERT_EQ(removed.type(), QDBusMessage::ReplyMessage) << qPrintable(removed.errorMessage());
        }
        // A test may have ended on mains, so each one is given the battery state anew.
        setOnBattery(true);
    }

    // Calls the method added in SetUpTestSuite(), which creates the object with its properties
    // before it sends DeviceAdded. A source that reads the device on that signal therefore finds
    // it complete.
    static QString addDevice(const QString& name, const UPowerDevice& device)
    {
        const QDBusMessage added = s_bus->call(UPower, ManagerPath, TestInterface, QStringLiteral("AddDevice"),
                                               {name, properties(device)});
        EXPECT_EQ(added.type(), QDBusMessage::ReplyMessage) << qPrintable(added.errorMessage());
        return DevicesPath + name;
    }

    static void removeDevice(const QString& name)
    {
        const QDBusMessage removed = s_bus->call(UPower, ManagerPath, MockInterface, QStringLiteral("RemoveDevice"),
                                                 {QVariant::fromValue(QDBusObjectPath(DevicesPath + name))});
        ASSERT_EQ(removed.type(), QDBusMessage::ReplyMessage) << qPrintable(removed.errorMessage());
    }

    // Set takes a variant as its third argument, so the bool is wrapped in a QDBusVariant; without
    // that it would be sent as a plain boolean.
    static void setOnBattery(bool onBattery)
    {
        const QDBusMessage set = s_bus->call(UPower, ManagerPath, PropertiesInterface, QStringLiteral("Set"),
                                             {UPower, QStringLiteral("OnBattery"),
                                              QVariant::fromValue(QDBusVariant(onBattery))});
        ASSERT_EQ(set.type(), QDBusMessage::ReplyMessage) << qPrintable(set.errorMessage());
    }

    // Changes a device as UPower does: one PropertiesChanged with every changed value.
    static void updateDevice(const QString& name, const QVariantMap& properties)
    {
        // The call goes to the device's own path, not to the manager, as it is the device that
        // must send the signal.
        const QDBusMessage update = s_bus->call(UPower, DevicesPath + name, MockInterface,
                                                QStringLiteral("UpdateProperties"), {DeviceInterface, properties});
        ASSERT_EQ(update.type(), QDBusMessage::ReplyMessage) << qPrintable(update.errorMessage());
    }

    // Shared by the tests of the suite, which is why the helpers that use it are static.
    static inline PrivateSystemBus* s_bus = nullptr;
    static inline bool s_mockUp = false;
};

TEST_F(UPowerSource, ReadsTheFailedQueryUntilUPowerAnswers)
{
    addDevice(QStringLiteral("battery_BAT0"), with(Laptop, 42.4, 5400));
    UPowerPowerSource source(s_bus->connection());
    // Nothing has been answered before the event loop runs: the constructor sent its reads.
    EXPECT_FALSE(source.hasAnswered());
    EXPECT_TRUE(source.awaitsAnswer());
    // Until the first answer the source gives a default PowerStatus, which stands for a query that
    // failed.
    EXPECT_EQ(source.read(), PowerStatus{});

    // Connected after the constructor but before the event loop runs, so the first notice cannot
    // be missed.
    SignalCount notices(&source, &PowerSource::powerChanged);
    // The manager and the device are read separately, yet the finished first reading gives a
    // single notice.
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));
    EXPECT_TRUE(source.hasAnswered());
    EXPECT_FALSE(source.awaitsAnswer());
    EXPECT_EQ(source.read(), (PowerStatus{0, 42, 5400}));
}

TEST_F(UPowerSource, FollowsTheBattery)
{
    struct Row {
        const char* what;
        bool onBattery;
        QVariantMap change;
        PowerStatus expected;
    };
    // The rows build on each other: "no battery" changes nothing on the device and relies on
    // IsPresent being false from the row before, and "cannot tell" has to set it to true again.
    // They cannot be reordered freely.
    const Row rows[] = {
        {"time unknown", true, {{"Percentage", 55.0}, {"TimeToEmpty", qint64(0)}}, {0, 55, -1}},
        {"discharging", true, {{"Percentage", 42.4}, {"TimeToEmpty", qint64(5400)}}, {0, 42, 5400}},
        {"rounded", true, {{"Percentage", 99.6}, {"TimeToEmpty", qint64(60)}}, {0, 100, 60}},
        {"no time left on mains", false, {{"Percentage", 80.0}, {"TimeToEmpty", qint64(3000)}}, {1, 80, -1}},
        {"no battery on mains", false, {{"IsPresent", false}}, {1, 255, -1}},
        {"no battery", true, {}, {0, 255, -1}},
        {"cannot tell", true,
         {{"IsPresent", true}, {"Percentage", 255.0}, {"TimeToEmpty", qint64(1'000'000'000'000)}},
         {0, 255, LongestSecondsLeft}},
    };
    addDevice(QStringLiteral("battery_BAT0"), Laptop);
    UPowerPowerSource source(s_bus->connection());
    ASSERT_TRUE(WaitUntil([&] { return source.hasAnswered(); }, 3000));
    for (const Row& row : rows) {
        updateDevice(QStringLiteral("battery_BAT0"), row.change);
        // The device and the mains state change in two steps, so a mixed reading may appear in
        // between. The loop therefore waits for the final reading and does not count notices.
        setOnBattery(row.onBattery);
        EXPECT_TRUE(WaitUntil([&] { return source.read() == row.expected; }, 3000))
            << row.what << ": reads " << ::testing::PrintToString(source.read());
    }
}

// The machine's batteries are read, whatever else UPower lists and however it comes and goes.
TEST_F(UPowerSource, ReadsTheMachinesBatteriesAsTheyComeAndGo)
{
    // The other devices are added first, so a source that took the first one listed would fail at
    // once.
    addDevice(QStringLiteral("ups_hiddev0"), Ups);
    addDevice(QStringLiteral("mouse_0"), Mouse);
    addDevice(QStringLiteral("battery_BAT0"), Laptop);
    UPowerPowerSource source(s_bus->connection());
    ASSERT_TRUE(WaitUntil([&] { return source.hasAnswered(); }, 3000));
    EXPECT_EQ(source.read(), (PowerStatus{0, 50, 9000})) << "a UPS beside the battery";

    // 40 Wh in all at 12 W give 12000 s, while the percentage stays at 50.
    addDevice(QStringLiteral("battery_BAT1"), Second);
    EXPECT_TRUE(WaitUntil([&] { return source.read() == PowerStatus{0, 50, 12000}; }, 3000))
        << "a second battery: " << ::testing::PrintToString(source.read());
    // What is left has no rate and no time of its own, so the time becomes unknown; a sum that
    // still held the removed battery would give 12000.
    removeDevice(QStringLiteral("battery_BAT0"));
    EXPECT_TRUE(WaitUntil([&] { return source.read() == PowerStatus{0, 50, -1}; }, 3000))
        << "the first removed: " << ::testing::PrintToString(source.read());
    removeDevice(QStringLiteral("battery_BAT1"));
    EXPECT_TRUE(WaitUntil([&] { return source.read() == PowerStatus{0, 255, -1}; }, 3000))
        << "only the UPS left: " << ::testing::PrintToString(source.read());
    // Having no battery is an answer too, so the source must not fall back to waiting.
    EXPECT_TRUE(source.hasAnswered());
}

// Each row starts from 55 % and 1:00:00 left, changed by `start`. D-Bus keeps the order of one
// sender's signals: when a later change has been read, every earlier one has been handled,
// and a notice it caused would already be counted.
TEST_F(UPowerSource, NoticesOnlyChangesOfWhatIsShown)
{
    // Sets all the properties that decide the reading, so that no row inherits anything from the
    // one before.
    const QVariantMap base{{"IsPresent", true}, {"Percentage", 55.0}, {"TimeToEmpty", qint64(3600)}};
    addDevice(QStringLiteral("battery_BAT0"), with(Laptop, 55.0, 3600));
    UPowerPowerSource source(s_bus->connection());
    SignalCount notices(&source, &PowerSource::powerChanged);
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));
    ASSERT_EQ(source.read(), (PowerStatus{0, 55, 3600}));

    struct Row {
        const char* what;
        QVariantMap start;
        QVariantMap change;
        bool noticed;
        // What the reading is once start has been applied; a row whose start changes the shown
        // values must give its own.
        PowerStatus startReading = {0, 55, 3600};
    };
    // The time is compared in whole minutes: 3600 to 3659 s are all minute 60, 3660 is 61 and 3599
    // is 59. The percentage is compared after rounding, so 55.3 is still 55. Two times that are
    // both out of reach are cut to the same value and count as equal.
    const Row rows[] = {
        {"EnergyRate alone", {}, {{"EnergyRate", 9.9}}, false},
        {"EnergyRate and Energy", {}, {{"EnergyRate", 8.1}, {"Energy", 20.5}}, false},
        {"State alone", {}, {{"State", 1u}}, false},
        {"Percentage within the same whole percent", {}, {{"Percentage", 55.3}}, false},
        {"TimeToEmpty within the same minute, as at UPower's poll", {}, {{"TimeToEmpty", qint64(3630)}}, false},
        {"TimeToEmpty to the minute's last second", {}, {{"TimeToEmpty", qint64(3659)}}, false},
        {"Percentage", {}, {{"Percentage", 54.0}}, true},
        {"TimeToEmpty into the next minute", {}, {{"TimeToEmpty", qint64(3660)}}, true},
        {"TimeToEmpty down a minute", {}, {{"TimeToEmpty", qint64(3599)}}, true},
        {"TimeToEmpty that is out of reach", {}, {{"TimeToEmpty", qint64(1'000'000'000'000)}}, true},
        {"TimeToEmpty out of reach either way", {{"TimeToEmpty", qint64(1'000'000'000'000)}},
         {{"TimeToEmpty", qint64(2'000'000'000'000)}}, false, {0, 55, LongestSecondsLeft}},
        {"TimeToEmpty unknown", {}, {{"TimeToEmpty", qint64(0)}}, true},
        {"TimeToEmpty unknown, then a few seconds", {{"TimeToEmpty", qint64(0)}}, {{"TimeToEmpty", qint64(30)}}, true,
         {0, 55, -1}},
        {"IsPresent", {}, {{"IsPresent", false}}, true},
        {"Percentage without a battery", {{"IsPresent", false}}, {{"Percentage", 12.0}}, false, {0, 255, -1}},
    };
    // 7200 s differs from what every quiet row shows at that point, so this update is certain to
    // cause a notice of its own.
    const QVariantMap marker{{"IsPresent", true}, {"Percentage", 55.0}, {"TimeToEmpty", qint64(7200)}};
    for (const Row& row : rows) {
        QVariantMap start = base;
        start.insert(row.start);
        updateDevice(QStringLiteral("battery_BAT0"), start);
        ASSERT_TRUE(WaitUntil([&] { return source.read() == row.startReading; }, 3000)) << row.what;
        // The notice of the start, if any, comes in the event loop's next pass.
        QCoreApplication::processEvents();
        // Taken after the start has been handled, so that its notice is not blamed on the change.
        const int before = notices.count();
        updateDevice(QStringLiteral("battery_BAT0"), row.change);
        // A row with a notice needs no marker, since the wait itself ends on the count going up by
        // one.
        if (row.noticed) {
            EXPECT_TRUE(WaitUntil([&] { return notices.count() == before + 1; }, 3000)) << row.what;
            continue;
        }
        // Time for a notice to come on its own, then one that does come: had the change
        // been noticed, the count would be two up.
        EXPECT_FALSE(WaitUntil([&] { return notices.count() > before; }, 150)) << row.what << " gave a notice";
        updateDevice(QStringLiteral("battery_BAT0"), marker);
        // Waits for both, as the reading changes one pass of the event loop before its notice is
        // given.
        ASSERT_TRUE(WaitUntil([&] { return source.read().secondsLeft == 7200 && notices.count() > before; }, 3000))
            << row.what;
        EXPECT_EQ(notices.count(), before + 1) << row.what << " gave a notice";
    }
}

TEST_F(UPowerSource, MainsChangeIsANotice)
{
    addDevice(QStringLiteral("battery_BAT0"), with(Laptop, 70.0, 1800));
    UPowerPowerSource source(s_bus->connection());
    SignalCount notices(&source, &PowerSource::powerChanged);
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));
    ASSERT_EQ(source.read(), (PowerStatus{0, 70, 1800}));

    // The mains state and the time left both change here, 1800 s becoming unknown, and together
    // they make one notice.
    setOnBattery(false);
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 2; }, 3000));
    EXPECT_EQ(source.read(), (PowerStatus{1, 70, -1}));
}

// Any program on the system bus may send a signal on UPower's paths; only UPower's own count.
TEST_F(UPowerSource, IgnoresSignalsFromOtherSenders)
{
    const QString battery = addDevice(QStringLiteral("battery_BAT0"), with(Laptop, 60.0, 1800));
    UPowerPowerSource source(s_bus->connection());
    ASSERT_TRUE(WaitUntil([&] { return source.read() == PowerStatus{0, 60, 1800}; }, 3000));

    // A second connection to the same bus has its own unique name, so its signals differ from
    // UPower's by their sender alone.
    QDBusConnection stranger = QDBusConnection::connectToBus(s_bus->address(), QStringLiteral("stranger"));
    ASSERT_TRUE(stranger.isConnected());
    // Two forgeries: a charge of 3 % and the removal of the battery. Path, interface and signal
    // name are the ones the source listens to.
    QDBusMessage fake = QDBusMessage::createSignal(battery, PropertiesInterface, QStringLiteral("PropertiesChanged"));
    fake << DeviceInterface << QVariantMap{{"Percentage", 3.0}} << QStringList();
    ASSERT_TRUE(stranger.send(fake));
    QDBusMessage removed = QDBusMessage::createSignal(ManagerPath, UPower, QStringLiteral("DeviceRemoved"));
    removed << QVariant::fromValue(QDBusObjectPath(battery));
    ASSERT_TRUE(stranger.send(removed));
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));

    // A genuine change after the forged ones, to show that the source still listens to the real
    // sender.
    updateDevice(QStringLiteral("battery_BAT0"), {{"TimeToEmpty", qint64(1700)}});
    ASSERT_TRUE(WaitUntil([&] { return source.read().secondsLeft == 1700; }, 3000));
    // The first forgery would have made this 3 and the second 255.
    EXPECT_EQ(source.read().percent, 60);
}

// 10 000 changes in one burst: the walk from 80 % to 30 % passes 51 whole percentages,
// while EnergyRate changes every time.
TEST_F(UPowerSource, ABurstGivesNoMoreNoticesThanDistinctReadings)
{
    const QString battery = addDevice(QStringLiteral("battery_BAT0"), with(Laptop, 80.0, 3600));
    // The loop runs inside the mock, so one call produces all the changes without a round trip for
    // each.
    const QDBusMessage added = s_bus->call(
        UPower, battery, MockInterface, QStringLiteral("AddMethod"),
        {TestInterface, QStringLiteral("Burst"), QStringLiteral("i"), QString(),
         QStringLiteral("for i in range(args[0]):\n"
                        "    self.UpdateProperties('org.freedesktop.UPower.Device', {\n"
                        "        'EnergyRate': dbus.Double(10.0 + i * 0.001),\n"
                        "        'Percentage': dbus.Double(80.0 - i * 0.005)})\n")});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << qPrintable(added.errorMessage());
    UPowerPowerSource source(s_bus->connection());
    SignalCount notices(&source, &PowerSource::powerChanged);
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));
    ASSERT_EQ(source.read(), (PowerStatus{0, 80, 3600}));

    // The reply comes after the loop has ended, so the update that follows is the last change
    // sent. The last step is 80 - 9999 * 0.005 = 30.005 %, shown as 30.
    const QDBusMessage burst = s_bus->call(UPower, battery, TestInterface, QStringLiteral("Burst"), {10000}, 60000);
    ASSERT_EQ(burst.type(), QDBusMessage::ReplyMessage) << qPrintable(burst.errorMessage());
    updateDevice(QStringLiteral("battery_BAT0"), {{"TimeToEmpty", qint64(600)}});
    ASSERT_TRUE(WaitUntil([&] { return source.read().secondsLeft == 600 && notices.count() > 1; }, 20000))
        << "the burst was not worked through in 20 s";
    EXPECT_EQ(source.read(), (PowerStatus{0, 30, 600}));
    // The first notice belongs to the start. After it come at most 50 new percentages, from 79
    // down to 30, and one change of the time, 51 in all. Changes handled together may give fewer.
    EXPECT_LE(notices.count() - 1, 51);
}

TEST(UPowerSourceComingAndGoing, ReadsAgainWhenUPowerReturns)
{
    if (!PrivateSystemBus::dbusmockAvailable())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    // A bus of its own, because the service is stopped and started again here, which would disturb
    // the shared mock.
    PrivateSystemBus bus;
    ASSERT_TRUE(bus.isConnected());
    UPowerPowerSource source(bus.connection());
    SignalCount presence(&source, &UPowerPowerSource::answeredChanged);
    EXPECT_TRUE(source.awaitsAnswer()) << "before the bus has told whether UPower is there";
    // Once the bus has said that nobody owns the name, the source stops awaiting an answer without
    // having had one.
    ASSERT_TRUE(WaitUntil([&] { return !source.awaitsAnswer(); }, 3000)) << "the bus told of no UPower";
    EXPECT_FALSE(source.hasAnswered());

    ASSERT_TRUE(bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": false})")));
    ASSERT_TRUE(WaitUntil([&] { return source.hasAnswered(); }, 3000));
    EXPECT_EQ(source.read(), (PowerStatus{1, 255, -1}));  // the mock starts without a battery

    bus.stopLastMock();
    ASSERT_TRUE(WaitUntil([&] { return !source.hasAnswered(); }, 3000));
    // The old reading must not outlive the service, so the source goes back to the default status.
    EXPECT_EQ(source.read(), PowerStatus{});

    ASSERT_TRUE(bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": true})")));
    ASSERT_TRUE(WaitUntil([&] { return source.hasAnswered(); }, 3000));
    // The mains state differs from the first start, so a kept value cannot pass for a new one.
    EXPECT_EQ(source.read(), (PowerStatus{0, 255, -1}));
    // One change each for the service's arrival, its going and its return.
    EXPECT_EQ(presence.count(), 3);
}

TEST(UPowerSourceOnAStoppedBus, NeverWaitsAndReadsOnceTheBusAnswers)
{
    if (!PrivateSystemBus::dbusmockAvailable())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    PrivateSystemBus bus;
    ASSERT_TRUE(bus.isConnected());
    ASSERT_TRUE(bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": false})")));
    // The connection is opened and the mock is running before the stop, so only the answers are
    // held back.
    bus.stopDaemon();

    QElapsedTimer timer;
    timer.start();
    UPowerPowerSource source(bus.connection());
    EXPECT_EQ(source.read(), PowerStatus{});
    EXPECT_FALSE(WaitUntil([&] { return source.hasAnswered(); }, 300));
    // Covers the constructor, read() and the 300 ms wait together; a blocking call on the stopped
    // bus would go past it.
    EXPECT_LT(timer.elapsed(), 1000) << "the source waited on a stopped bus";
    // Silence is not taken as the absence of UPower, so the source is still waiting.
    EXPECT_TRUE(source.awaitsAnswer());

    bus.continueDaemon();
    EXPECT_TRUE(WaitUntil([&] { return source.hasAnswered(); }, 6000));
    // Nothing is asked again by the test: once the daemon goes on, the source must get this
    // reading by itself.
    EXPECT_EQ(source.read(), (PowerStatus{1, 255, -1}));
}

} // namespace
