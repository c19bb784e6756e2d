#include "platform/upower_power_source.h"

#include "platform/bus_name_owner.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <cmath>

namespace {

const QString Service = QStringLiteral("org.freedesktop.UPower");
const QString ManagerPath = QStringLiteral("/org/freedesktop/UPower");
const QString ManagerInterface = QStringLiteral("org.freedesktop.UPower");
const QString DisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString DeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

const QString OnBattery = QStringLiteral("OnBattery");
const QString IsPresent = QStringLiteral("IsPresent");
const QString Percentage = QStringLiteral("Percentage");
const QString TimeToEmpty = QStringLiteral("TimeToEmpty");

// A stuck UPower costs one read every this long, on no thread that waits for it.
constexpr int CallTimeoutMs = 5000;

} // namespace

PowerStatus MapUPowerValues(const UPowerValues& values)
{
    PowerStatus status;
    status.acLineStatus = values.onBattery ? 0 : 1;
    if (!values.isPresent) {
        status.percent = 255;
        status.secondsLeft = -1;
        return status;
    }
    const bool percentMeant = std::isfinite(values.percentage) && values.percentage >= 0 && values.percentage <= 100;
    status.percent = percentMeant ? int(std::lround(values.percentage)) : 255;
    if (!values.onBattery || values.timeToEmpty <= 0)
        status.secondsLeft = -1;
    else
        status.secondsLeft = int(std::min<qint64>(values.timeToEmpty, LongestSecondsLeft));
    return status;
}

UPowerPowerSource::UPowerPowerSource(QDBusConnection bus, QObject* parent)
    : PowerSource(parent), m_bus(std::move(bus)), m_owner(new BusNameOwner(m_bus, Service, this))
{
    // No sender in the subscriptions (see BusNameOwner); the slots check it.
    m_bus.connect(QString(), ManagerPath, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onManagerPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    m_bus.connect(QString(), DisplayDevicePath, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onDevicePropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    connect(m_owner, &BusNameOwner::ownerChanged, this, &UPowerPowerSource::onOwnerChanged);
}


void UPowerPowerSource::refresh()
{
    if (m_owner->owner().isEmpty()) {
        emit refreshed();
        return;
    }
    m_refreshing = true;
    readObject(Manager);
    readObject(Device);
}

void UPowerPowerSource::onOwnerChanged()
{
    ++m_generation;
    m_values = {};
    m_read[Manager] = m_read[Device] = false;
    m_reading[Manager] = m_reading[Device] = false;
    m_reread[Manager] = m_reread[Device] = false;
    const bool wasAnswered = m_answered;
    m_answered = false;
    updateStatus();
    if (wasAnswered)
        emit answeredChanged();
    if (m_owner->owner().isEmpty()) {
        if (m_refreshing) {
            m_refreshing = false;
            emit refreshed();
        }
        return;
    }
    readObject(Manager);
    readObject(Device);
}

void UPowerPowerSource::readObject(Object object)
{
    if (m_reading[object]) {
        m_reread[object] = true;
        return;
    }
    m_reading[object] = true;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, object == Manager ? ManagerPath : DisplayDevicePath,
                                                       PropertiesInterface, QStringLiteral("GetAll"));
    call << (object == Manager ? ManagerInterface : DeviceInterface);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeoutMs), this);
    const quint64 generation = m_generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, object, generation](QDBusPendingCallWatcher* finished) { takeReply(object, finished, generation); });
}

void UPowerPowerSource::takeReply(Object object, QDBusPendingCallWatcher* call, quint64 generation)
{
    call->deleteLater();
    if (generation != m_generation)
        return;
    m_reading[object] = false;
    const QDBusPendingReply<QVariantMap> reply = *call;
    const bool noAnswer = reply.isError() && IsNoAnswer(reply.error());
    if (!reply.isError()) {
        apply(object, reply.value());
        m_read[object] = true;
    }
    if (m_reread[object] || noAnswer) {
        // A value was invalidated meanwhile, or UPower is stuck: its next answer counts.
        m_reread[object] = false;
        readObject(object);
    }

    const bool answered = m_read[Manager] && m_read[Device];
    if (answered != m_answered) {
        m_answered = answered;
        updateStatus();
        emit answeredChanged();
    } else {
        updateStatus();
    }
    // A stuck UPower does not hold up the notice of a resume; the cache follows when it answers.
    if (m_refreshing && (noAnswer || (!m_reading[Manager] && !m_reading[Device]))) {
        m_refreshing = false;
        emit refreshed();
    }
}

void UPowerPowerSource::apply(Object object, const QVariantMap& properties)
{
    bool ok = true;
    if (object == Manager) {
        if (const auto it = properties.constFind(OnBattery); it != properties.constEnd())
            m_values.onBattery = it->toBool();
        return;
    }
    if (const auto it = properties.constFind(IsPresent); it != properties.constEnd())
        m_values.isPresent = it->toBool();
    if (const auto it = properties.constFind(Percentage); it != properties.constEnd()) {
        m_values.percentage = it->toDouble(&ok);
        if (!ok)
            m_values.percentage = NAN;
    }
    if (const auto it = properties.constFind(TimeToEmpty); it != properties.constEnd()) {
        m_values.timeToEmpty = it->toLongLong(&ok);
        if (!ok)
            m_values.timeToEmpty = 0;
    }
}

bool UPowerPowerSource::fromUPower(const QDBusMessage& message, const QString& interface, const QString& expected) const
{
    return interface == expected && !m_owner->owner().isEmpty() && message.service() == m_owner->owner();
}

void UPowerPowerSource::onManagerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                   const QStringList& invalidated, const QDBusMessage& message)
{
    if (!fromUPower(message, interface, ManagerInterface))
        return;
    apply(Manager, changed);
    if (invalidated.contains(OnBattery))
        readObject(Manager);
    updateStatus();
}

void UPowerPowerSource::onDevicePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                  const QStringList& invalidated, const QDBusMessage& message)
{
    if (!fromUPower(message, interface, DeviceInterface))
        return;
    apply(Device, changed);
    for (const QString& name : {IsPresent, Percentage, TimeToEmpty}) {
        if (invalidated.contains(name)) {
            readObject(Device);
            break;
        }
    }
    updateStatus();
}

void UPowerPowerSource::updateStatus()
{
    const PowerStatus status = m_answered ? MapUPowerValues(m_values) : PowerStatus{};
    if (status == m_status)
        return;
    m_status = status;
    if (m_noticePending)
        return;
    // Signals that arrive together (an unplug changes OnBattery and the device at once)
    // give one notice.
    m_noticePending = true;
    QTimer::singleShot(0, this, &UPowerPowerSource::announceIfChanged);
}

void UPowerPowerSource::announceIfChanged()
{
    m_noticePending = false;
    if (m_status == m_announced)
        return;
    m_announced = m_status;
    emit powerChanged();
}
