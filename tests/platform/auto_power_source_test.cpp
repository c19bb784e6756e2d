/*
 * Runs AutoPowerSource against a private D-Bus daemon on which dbusmock plays UPower and logind,
 * with battery trees from the test data as the sysfs side. Mocks are started before or after the
 * source, and the tests then wait, with a time limit, for the backend, the notice count or the
 * provisional flag to change. Together they fix which backend reads in which situation, when
 * powerChanged is emitted and how logind's sleep signal is passed on. Freezing a mock or stopping
 * the daemon gives a service that is there but silent.
 */
#include "platform/auto_power_source.h"

#include "fakes/power_status_print.h"
#include "fakes/private_system_bus.h"
#include "platform/system_bus.h"

#include <QDBusVariant>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

const QString UPower = QStringLiteral("org.freedesktop.UPower");
const QString Login1 = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");

QString fixture(const char* tree)
{
    return QStringLiteral(NUBO_TEST_DATA_DIR "/battery/") + QLatin1String(tree);
}

const QString NoSysfs = QStringLiteral(NUBO_TEST_DATA_DIR "/battery/no-such-tree");
// No socket exists at this path, so a link to it ends as Unavailable, whereas a link to a bus
// without services ends as Connected.
const QString NoBusAddress = QStringLiteral("unix:path=/nonexistent/nubo-test-bus");
// Unlike both the UPower mock's {1, 255, -1} and the zeros of the failed query, so in tests using
// this tree the reading itself tells which backend gave it.
constexpr PowerStatus SysfsReading{0, 50, 7200};  // of the energy-discharging tree

class AutoSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked before the connection, so a machine without dbusmock skips the tests instead of
        // failing them. A skip or a fatal failure in SetUp keeps the test body from running.
        if (!PrivateSystemBus::dbusmockAvailable())
            GTEST_SKIP() << "python3-dbusmock is not installed";
        ASSERT_TRUE(m_bus.isConnected());
    }

    void emitPrepareForSleep(bool start)
    {
        // Has the mock itself emit the signal, so it comes from the owner of the login1 name. "b"
        // is the D-Bus signature of the one boolean argument: true before sleep, false on waking.
        const QDBusMessage reply = m_bus.call(Login1, Login1Path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                              QStringLiteral("EmitSignal"),
                                              {ManagerInterface, QStringLiteral("PrepareForSleep"),
                                               QStringLiteral("b"), QVariantList{start}});
        // A failed ASSERT returns from this helper only; the calling test carries on with the
        // failure recorded.
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    void setOnBattery(bool onBattery)
    {
        // Properties.Set takes its value as a D-Bus variant, so the boolean is wrapped in
        // QDBusVariant; a bare one would give the call the wrong signature.
        const QDBusMessage reply = m_bus.call(UPower, QStringLiteral("/org/freedesktop/UPower"),
                                              QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                                              {UPower, QStringLiteral("OnBattery"),
                                               QVariant::fromValue(QDBusVariant(onBattery))});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    // Outlives the links and sources, which are locals of the test bodies.
    PrivateSystemBus m_bus;
};

TEST_F(AutoSource, TakesUPowerOnceItAnswers)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": false})")));
    SystemBusLink link(m_bus.address());
    AutoPowerSource source(link, fixture("energy-discharging"), 0);
    // Attached before the first wait, so the notice for the switch to UPower is counted.
    SignalCount notices(&source, &PowerSource::powerChanged);
    // The kernel's tree serves until the bus and UPower have answered.
    EXPECT_EQ(source.backend(), AutoPowerSource::Backend::Sysfs);
    EXPECT_EQ(source.read(), SysfsReading);

    ASSERT_TRUE(WaitUntil([&] { return source.backend() == AutoPowerSource::Backend::UPower; }, 3000));
    // The mock's display device starts without a battery.
    EXPECT_EQ(source.read(), (PowerStatus{1, 255, -1}));
    // Waited for separately, so the notice need not have been counted at the moment the backend
    // was seen to change.
    EXPECT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 1000));
}

TEST_F(AutoSource, FallsBackToSysfsWithoutUPower)
{
    // Two ways to be without UPower: a bus on which nobody owns its name, and no bus at all.
    SystemBusLink onEmptyBus(m_bus.address());
    SystemBusLink withoutBus(NoBusAddress);
    AutoPowerSource onEmpty(onEmptyBus, fixture("energy-discharging"), 0);
    AutoPowerSource without(withoutBus, fixture("energy-discharging"), 0);
    // Sysfs also serves before a link is up, so checking earlier would not show that it still does
    // on a connected bus without UPower.
    ASSERT_TRUE(WaitUntil([&] { return onEmptyBus.state() == SystemBusLink::State::Connected; }, 3000));
    EXPECT_EQ(withoutBus.state(), SystemBusLink::State::Unavailable);
    for (AutoPowerSource* source : {&onEmpty, &without}) {
        EXPECT_EQ(source->backend(), AutoPowerSource::Backend::Sysfs);
        EXPECT_EQ(source->read(), SysfsReading);
    }
}

TEST_F(AutoSource, ReadsAsTheFailedQueryWithNeither)
{
    SystemBusLink onEmptyBus(m_bus.address());
    SystemBusLink withoutBus(NoBusAddress);
    for (SystemBusLink* link : {&onEmptyBus, &withoutBus}) {
        // Either kind of missing tree with either kind of link, four combinations, must end in the
        // same backend and reading.
        for (const QString& tree : {NoSysfs, fixture("none")}) {
            AutoPowerSource source(*link, tree, 0);
            EXPECT_EQ(source.backend(), AutoPowerSource::Backend::None) << qPrintable(tree);
            EXPECT_EQ(source.read(), (PowerStatus{0, 0, 0})) << qPrintable(tree);
        }
    }
}

// As UPower reads it: mains, no battery (a wireless mouse's is none of the machine's).
TEST_F(AutoSource, ADesktopWithoutUPowerIsOnMains)
{
    SystemBusLink onEmptyBus(m_bus.address());
    for (const char* tree : {"ac-only", "mouse-battery-only"}) {
        AutoPowerSource source(onEmptyBus, fixture(tree), 0);
        EXPECT_EQ(source.backend(), AutoPowerSource::Backend::Sysfs) << tree;
        EXPECT_EQ(source.read(), (PowerStatus{1, 255, -1})) << tree;
    }
}

// What is read before UPower answers is shown, but it is no reading of the machine's: the
// failed query that stands in says "battery" on a machine on mains.
TEST_F(AutoSource, TheReadingBeforeUPowerAnswersIsProvisional)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": false})")));
    SystemBusLink link(m_bus.address());
    AutoPowerSource source(link, NoSysfs, 0);
    EXPECT_EQ(source.read(), PowerStatus{});
    EXPECT_TRUE(source.isProvisional());
    ASSERT_TRUE(WaitUntil([&] { return source.backend() == AutoPowerSource::Backend::UPower; }, 3000));
    EXPECT_FALSE(source.isProvisional());

    // A UPower that is there and does not answer.
    m_bus.freezeLastMock();
    // A fresh link and source are needed, as the first source has already had UPower's answer.
    SystemBusLink second(m_bus.address());
    AutoPowerSource waiting(second, fixture("energy-discharging"), 0);
    ASSERT_TRUE(WaitUntil([&] { return second.state() == SystemBusLink::State::Connected; }, 3000));
    // A connected bus alone does not settle the matter: the flag has to hold for the full 300 ms
    // while UPower is silent.
    EXPECT_FALSE(WaitUntil([&] { return !waiting.isProvisional(); }, 300));
    EXPECT_EQ(waiting.read(), SysfsReading);
    m_bus.thawLastMock();
    EXPECT_TRUE(WaitUntil([&] { return !waiting.isProvisional(); }, 3000));
}

TEST_F(AutoSource, TheReadingIsTheMachinesOnceUPowerIsKnownNotToBeThere)
{
    SystemBusLink onEmptyBus(m_bus.address());
    SystemBusLink withoutBus(NoBusAddress);
    AutoPowerSource onEmpty(onEmptyBus, fixture("energy-discharging"), 0);
    AutoPowerSource without(withoutBus, NoSysfs, 0);
    // The flag clears for a source left with sysfs and for one left with no backend, so it tells
    // whether the question of UPower is settled, not whether there is a reading.
    EXPECT_TRUE(WaitUntil([&] { return !onEmpty.isProvisional() && !without.isProvisional(); }, 3000));
    EXPECT_EQ(onEmpty.backend(), AutoPowerSource::Backend::Sysfs);
    EXPECT_EQ(without.backend(), AutoPowerSource::Backend::None);
}

TEST_F(AutoSource, FollowsUPowerComingAndGoing)
{
    SystemBusLink link(m_bus.address());
    AutoPowerSource source(link, fixture("energy-discharging"), 0);
    SignalCount notices(&source, &PowerSource::powerChanged);

    // Started after the source, which therefore has to notice the name appearing on the bus. Its
    // arrival is the first notice and its departure the second.
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": false})")));
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));
    EXPECT_EQ(source.backend(), AutoPowerSource::Backend::UPower);
    EXPECT_EQ(source.read(), (PowerStatus{1, 255, -1}));

    m_bus.stopLastMock();
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 2; }, 3000));
    EXPECT_EQ(source.backend(), AutoPowerSource::Backend::Sysfs);
    EXPECT_EQ(source.read(), SysfsReading);
}

// Going to sleep is no change; each resume is one notice, whichever backend reads. Signals
// of one sender keep their order, so a notice for the first of a pair would be counted
// before the second's.
TEST_F(AutoSource, OneNoticePerResume)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("logind"), Login1));
    SystemBusLink link(m_bus.address());
    AutoPowerSource source(link, fixture("energy-discharging"), 0);
    SignalCount notices(&source, &PowerSource::powerChanged);
    // A signal reaches only those connected when it is sent, so one emitted before the link is up
    // would be lost.
    ASSERT_TRUE(WaitUntil([&] { return link.state() == SystemBusLink::State::Connected; }, 3000));

    const auto resumeTwice = [&](const char* backend) {
        // Counting from here lets the same steps run again for UPower, when notices have already
        // been given.
        const int before = notices.count();
        for (int resume = 1; resume <= 2; ++resume) {
            emitPrepareForSleep(true);
            emitPrepareForSleep(false);
            EXPECT_TRUE(WaitUntil([&] { return notices.count() == before + resume; }, 3000))
                << backend << ", resume " << resume << ": " << notices.count() - before << " notices";
        }
    };
    resumeTwice("sysfs");
    EXPECT_EQ(source.backend(), AutoPowerSource::Backend::Sysfs);

    ASSERT_TRUE(m_bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": true})")));
    ASSERT_TRUE(WaitUntil([&] { return source.backend() == AutoPowerSource::Backend::UPower; }, 3000));
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 3; }, 3000)) << "the change of backend is one notice";
    resumeTwice("UPower");

    setOnBattery(false);
    // OnBattery and acLineStatus are opposites: false on the bus reads as 1 here.
    ASSERT_TRUE(WaitUntil([&] { return source.read().acLineStatus == 1; }, 3000));
    // The sum so far: two resumes on sysfs, one change of backend, two resumes on UPower and this
    // property change make 6.
    EXPECT_TRUE(WaitUntil([&] { return notices.count() == 6; }, 3000));
    EXPECT_EQ(notices.count(), 6);
}

// The time services hear both halves, in order, to tell of alarms missed while asleep.
TEST_F(AutoSource, PassesOnGoingToSleepAndWaking)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("logind"), Login1));
    SystemBusLink link(m_bus.address());
    AutoPowerSource source(link, NoSysfs, 0);
    ASSERT_TRUE(WaitUntil([&] { return link.state() == SystemBusLink::State::Connected; }, 3000));
    std::vector<bool> heard;
    // Connected before the first signal is emitted, so neither half can be missed. The source has
    // no battery tree here, and passing the signal on does not depend on one.
    QObject::connect(&source, &AutoPowerSource::preparingForSleep, [&](bool start) { heard.push_back(start); });
    emitPrepareForSleep(true);
    emitPrepareForSleep(false);
    EXPECT_TRUE(WaitUntil([&] { return heard.size() == 2; }, 3000));
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(AutoSource, AStuckUPowerDoesNotHoldUpTheResumeNotice)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("logind"), Login1));
    // Must be started after logind: freezeLastMock acts on the latest mock, and freezing logind
    // instead would block the call that emits the signal.
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": true})")));
    SystemBusLink link(m_bus.address());
    AutoPowerSource source(link, NoSysfs, 0);
    SignalCount notices(&source, &PowerSource::powerChanged);
    // This first notice is the switch to UPower; the resume has to bring the second.
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));

    m_bus.freezeLastMock();
    QElapsedTimer timer;
    timer.start();
    emitPrepareForSleep(false);
    // The wait is longer than the limit checked next, so a notice that comes between 7 and 8
    // seconds fails on its time and not as missing.
    EXPECT_TRUE(WaitUntil([&] { return notices.count() == 2; }, 8000));
    EXPECT_LT(timer.elapsed(), 7000);
    m_bus.thawLastMock();
    // Once thawed, UPower is the one read again: OnBattery true gives 0 as the line status.
    EXPECT_EQ(source.read(), (PowerStatus{0, 255, -1}));
}

TEST_F(AutoSource, IgnoresAResumeFromAnotherSender)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("logind"), Login1));
    SystemBusLink link(m_bus.address());
    AutoPowerSource source(link, fixture("energy-discharging"), 0);
    SignalCount notices(&source, &PowerSource::powerChanged);
    ASSERT_TRUE(WaitUntil([&] { return link.state() == SystemBusLink::State::Connected; }, 3000));
    // A genuine resume first proves that the source is listening; otherwise silence after the
    // stranger's signals would mean nothing.
    emitPrepareForSleep(false);
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));

    QDBusConnection stranger = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("stranger"));
    // Same path, interface, name and argument as the real signal, so the sender is the only thing
    // to tell them apart.
    QDBusMessage fake = QDBusMessage::createSignal(Login1Path, ManagerInterface, QStringLiteral("PrepareForSleep"));
    fake << false;
    ASSERT_TRUE(stranger.send(fake));
    ASSERT_TRUE(stranger.send(fake));
    // The daemon answers a call only after routing what the caller sent before it.
    const QDBusMessage barrier = stranger.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    ASSERT_EQ(barrier.type(), QDBusMessage::ReplyMessage) << qPrintable(barrier.errorMessage());
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));

    emitPrepareForSleep(false);
    // With >= the wait also ends when the count has overshot, and the exact check follows. Had
    // both of the stranger's signals counted, the total would be 4: one, those two, and this last
    // resume.
    ASSERT_TRUE(WaitUntil([&] { return notices.count() >= 2; }, 3000));
    EXPECT_EQ(notices.count(), 2);
}

TEST_F(AutoSource, BackendNoticesReachTheOneSignal)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": true})")));
    SystemBusLink link(m_bus.address());
    AutoPowerSource source(link, NoSysfs, 0);
    SignalCount notices(&source, &PowerSource::powerChanged);
    // Going from no backend to UPower is itself a notice, so the property change below is the
    // second.
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 1; }, 3000));
    ASSERT_EQ(source.backend(), AutoPowerSource::Backend::UPower);

    setOnBattery(false);
    ASSERT_TRUE(WaitUntil([&] { return notices.count() == 2; }, 3000));
    // Read without a further wait: by the time the notice is heard, the new value has to be there.
    EXPECT_EQ(source.read().acLineStatus, 1);
}

TEST_F(AutoSource, NeverWaitsOnAStoppedBus)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("upower"), UPower, QStringLiteral(R"({"OnBattery": false})")));
    m_bus.stopDaemon();

    QElapsedTimer timer;
    // Started before the link and the source are built, so time spent in their constructors counts
    // too. The 300 ms wait below is part of the 1000 ms allowed.
    timer.start();
    SystemBusLink link(m_bus.address());
    AutoPowerSource source(link, NoSysfs, 0);
    EXPECT_EQ(source.read(), PowerStatus{});
    // The link has to stay in Waiting: a bus that is silent is not yet taken for one that is
    // absent, which is why the reading remains provisional.
    EXPECT_FALSE(WaitUntil([&] { return link.state() != SystemBusLink::State::Waiting; }, 300));
    EXPECT_LT(timer.elapsed(), 1000) << "the source waited on a stopped bus";
    EXPECT_TRUE(source.isProvisional());

    m_bus.continueDaemon();
    // The same link and source have to recover by themselves once the daemon runs again; nothing
    // is rebuilt here.
    EXPECT_TRUE(WaitUntil([&] { return source.backend() == AutoPowerSource::Backend::UPower; }, 6000));
    EXPECT_EQ(source.read(), (PowerStatus{1, 255, -1}));
}

} // namespace
