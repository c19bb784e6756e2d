#include "platform/logind_power_actions.h"

#include <QDBusMessage>
#include <cstdio>

namespace {
constexpr int CallTimeoutMs = 5000;
}

LogindPowerActions::LogindPowerActions(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

void LogindPowerActions::suspend(bool interactive)
{
    callManager("Suspend", interactive);
}

void LogindPowerActions::powerOff(bool interactive)
{
    callManager("PowerOff", interactive);
}

void LogindPowerActions::callManager(const char* method, bool interactive)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QString::fromLatin1(method));
    call << interactive;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        std::fprintf(stderr, "nubo: %s request refused: %s\n", method, qPrintable(reply.errorMessage()));
}
