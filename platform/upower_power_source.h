#pragma once

#include "platform/power_source.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>

class BusNameOwner;
class QDBusObjectPath;
class QDBusPendingCallWatcher;

// One of UPower's devices, with the properties a reading is made from.
struct UPowerDevice {
    quint32 type = 0;          // Type: 2 a battery, 3 a UPS; mice, keyboards, phones have others
    bool powerSupply = false;  // PowerSupply: the device powers the machine
    bool isPresent = false;    // IsPresent
    double percentage = 0;     // Percentage, 0..100 %
    double energy = 0;         // Energy, Wh
    double energyFull = 0;     // EnergyFull, Wh
    double energyRate = 0;     // EnergyRate, W
    qint64 timeToEmpty = 0;    // TimeToEmpty in seconds; 0 = unknown
};

// The UPower values a reading is made from.
struct UPowerValues {
    bool onBattery = false;   // the manager's OnBattery
    bool isPresent = false;   // a battery of the machine is present
    double percentage = 0;    // its charge, 0..100 %
    qint64 timeToEmpty = 0;   // seconds; 0 = unknown
};

// The machine's own batteries (Type battery, PowerSupply true, present) taken together as
// the kernel's power-supply tree is read: one battery gives its own Percentage and
// TimeToEmpty; several give their summed Energy over their summed EnergyFull (the mean
// Percentage when one of them gives no energies) and the time their summed Energy lasts at
// their summed EnergyRate. A UPS does not count, nor does a mouse's or a phone's battery:
// UPower's display device, which the program does not read, becomes the UPS beside them.
UPowerValues CombineBatteries(bool onBattery, const QList<UPowerDevice>& devices);

// The reading for UPower's values: mains when not on battery; 255 % and -1 s without a
// battery; a Percentage outside 0..100 (UPower has been seen to give 255) cannot tell,
// 255; no time left on mains or when UPower does not know it; a TimeToEmpty past what
// the read-out shows is LongestSecondsLeft.
PowerStatus MapUPowerValues(const UPowerValues& values);

// The power state from UPower's devices and its OnBattery flag, kept in a cache that
// UPower's signals feed (PropertiesChanged of the manager and of every device,
// DeviceAdded, DeviceRemoved). The manager, the list of devices and each device are read
// when UPower takes its name on the bus (at start, and whenever it comes back),
// asynchronously: read() returns the cache and never calls D-Bus, and until UPower has
// answered every read the cache holds the failed query (battery, 0 %, 0 seconds).
//
// powerChanged is sent only when what the reading shows changes (ShowsDifferently), once
// for any number of signals handled in one pass of the event loop: UPower refreshes values
// the reading does not use (EnergyRate, Voltage, ...) and recomputes TimeToEmpty to the
// second every half minute or so.
class UPowerPowerSource final : public PowerSource {
    Q_OBJECT
public:
    explicit UPowerPowerSource(QDBusConnection bus, QObject* parent = nullptr);

    PowerStatus read() override { return m_status; }

    // Whether UPower owns its name and has answered every read: the reading is its own.
    bool hasAnswered() const { return m_answered; }

    // Whether UPower's answer is yet to come: the bus has not told whether UPower is
    // there, or UPower is there and has not answered yet.
    bool awaitsAnswer() const;

    // Reads everything again; refreshed() follows when it has answered (or failed).
    void refresh();

signals:
    void answeredChanged();
    void refreshed();

private slots:
    void onManagerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated, const QDBusMessage& message);
    void onDevicePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated, const QDBusMessage& message);
    void onDeviceAdded(const QDBusObjectPath& device, const QDBusMessage& message);
    void onDeviceRemoved(const QDBusObjectPath& device, const QDBusMessage& message);

private:
    // One call that UPower is to answer: the manager's properties, the list of devices,
    // or one device's properties.
    struct Call {
        bool answered = false;  // has answered since UPower took its name
        bool onItsWay = false;
        bool again = false;     // ask again when the one on its way is back
    };

    void onOwnerChanged();
    void readAll();
    void readManager();
    void enumerateDevices();
    void addDevice(const QString& path);
    void readDevice(const QString& path);
    // Returns whether the call should go out now; otherwise it is asked again later.
    static bool startCall(Call& call);
    void takeManager(QDBusPendingCallWatcher* watcher, quint64 generation);
    void takeDeviceList(QDBusPendingCallWatcher* watcher, quint64 generation);
    void takeDevice(const QString& path, QDBusPendingCallWatcher* watcher, quint64 generation);
    void applyDevice(UPowerDevice& device, const QVariantMap& properties);
    bool fromUPower(const QDBusMessage& message) const;
    bool anyCallOnItsWay() const;
    void afterAnswer(bool noAnswer);
    void updateStatus();
    void announceIfChanged();

    QDBusConnection m_bus;
    BusNameOwner* m_owner;
    bool m_onBattery = false;
    Call m_managerCall;
    Call m_listCall;
    QHash<QString, UPowerDevice> m_devices;  // by object path
    QHash<QString, Call> m_deviceCalls;
    quint64 m_generation = 0;  // counts UPower's comings and goings; older replies are dropped
    bool m_answered = false;
    bool m_refreshing = false;
    bool m_noticePending = false;
    PowerStatus m_status;     // the cache as a reading
    PowerStatus m_announced;  // the reading of the last notice
};
