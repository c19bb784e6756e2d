/*
 * Checks how LogindPowerActions asks logind to suspend, hibernate or power off, and how it tells
 * what became of the request. A python-dbusmock service on a private bus plays logind and records
 * the calls, which recordedCalls reads back as text. Tests make the mock's Suspend fail or answer
 * late, leave the mock out, or stop the bus daemon. Report lines gather in m_lines and are
 * compared word for word.
 */
#include "platform/logind_power_actions.h"

#include "fakes/private_system_bus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

const QString Login1 = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
// The control interface of python-dbusmock, offered on the mocked object itself: GetCalls lists
// what was received and AddMethod defines how a method answers.
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

// The manager calls the logind mock recorded, as "Method(arg, ...)".
QStringList recordedCalls(const PrivateSystemBus& bus)
{
    const QDBusMessage reply = bus.call(Login1, Login1Path, MockInterface, QStringLiteral("GetCalls"));
    QStringList calls;
    // A failed query is returned as an entry of the list, so the comparison in the test prints the
    // bus error instead of an unexplained empty list.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {QStringLiteral("GetCalls failed: ") + reply.errorMessage()};
    // The reply is an array of structures that has to be unpacked by hand, each begin matched by
    // its end. The argument is const because that selects the reading overloads of QDBusArgument.
    const QDBusArgument array = reply.arguments().value(0).value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        quint64 timestamp = 0;
        QString method;
        QVariantList arguments;
        array.beginStructure();
        array >> timestamp >> method >> arguments;
        array.endStructure();
        // A boolean turns into "true" or "false", which gives entries such as "Suspend(false)".
        QStringList texts;
        for (const QVariant& argument : arguments)
            texts << argument.toString();
        calls << method + QLatin1Char('(') + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    array.endArray();
    return calls;
}

class LogindActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in SetUp also keeps the test body from running.
        if (!PrivateSystemBus::dbusmockAvailable())
            GTEST_SKIP() << "python3-dbusmock is not installed";
        ASSERT_TRUE(m_bus.isConnected());
    }

    // Replaces the mock's Suspend with one that takes a boolean ("b"), returns nothing and runs
    // the given Python code. The mock must already be started, since the request goes to it.
    void redefineSuspend(const QString& code)
    {
        const QDBusMessage redefine = m_bus.call(Login1, Login1Path, MockInterface, QStringLiteral("AddMethod"),
                                                 {QStringLiteral("org.freedesktop.login1.Manager"),
                                                  QStringLiteral("Suspend"), QStringLiteral("b"), QString(), code});
        ASSERT_EQ(redefine.type(), QDBusMessage::ReplyMessage) << qPrintable(redefine.errorMessage());
    }

    // The callback keeps a pointer to the fixture, which outlives the LogindPowerActions object
    // local to each test.
    LogindPowerActions::Report collect() { return [this](const QString& line) { m_lines << line; }; }

    PrivateSystemBus m_bus;
    QStringList m_lines;
};

TEST_F(LogindActions, AsksLogindWithTheGivenInteractivity)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("logind"), Login1));
    LogindPowerActions actions(m_bus.address(), collect());
    actions.suspend(false);
    actions.powerOff(true);
    actions.hibernate(true);
    // Interactive requests return before logind has answered, so the recorded calls are polled
    // until all three have arrived.
    EXPECT_TRUE(WaitUntil([&] { return recordedCalls(m_bus).size() == 3; }, 3000));
    EXPECT_EQ(recordedCalls(m_bus), (QStringList{QStringLiteral("Suspend(false)"), QStringLiteral("PowerOff(true)"),
                                                 QStringLiteral("Hibernate(true)")}));
    EXPECT_EQ(m_lines, QStringList{});
}

TEST_F(LogindActions, SaysWhatBecameOfTheRequest)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("logind"), Login1));
    redefineSuspend(QStringLiteral("raise dbus.exceptions.DBusException('Access denied', "
                                   "name='org.freedesktop.DBus.Error.AccessDenied')"));
    // Built on a connection that is already open, where the other tests mostly give an address.
    LogindPowerActions actions(m_bus.connection(), collect());
    EXPECT_EQ(actions.request(PowerAction::Suspend, false),
              (PowerRequestResult{PowerRequestOutcome::Refused, QStringLiteral("Access denied")}));
    // From the menu the answer is not waited for; it is told when it comes.
    EXPECT_EQ(actions.request(PowerAction::Suspend, true).outcome, PowerRequestOutcome::Sent);
    // Both requests report the same text: the first before request returns, the second when the
    // refusal arrives later. Hence two equal lines are expected.
    EXPECT_TRUE(WaitUntil([&] { return m_lines.size() == 2; }, 3000));
    EXPECT_EQ(m_lines, QStringList(2, QStringLiteral("nubo: logind refused to suspend: Access denied")));
    // One recorded call per request shows that a refusal is not followed by another try.
    EXPECT_EQ(recordedCalls(m_bus), (QStringList{QStringLiteral("Suspend(false)"), QStringLiteral("Suspend(true)")}));
}

TEST(PowerRequestMessages, NameTheirAction)
{
    // The wording is a function of action and result alone, so these cases need no bus.
    const PowerRequestResult refused{PowerRequestOutcome::Refused, QStringLiteral("Access denied")};
    const PowerRequestResult late{PowerRequestOutcome::NoAnswer, {}};
    EXPECT_EQ(DescribePowerRequest(PowerAction::Hibernate, refused),
              QStringLiteral("nubo: logind refused to hibernate: Access denied"));
    EXPECT_EQ(DescribePowerRequest(PowerAction::Hibernate, late),
              QStringLiteral("nubo: no answer from logind within 5 s; the hibernation may still happen"));
    EXPECT_EQ(DescribePowerRequest(PowerAction::PowerOff, late),
              QStringLiteral("nubo: no answer from logind within 5 s; the power-off may still happen"));
    // A default-constructed result has nothing to tell and gives an empty text.
    EXPECT_EQ(DescribePowerRequest(PowerAction::Hibernate, {}), QString());
}

// logind answering late may still suspend the machine: the message must not say "refused".
TEST_F(LogindActions, LateAnswerIsNoAnswerWithinTheBound)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("logind"), Login1));
    // Sleeps 7 s, longer than the 5 s named in the message, so the caller has given up before the
    // mock answers.
    redefineSuspend(QStringLiteral("import time; time.sleep(7)"));
    LogindPowerActions actions(m_bus.address(), collect());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(actions.request(PowerAction::Suspend, false).outcome, PowerRequestOutcome::NoAnswer);
    // The lower bound shows that the request really waited instead of failing at once.
    EXPECT_GE(timer.elapsed(), LogindPowerActions::CallTimeoutMs * 9 / 10);  // Qt's timeout timer is coarse
    EXPECT_LT(timer.elapsed(), LogindPowerActions::CallTimeoutMs + 1000);
    EXPECT_EQ(m_lines, QStringList{QStringLiteral("nubo: no answer from logind within 5 s; the suspend may still happen")});
}

// Without logind, without a system bus, or with its daemon stopped, the request gives up
// within the bounds and says why.
TEST_F(LogindActions, MissingOrStoppedServicesAreNamed)
{
    // One way for the request to fail, with the outcome, the report line and the time it may take.
    struct Row {
        const char* what;
        QString address;
        PowerAction action;
        PowerRequestOutcome outcome;
        QString line;
        int withinMs;
    };
    // No mock is started in this test, so the private bus runs without a logind, which is what the
    // first row needs.
    const Row rows[] = {
        {"no logind", m_bus.address(), PowerAction::Suspend, PowerRequestOutcome::NoLogind,
         QStringLiteral("nubo: cannot suspend: logind is not on the system bus"), 1000},
        {"no system bus", QStringLiteral("unix:path=/nonexistent/bus"), PowerAction::PowerOff,
         PowerRequestOutcome::NoBus, QStringLiteral("nubo: cannot power off: no system bus"), 1000},
        {"stopped bus daemon", m_bus.address(), PowerAction::Suspend, PowerRequestOutcome::BusNoAnswer,
         QStringLiteral("nubo: cannot suspend: no answer from the system bus within 1 s"),
         LogindPowerActions::BusAnswerTimeoutMs + 1000},
    };
    for (const Row& row : rows) {
        m_lines.clear();
        // The daemon is stopped before the object is created, so that connecting as well as
        // calling meets a bus that does not answer.
        if (row.outcome == PowerRequestOutcome::BusNoAnswer)
            m_bus.stopDaemon();
        LogindPowerActions actions(row.address, collect());
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(actions.request(row.action, false).outcome, row.outcome) << row.what;
        EXPECT_LT(timer.elapsed(), row.withinMs) << row.what;
        EXPECT_EQ(m_lines, QStringList{row.line}) << row.what;
        // Runs after each row, also where nothing was stopped, so the bus answers again for
        // whatever comes next.
        m_bus.continueDaemon();
    }
    // A QDBusConnection made from a name nobody connected is valid to hold but not connected; the
    // request must report that as a missing bus.
    LogindPowerActions withoutBus(QDBusConnection(QStringLiteral("never-connected")), collect());
    EXPECT_EQ(withoutBus.request(PowerAction::Suspend, false).outcome, PowerRequestOutcome::NoBus);
}

} // namespace
