#pragma once

#include "platform/notifications.h"

#include <QDBusConnection>
#include <functional>

// Notifications through the desktop's notification server, org.freedesktop.Notifications on
// the session bus. The call goes out without waiting for its answer; when the answer says that
// no server took the notice (none on the bus, no bus, or no answer within CallTimeoutMs), the
// notice goes to `fallback` instead, which shows it in a box of the program's own.
class FreedesktopNotifications final : public Notifications {
public:
    static constexpr int CallTimeoutMs = 5000;

    using Fallback = std::function<void(const Notice& notice)>;

    FreedesktopNotifications(QDBusConnection bus, Fallback fallback);

    void notify(const Notice& notice) override;

private:
    QDBusConnection m_bus;
    Fallback m_fallback;
};
