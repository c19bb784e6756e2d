#include "platform/upower_power_source.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString Service = QStringLiteral("org.freedesktop.UPower");
const QString ManagerPath = QStringLiteral("/org/freedesktop/UPower");
const QString ManagerInterface = QStringLiteral("org.freedesktop.UPower");
const QString DisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString DeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The battery display is refreshed from the GUI thread; a stuck daemon may cost at most this.
constexpr int CallTimeoutMs = 2000;

std::optional<QVariantMap> getAll(const QDBusConnection& bus, const QString& path, const QString& interface)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, path, PropertiesInterface, QStringLiteral("GetAll"));
    call << interface;
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

} // namespace

UPowerPowerSource::UPowerPowerSource(QDBusConnection bus, QObject* parent)
    : PowerSource(parent), m_bus(std::move(bus))
{
    for (const QString& path : {ManagerPath, DisplayDevicePath})
        m_bus.connect(Service, path, PropertiesInterface, QStringLiteral("PropertiesChanged"),
                      this, SLOT(onPropertiesChanged()));
}

bool UPowerPowerSource::available(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("NameHasOwner"));
    call << Service;
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
           && reply.arguments().constFirst().toBool();
}

PowerStatus UPowerPowerSource::read()
{
    const auto device = getAll(m_bus, DisplayDevicePath, DeviceInterface);
    if (!device)
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(Service, ManagerPath, PropertiesInterface, QStringLiteral("Get"));
    call << ManagerInterface << QStringLiteral("OnBattery");
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const bool onBattery = qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();

    PowerStatus status;
    status.acLineStatus = onBattery ? 0 : 1;
    if (!device->value(QStringLiteral("IsPresent")).toBool()) {
        status.percent = 255;
        status.secondsLeft = -1;
        return status;
    }
    const double percentage = device->value(QStringLiteral("Percentage")).toDouble();
    status.percent = std::isfinite(percentage) ? static_cast<int>(std::lround(std::clamp(percentage, 0.0, 100.0))) : 255;
    const qint64 timeToEmpty = device->value(QStringLiteral("TimeToEmpty")).toLongLong();
    if (!onBattery || timeToEmpty <= 0)
        status.secondsLeft = -1;
    else
        status.secondsLeft = static_cast<int>(std::min<qint64>(timeToEmpty, std::numeric_limits<int>::max()));
    return status;
}

void UPowerPowerSource::onPropertiesChanged()
{
    emit powerChanged();
}
