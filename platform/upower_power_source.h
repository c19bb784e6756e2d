#pragma once

#include "platform/power_source.h"

#include <QDBusConnection>

// The power state from UPower's display device (the combined battery) and its
// OnBattery flag. A PropertiesChanged signal from either object is the change notice.
// A reading that UPower does not answer within a couple of seconds is the failed
// query (battery, 0 %, 0 seconds).
class UPowerPowerSource final : public PowerSource {
    Q_OBJECT
public:
    explicit UPowerPowerSource(QDBusConnection bus = QDBusConnection::systemBus(),
                               QObject* parent = nullptr);

    PowerStatus read() override;

    // Whether UPower owns its name on the bus now.
    static bool available(const QDBusConnection& bus);

private slots:
    void onPropertiesChanged();

private:
    QDBusConnection m_bus;
};
