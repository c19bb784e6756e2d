#pragma once

#include "platform/power_actions.h"

#include <QDBusConnection>

// Suspend and power off through systemd-logind (or elogind) on the system bus.
// Each call waits at most a few seconds for the bus, so an absent or stuck logind
// never hangs the caller.
class LogindPowerActions final : public PowerActions {
public:
    explicit LogindPowerActions(QDBusConnection bus = QDBusConnection::systemBus());

    void suspend(bool interactive) override;
    void powerOff(bool interactive) override;

private:
    void callManager(const char* method, bool interactive);

    QDBusConnection m_bus;
};
