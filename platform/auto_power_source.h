#pragma once

#include "platform/power_source.h"
#include "platform/sysfs_power_source.h"

#include <QDBusMessage>
#include <QString>
#include <memory>

class BusNameOwner;
class SystemBusLink;
class UPowerPowerSource;

// The machine's power source: UPower once it has answered on the system bus, the kernel's
// power-supply class otherwise, and the failed query (battery, 0 %, 0 seconds) when
// neither is there. Nothing here waits on the bus: until the bus and UPower answer, the
// reading comes from the kernel's tree (when it lists a power supply of the machine) or is
// the failed query, and is
// provisional. It follows UPower coming and going while the program runs, and announces a
// change once after every resume from sleep, when the battery may have drained or the
// mains been plugged in or out without a notice reaching the program. Any other notice
// means that what the reading shows changed. The kernel's tree is read again at each of
// its power-supply uevents and, where none come, at every sysfsPollIntervalMs; 0 turns
// both off.
class AutoPowerSource final : public PowerSource {
    Q_OBJECT
public:
    enum class Backend { UPower, Sysfs, None };

    explicit AutoPowerSource(SystemBusLink& bus,
                             QString sysfsRoot = SysfsPowerSource::defaultRoot(),
                             int sysfsPollIntervalMs = SysfsPowerSource::DefaultPollIntervalMs,
                             QObject* parent = nullptr);
    ~AutoPowerSource() override;

    PowerStatus read() override;
    bool isProvisional() const override;

    Backend backend() const { return m_backend; }

signals:
    // logind's PrepareForSleep: true just before the machine sleeps, false after it woke.
    void preparingForSleep(bool start);

private slots:
    void onPrepareForSleep(bool start, const QDBusMessage& message);

private:
    void onBusConnected();
    void chooseBackend();
    void announceIfChanged();
    void announce();

    SystemBusLink& m_bus;
    QString m_sysfsRoot;
    int m_sysfsPollIntervalMs;
    Backend m_backend = Backend::None;
    std::unique_ptr<UPowerPowerSource> m_upower;
    std::unique_ptr<SysfsPowerSource> m_sysfs;
    BusNameOwner* m_logind = nullptr;
    PowerStatus m_announced;  // the reading of the last notice
};
