#include "platform/freedesktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTimer>
#include <QVariantMap>

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, Fallback fallback)
    : m_bus(std::move(bus)), m_fallback(std::move(fallback))
{
}

void FreedesktopNotifications::notify(const Notice& notice)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(notice.urgency))},
        {QStringLiteral("desktop-entry"), QStringLiteral("nubo")},
    };
    // No notice to replace, no actions, and the server's own time on screen.
    call << QStringLiteral("Nubo") << uint(0) << notice.iconName << notice.summary << notice.body
         << QStringList() << hints << int(-1);
    const QDBusPendingCall pending = m_bus.asyncCall(call, CallTimeoutMs);
    const auto answered = [fallback = m_fallback, notice](const QDBusPendingCall& reply) {
        if (reply.isError() && fallback)
            fallback(notice);
    };
    // A connection that is not there answers at once; the box still comes from the event loop,
    // as it does after a late answer, and never from inside the caller.
    if (pending.isFinished()) {
        QTimer::singleShot(0, [answered, pending] { answered(pending); });
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(pending);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [answered](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        answered(*finished);
    });
}
