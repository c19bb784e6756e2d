#include "platform/logind_power_actions.h"

#include "fakes/private_system_bus.h"

#include <QDBusArgument>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

const QString Login1 = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

// The manager calls the logind mock recorded, as "Method(arg, ...)".
QStringList recordedCalls(const PrivateSystemBus& bus)
{
    const QDBusMessage reply = bus.call(Login1, Login1Path, MockInterface, QStringLiteral("GetCalls"));
    QStringList calls;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {QStringLiteral("GetCalls failed: ") + reply.errorMessage()};
    const QDBusArgument array = reply.arguments().value(0).value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        quint64 timestamp = 0;
        QString method;
        QVariantList arguments;
        array.beginStructure();
        array >> timestamp >> method >> arguments;
        array.endStructure();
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
        if (!PrivateSystemBus::dbusmockAvailable())
            GTEST_SKIP() << "python3-dbusmock is not installed";
        ASSERT_TRUE(m_bus.isConnected());
    }

    PrivateSystemBus m_bus;
};

TEST_F(LogindActions, AsksLogindWithTheGivenInteractivity)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("logind"), Login1));
    LogindPowerActions actions(m_bus.connection());
    actions.suspend(false);
    actions.powerOff(true);
    EXPECT_EQ(recordedCalls(m_bus), (QStringList{QStringLiteral("Suspend(false)"), QStringLiteral("PowerOff(true)")}));
}

TEST_F(LogindActions, RefusedRequestReturns)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("logind"), Login1));
    const QDBusMessage redefine = m_bus.call(
        Login1, Login1Path, MockInterface, QStringLiteral("AddMethod"),
        {QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Suspend"), QStringLiteral("b"),
         QString(), QStringLiteral("raise dbus.exceptions.DBusException('Access denied', "
                                   "name='org.freedesktop.DBus.Error.AccessDenied')")});
    ASSERT_EQ(redefine.type(), QDBusMessage::ReplyMessage) << qPrintable(redefine.errorMessage());

    LogindPowerActions actions(m_bus.connection());
    actions.suspend(false);
    EXPECT_EQ(recordedCalls(m_bus), QStringList{QStringLiteral("Suspend(false)")});
}

// Without logind, or without a system bus, the bus answers with an error at once; the
// call must not sit out its timeout (the command-line switch would seem to hang).
TEST_F(LogindActions, NoLogindReturnsPromptly)
{
    LogindPowerActions onEmptyBus(m_bus.connection());
    LogindPowerActions withoutBus(QDBusConnection(QStringLiteral("never-connected")));
    QElapsedTimer timer;
    timer.start();
    onEmptyBus.suspend(false);
    onEmptyBus.powerOff(false);
    withoutBus.suspend(false);
    withoutBus.powerOff(false);
    EXPECT_LT(timer.elapsed(), 1000);
}

} // namespace
