/*
 * Tests the reading of battery and mains state from a tree of power supply files, and the signals
 * that follow its changes. Fixed trees give one reading each, while the polling tests copy one
 * tree to a temporary directory, rewrite single files and wait for powerChanged in the event loop.
 * A poll every 20 ms or a uevent sent through a socket pair makes the source look again. Its
 * signal tells only that something shown has changed; the values come from read().
 */
#include "platform/sysfs_power_source.h"

#include "fakes/power_status_print.h"
#include "fakes/private_system_bus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The fixture root is fixed at build time, so the tests do not depend on the working directory.
QString fixture(const char* tree)
{
    return QStringLiteral(NUBO_TEST_DATA_DIR "/battery/") + QLatin1String(tree);
}

struct SysfsCase {
    const char* tree;
    PowerStatus expected;
};

// Found by the test framework through the argument's type; a failed case is then named by its tree
// instead of by the bytes of the struct.
void PrintTo(const SysfsCase& c, std::ostream* out)
{
    *out << c.tree;
}

class SysfsReading : public ::testing::TestWithParam<SysfsCase> {};

TEST_P(SysfsReading, GivesTheThreeValues)
{
    // The trees do not change, so these cases call read() directly and wait for no signal.
    SysfsPowerSource source(fixture(GetParam().tree), 0);
    EXPECT_EQ(source.read(), GetParam().expected);
}

// {acLineStatus, percent, secondsLeft}
INSTANTIATE_TEST_SUITE_P(
    Trees, SysfsReading,
    ::testing::Values(
        SysfsCase{"energy-discharging", {0, 50, 7200}},    // 30 of 60 Wh at 15 W
        SysfsCase{"charge-based", {0, 50, 7200}},          // 2 of 4 Ah at 12 V, 1 A
        SysfsCase{"two-batteries", {0, 71, 18000}},        // 40+10 of 50+20 Wh at 10+0 W
        SysfsCase{"ac-only", {1, 255, -1}},
        SysfsCase{"none", {1, 255, -1}},
        SysfsCase{"negative-power-now", {0, 50, 7200}},
        SysfsCase{"no-power-now", {0, 50, -1}},
        SysfsCase{"charging-on-usb", {1, 75, -1}},
        SysfsCase{"kernel-time-to-empty", {0, 50, 5400}},
        SysfsCase{"no-mains-discharging", {0, 25, 7200}},
        SysfsCase{"no-mains-full", {1, 100, -1}},
        SysfsCase{"capacity-only", {0, 63, -1}},
        SysfsCase{"mouse-battery-only", {1, 255, -1}},
        SysfsCase{"ups-beside-battery", {0, 50, 7200}},    // the UPS at 70 % is not the machine's
        SysfsCase{"battery-not-present", {1, 255, -1}}),
    [](const ::testing::TestParamInfo<SysfsCase>& info) {
        // Test names may hold only letters, digits and underscores, so "ac-only" becomes
        // "ac_only".
        return QString::fromLatin1(info.param.tree).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

// A desktop's tree lists its mains adapter; one that lists nothing of the machine tells nothing.
TEST(SysfsAvailability, NeedsASupplyOfTheMachine)
{
    EXPECT_TRUE(SysfsPowerSource::available(fixture("energy-discharging")));
    // A battery slot counts even when it is empty, and a tree that does not exist is simply not
    // available.
    EXPECT_TRUE(SysfsPowerSource::available(fixture("battery-not-present")));
    EXPECT_TRUE(SysfsPowerSource::available(fixture("ac-only")));
    EXPECT_TRUE(SysfsPowerSource::available(fixture("mouse-battery-only")));  // beside the adapter
    EXPECT_FALSE(SysfsPowerSource::available(fixture("none")));
    EXPECT_FALSE(SysfsPowerSource::available(fixture("no-such-tree")));
}

// A copy of a fixture tree that the test may change while the source polls it.
class SysfsPolling : public ::testing::Test {
protected:
    // Copies one level of directories with their plain files, which is the depth at which the
    // tests write. The start is 30 of 60 Wh at 15 W on battery, so 50 % and 7200 s.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        const QDir source(fixture("energy-discharging"));
        for (const QString& supply : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir(m_root.path()).mkdir(supply);
            for (const QString& file : QDir(source.filePath(supply)).entryList(QDir::Files))
                QFile::copy(source.filePath(supply + QLatin1Char('/') + file), path(supply + QLatin1Char('/') + file));
        }
    }

    QString path(const QString& relative) const { return m_root.filePath(relative); }

    // Replaces the whole content and ends it with a newline, as the kernel's own files do.
    void write(const QString& relative, const QByteArray& value)
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(value + '\n');
    }

    QTemporaryDir m_root;
};

TEST_F(SysfsPolling, AnnouncesPercentAndMainsChanges)
{
    SysfsPowerSource source(m_root.path(), 20);

    // 29 of 60 Wh is 48.3 %, shown as 48.
    write(QStringLiteral("BAT0/energy_now"), "29000000");
    ASSERT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 2000));
    EXPECT_EQ(source.read().percent, 48);

    // Written only after the first signal has come, so the second wait cannot be met by the
    // battery's change.
    write(QStringLiteral("AC/online"), "1");
    ASSERT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 2000));
    EXPECT_EQ(source.read().acLineStatus, 1);
}

TEST_F(SysfsPolling, AnnouncesTimeLeftAndPresenceChanges)
{
    SysfsPowerSource source(m_root.path(), 20);
    // 30 Wh at 12 W last 2.5 hours, which is 9000 s; the percentage stays at 50, so the time alone
    // causes the signal.
    write(QStringLiteral("BAT0/power_now"), "12000000");
    ASSERT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 2000));
    EXPECT_EQ(source.read().secondsLeft, 9000);

    // The adapter is still listed and off, so the state stays on battery while percentage and time
    // become unknown.
    write(QStringLiteral("BAT0/present"), "0");
    ASSERT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 2000));
    EXPECT_EQ(source.read(), (PowerStatus{0, 255, -1}));
}

TEST_F(SysfsPolling, StaysQuietWhileWhatIsShownStays)
{
    SysfsPowerSource source(m_root.path(), 20);
    write(QStringLiteral("BAT0/voltage_now"), "11900000");  // not used for an energy-based battery
    write(QStringLiteral("BAT0/energy_now"), "30000100");   // still 50 % and 2:00
    // 300 ms is some fifteen polls, enough for a wrong signal to show itself.
    EXPECT_FALSE(WaitForSignal(&source, &PowerSource::powerChanged, 300));
    EXPECT_EQ(source.read(), (PowerStatus{0, 50, 7200}));
    // 30.0001 Wh at 14.99 W last 7204.8 s, rounded to 7205. That is still 120 whole minutes, so no
    // signal comes, yet read() gives the new seconds.
    write(QStringLiteral("BAT0/power_now"), "14990000");    // 2:00 and some seconds
    EXPECT_FALSE(WaitForSignal(&source, &PowerSource::powerChanged, 300));
    EXPECT_EQ(source.read(), (PowerStatus{0, 50, 7205}));
}

TEST(PowerSupplyUevent, IsTheKernelsOrUdevsAboutAPowerSupply)
{
    using namespace Qt::Literals::StringLiterals;
    // The _ba literal keeps the zero bytes between the fields; a QByteArray made from a plain C
    // string would end at the first one.
    const QByteArray kernel = "change@/devices/LNXSYSTM:00/PNP0C0A:00/power_supply/BAT0\0ACTION=change\0"
                              "DEVPATH=/devices/LNXSYSTM:00/PNP0C0A:00/power_supply/BAT0\0SUBSYSTEM=power_supply\0"
                              "POWER_SUPPLY_NAME=BAT0\0SEQNUM=4711\0"_ba;
    // As a umockdev test bed sends it: udev's header, then the properties.
    const QByteArray udev = "libudev\0\xfe\xed\xca\xfe(\0\0\0(\0\0\0Z\0\0\0\xb1\xac\xbc\xca\0\0\0\0\0\0\0\0"
                            "\0\0\0\0ACTION=change\0DEVPATH=/devices/BAT0\0SUBSYSTEM=power_supply\0SEQNUM=3\0"_ba;
    // The text power_supply is missing here, but a property name close to it is present: only the
    // SUBSYSTEM field may decide.
    const QByteArray usb = "add@/devices/pci0000:00/usb1/1-1\0ACTION=add\0SUBSYSTEM=usb\0"
                           "POWER_SUPPLY_NAME=not-a-subsystem\0"_ba;
    EXPECT_TRUE(IsPowerSupplyUevent(kernel));
    EXPECT_TRUE(IsPowerSupplyUevent(udev));
    EXPECT_FALSE(IsPowerSupplyUevent(usb));
    // The value must match to its end, not just at its beginning.
    EXPECT_FALSE(IsPowerSupplyUevent("SUBSYSTEM=power_supplyX\0"_ba));
    EXPECT_FALSE(IsPowerSupplyUevent(QByteArray()));
}

// The uevents come through a socket pair standing in for the kernel's socket; the poll is
// an hour away.
TEST_F(SysfsPolling, ReadsAtOnceWhenAPowerSupplyAnnouncesAChange)
{
    int pair[2];
    // Datagrams keep each uevent in one piece, as the kernel's socket does.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair), 0);
    // pair[0] is handed over with the uevents object; the test keeps and closes only pair[1]. With
    // the poll an hour away, any signal below is due to a uevent.
    SysfsPowerSource source(m_root.path(), 3600 * 1000, std::make_unique<PowerSupplyUevents>(pair[0]));
    const auto announce = [&](const QByteArray& datagram) {
        ASSERT_EQ(::send(pair[1], datagram.constData(), std::size_t(datagram.size()), 0), datagram.size());
    };

    // The change is already in the tree when the USB uevent arrives, so a source that read on
    // every uevent would give a signal and fail the next check.
    write(QStringLiteral("AC/online"), "1");
    announce(QByteArrayLiteral("add@/devices/usb1\0ACTION=add\0SUBSYSTEM=usb\0"));
    EXPECT_FALSE(WaitForSignal(&source, &PowerSource::powerChanged, 300)) << "another subsystem's uevent";

    QElapsedTimer timer;
    timer.start();
    // Nothing more is written: it is the uevent of the right subsystem that makes the source find
    // the change made above.
    announce(QByteArrayLiteral("change@/devices/AC\0ACTION=change\0SUBSYSTEM=power_supply\0"));
    ASSERT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 2000));
    EXPECT_LT(timer.elapsed(), 1000);
    // On mains no time left is given, although the battery's files still tell of a discharge.
    EXPECT_EQ(source.read(), (PowerStatus{1, 50, -1}));

    // An unplug announces the adapter and the battery.
    write(QStringLiteral("AC/online"), "0");
    announce(QByteArrayLiteral("change@/devices/AC\0ACTION=change\0SUBSYSTEM=power_supply\0"));
    // Both are sent before the event loop runs again, so the source finds them waiting together.
    announce(QByteArrayLiteral("change@/devices/BAT0\0ACTION=change\0SUBSYSTEM=power_supply\0"));
    ASSERT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 2000));
    EXPECT_EQ(source.read(), (PowerStatus{0, 50, 7200}));
    ::close(pair[1]);
}

TEST(SysfsTimeLeft, PastTheReadOutIsTheLongestItShows)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("BAT0")));
    // Only the files written below exist: there is no adapter and no present file, and the battery
    // must still be read as discharging.
    const auto write = [&](const char* name, const QByteArray& value) {
        QFile file(root.filePath(QStringLiteral("BAT0/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(value + '\n');
    };
    write("type", "Battery");
    write("status", "Discharging");
    write("energy_now", "30000000");
    write("energy_full", "60000000");
    write("power_now", "1");  // 1 µW: thirty million hours
    // 30 Wh at 1 µW is 30 million hours, or 108 000 000 000 s, more than 32 bits hold. The time
    // must be capped before it is narrowed.
    EXPECT_EQ(SysfsPowerSource(root.path(), 0).read(), (PowerStatus{0, 50, LongestSecondsLeft}));
}

} // namespace
