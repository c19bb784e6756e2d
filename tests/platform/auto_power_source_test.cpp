#include "platform/auto_power_source.h"

#include "fakes/power_status_print.h"
#include "fakes/private_system_bus.h"

#include <QDBusVariant>
#include <gtest/gtest.h>

namespace {

const QString UPower = QStringLiteral("org.freedesktop.UPower");
const QString Login1 = QStringLiteral("org.freedesktop.login1");

QString fixture(const char* tree)
{
    return QStringLiteral(NUBO_TEST_DATA_DIR "/battery/") + QLatin1String(tree);
}

const QString NoSysfs = QStringLiteral(NUBO_TEST_DATA_DIR "/battery/no-such-tree");

class AutoSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateSystemBus::dbusmockAvailable())
            GTEST_SKIP() << "python3-dbusmock is not installed";
        ASSERT_TRUE(m_bus.isConnected());
    }

    void emitPrepareForSleep(bool start)
    {
        const QDBusMessage reply = m_bus.call(
            Login1, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.DBus.Mock"),
            QStringLiteral("EmitSignal"),
            {QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
             QVariantList{start}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    PrivateSystemBus m_bus;
};

TEST_F(AutoSource, PrefersUPower)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": false})")));
    AutoPowerSource source(m_bus.connection(), fixture("energy-discharging"), 0);
    EXPECT_EQ(source.backend(), AutoPowerSource::Backend::UPower);
    // The mock's display device starts without a battery.
    EXPECT_EQ(source.read(), (PowerStatus{1, 255, -1}));
}

TEST_F(AutoSource, FallsBackToSysfsWithoutUPower)
{
    AutoPowerSource onEmptyBus(m_bus.connection(), fixture("energy-discharging"), 0);
    EXPECT_EQ(onEmptyBus.backend(), AutoPowerSource::Backend::Sysfs);
    EXPECT_EQ(onEmptyBus.read(), (PowerStatus{0, 50, 7200}));

    AutoPowerSource withoutBus(QDBusConnection(QStringLiteral("never-connected")), fixture("energy-discharging"), 0);
    EXPECT_EQ(withoutBus.backend(), AutoPowerSource::Backend::Sysfs);
    EXPECT_EQ(withoutBus.read(), (PowerStatus{0, 50, 7200}));
}

TEST_F(AutoSource, ReadsAsTheFailedQueryWithNeither)
{
    AutoPowerSource onEmptyBus(m_bus.connection(), NoSysfs, 0);
    EXPECT_EQ(onEmptyBus.backend(), AutoPowerSource::Backend::None);
    EXPECT_EQ(onEmptyBus.read(), (PowerStatus{0, 0, 0}));

    AutoPowerSource withoutBus(QDBusConnection(QStringLiteral("never-connected")), NoSysfs, 0);
    EXPECT_EQ(withoutBus.read(), (PowerStatus{0, 0, 0}));

    for (const char* treeWithoutBattery : {"none", "ac-only"}) {
        AutoPowerSource source(m_bus.connection(), fixture(treeWithoutBattery), 0);
        EXPECT_EQ(source.backend(), AutoPowerSource::Backend::None) << treeWithoutBattery;
        EXPECT_EQ(source.read(), (PowerStatus{0, 0, 0})) << treeWithoutBattery;
    }
}

TEST_F(AutoSource, FollowsUPowerComingAndGoing)
{
    AutoPowerSource source(m_bus.connection(), fixture("energy-discharging"), 0);
    ASSERT_EQ(source.backend(), AutoPowerSource::Backend::Sysfs);

    ASSERT_TRUE(m_bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": false})")));
    ASSERT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 3000));
    EXPECT_EQ(source.backend(), AutoPowerSource::Backend::UPower);
    EXPECT_EQ(source.read(), (PowerStatus{1, 255, -1}));

    m_bus.stopLastMock();
    ASSERT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 3000));
    EXPECT_EQ(source.backend(), AutoPowerSource::Backend::Sysfs);
    EXPECT_EQ(source.read(), (PowerStatus{0, 50, 7200}));
}

TEST_F(AutoSource, NoticeAfterResumeOnly)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("logind"), Login1));
    AutoPowerSource source(m_bus.connection(), fixture("energy-discharging"), 0);

    emitPrepareForSleep(true);
    EXPECT_FALSE(WaitForSignal(&source, &PowerSource::powerChanged, 500)) << "going to sleep is no change";

    emitPrepareForSleep(false);
    EXPECT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 3000));
}

TEST_F(AutoSource, BackendNoticesReachTheOneSignal)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": true})")));
    AutoPowerSource source(m_bus.connection(), NoSysfs, 0);
    ASSERT_EQ(source.backend(), AutoPowerSource::Backend::UPower);

    const QDBusMessage reply = m_bus.call(UPower, QStringLiteral("/org/freedesktop/UPower"),
                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                                          {UPower, QStringLiteral("OnBattery"), QVariant::fromValue(QDBusVariant(false))});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    ASSERT_TRUE(WaitForSignal(&source, &PowerSource::powerChanged, 3000));
    EXPECT_EQ(source.read().acLineStatus, 1);
}

} // namespace
