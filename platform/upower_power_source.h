#pragma once

#include "platform/power_source.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

class BusNameOwner;
class QDBusPendingCallWatcher;

// The UPower properties a reading is made from.
struct UPowerValues {
    bool onBattery = false;   // the manager's OnBattery
    bool isPresent = false;   // the display device's IsPresent
    double percentage = 0;    // Percentage, 0..100 %
    qint64 timeToEmpty = 0;   // TimeToEmpty in seconds; 0 = unknown
};

// The reading for UPower's values: mains when not on battery; 255 % and -1 s without a
// battery; a Percentage outside 0..100 (UPower has been seen to give 255) cannot tell,
// 255; no time left on mains or when UPower does not know it; a TimeToEmpty past what
// the read-out shows is LongestSecondsLeft.
PowerStatus MapUPowerValues(const UPowerValues& values);

// The power state from UPower's display device (the combined battery) and its OnBattery
// flag, kept in a cache that UPower's PropertiesChanged signals feed. Both objects are
// read once when UPower takes its name on the bus (at start, and whenever it comes back),
// asynchronously: read() returns the cache and never calls D-Bus, and until UPower has
// answered the cache holds the failed query (battery, 0 %, 0 seconds).
//
// powerChanged is sent only when the reading changes, once for any number of signals
// handled in one pass of the event loop: UPower refreshes values the reading does not
// use (EnergyRate, Voltage, ...) every half minute or so.
class UPowerPowerSource final : public PowerSource {
    Q_OBJECT
public:
    explicit UPowerPowerSource(QDBusConnection bus, QObject* parent = nullptr);

    PowerStatus read() override { return m_status; }

    // Whether UPower owns its name and has answered both reads: the reading is its own.
    bool hasAnswered() const { return m_answered; }

    // Reads both objects again; refreshed() follows when they have answered (or failed).
    void refresh();

signals:
    void answeredChanged();
    void refreshed();

private slots:
    void onManagerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated, const QDBusMessage& message);
    void onDevicePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated, const QDBusMessage& message);

private:
    enum Object { Manager, Device };

    void onOwnerChanged();
    void readObject(Object object);
    void takeReply(Object object, QDBusPendingCallWatcher* call, quint64 generation);
    void apply(Object object, const QVariantMap& properties);
    bool fromUPower(const QDBusMessage& message, const QString& interface, const QString& expected) const;
    void updateStatus();
    void announceIfChanged();

    QDBusConnection m_bus;
    BusNameOwner* m_owner;
    UPowerValues m_values;
    bool m_read[2] = {false, false};       // each object has answered since UPower took its name
    bool m_reading[2] = {false, false};    // a read of each object is on its way
    bool m_reread[2] = {false, false};     // read again when the one on its way is back
    quint64 m_generation = 0;              // counts UPower's comings and goings; older replies are dropped
    bool m_answered = false;
    bool m_refreshing = false;
    bool m_noticePending = false;
    PowerStatus m_status;                  // the cache as a reading
    PowerStatus m_announced;               // the reading of the last notice
};
