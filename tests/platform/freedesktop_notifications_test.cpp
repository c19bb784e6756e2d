/*
 * Checks that a notice reaches the desktop's notification server over D-Bus, and that it goes to a
 * fallback when no server answers. A private bus carries a mock server, whose record of calls is
 * fetched and unpacked into plain values. The fallback given to the notifier collects notices in
 * the fixture. Since notify() returns before the answer, the tests wait for either outcome.
 */
#include "platform/freedesktop_notifications.h"

#include "fakes/private_system_bus.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <gtest/gtest.h>

namespace {

const QString NotificationsName = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// A variant as it came over the bus, unwrapped.
QVariant plain(QVariant value)
{
    // A variant may hold another variant, so the unwrapping goes on until something else is left.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// One Notify call the mock server recorded.
struct NotifyCall {
    QString application;
    QString icon;
    QString summary;
    QString body;
    QVariantMap hints;
};

std::vector<NotifyCall> notifyCalls(const PrivateSystemBus& bus)
{
    const QDBusMessage reply = bus.call(NotificationsName, NotificationsPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                        QStringLiteral("GetCalls"));
    std::vector<NotifyCall> calls;
    // An error reply gives an empty list, so a caller that polls simply tries again.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return calls;
    const QDBusArgument array = reply.arguments().value(0).value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        quint64 timestamp = 0;
        QString method;
        QVariantList arguments;
        array.beginStructure();
        array >> timestamp >> method >> arguments;
        array.endStructure();
        // Notify takes eight arguments: 0 is the application, 2 the icon, 3 the summary, 4 the
        // body and 6 the hints. The structure has been closed by now, so skipping a call leaves
        // the array at its next entry.
        if (method != QStringLiteral("Notify") || arguments.size() != 8)
            continue;
        NotifyCall call{plain(arguments[0]).toString(), plain(arguments[2]).toString(), plain(arguments[3]).toString(),
                        plain(arguments[4]).toString(), {}};
        // The nested map arrives still marshalled, as a QDBusArgument, and has to be cast before
        // its hints can be read.
        const QVariantMap hints = qdbus_cast<QVariantMap>(plain(arguments[6]).value<QDBusArgument>());
        for (auto hint = hints.begin(); hint != hints.end(); ++hint)
            call.hints.insert(hint.key(), plain(hint.value()));
        calls.push_back(call);
    }
    array.endArray();
    return calls;
}

class Notifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateSystemBus::dbusmockAvailable())
            GTEST_SKIP() << "python3-dbusmock is not installed";
        ASSERT_TRUE(m_bus.isConnected());
    }

    FreedesktopNotifications::Fallback collect()
    {
        // Captures the fixture, so a notifier must not call this after the test has ended.
        return [this](const Notice& notice) { m_boxed.push_back(notice); };
    }

    PrivateSystemBus m_bus;
    std::vector<Notice> m_boxed;
};

const Notice LowBattery{QStringLiteral("Battery low"), QStringLiteral("The battery is at 9 %: 0:45 hrs left."),
                        Notice::Urgency::Critical, QStringLiteral("battery-caution")};

TEST_F(Notifications, ReachTheServerWithTheirUrgency)
{
    ASSERT_TRUE(m_bus.startMock(QStringLiteral("notification_daemon"), NotificationsName));
    FreedesktopNotifications notifications(m_bus.connection(), collect());
    notifications.notify(LowBattery);
    ASSERT_TRUE(WaitUntil([&] { return notifyCalls(m_bus).size() == 1; }, 3000));
    const NotifyCall call = notifyCalls(m_bus).front();
    EXPECT_EQ(call.application, QStringLiteral("Nubo"));
    EXPECT_EQ(call.icon, LowBattery.iconName);
    EXPECT_EQ(call.summary, LowBattery.summary);
    EXPECT_EQ(call.body, LowBattery.body);
    // The notification specification wants urgency as a byte, and a server may ignore an int; the
    // type is therefore checked apart from the value, which is 2 for critical.
    EXPECT_EQ(call.hints.value(QStringLiteral("urgency")).userType(), QMetaType::UChar);
    EXPECT_EQ(call.hints.value(QStringLiteral("urgency")).toInt(), 2);
    // The server's answer brings no box.
    EXPECT_FALSE(WaitUntil([&] { return !m_boxed.empty(); }, 300));
}

// Without a server, or without a bus at all, the notice comes in a box once the answer that
// says so arrives: notify() does not wait for it.
TEST_F(Notifications, WithoutAServerTheNoticeGoesToTheBox)
{
    const struct {
        const char* what;
        QDBusConnection bus;
    } rows[] = {
        {"no server on the bus", m_bus.connection()},
        {"no bus", QDBusConnection(QStringLiteral("never-connected"))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share the fixture's list; a notice left from the first would make the second
        // fail its check right after notify().
        m_boxed.clear();
        FreedesktopNotifications notifications(row.bus, collect());
        notifications.notify(LowBattery);
        // A notify() that waited for the answer would have boxed the notice already.
        EXPECT_TRUE(m_boxed.empty());
        ASSERT_TRUE(WaitUntil([&] { return !m_boxed.empty(); }, 3000));
        EXPECT_EQ(m_boxed, std::vector<Notice>{LowBattery});
    }
}

} // namespace
