#pragma once

#include "platform/power_source.h"
#include "platform/sysfs_power_source.h"

#include <QDBusConnection>
#include <QString>
#include <memory>

class QDBusServiceWatcher;

// The machine's power source: UPower when it is on the system bus, the kernel's
// power-supply class otherwise, and the failed query (battery, 0 %, 0 seconds) when
// neither is there. It follows UPower coming and going while the program runs, and
// announces a change after every resume from sleep, when the battery may have drained
// or the mains been plugged in or out without a notice reaching the program.
class AutoPowerSource final : public PowerSource {
    Q_OBJECT
public:
    enum class Backend { UPower, Sysfs, None };

    explicit AutoPowerSource(QDBusConnection bus = QDBusConnection::systemBus(),
                             QString sysfsRoot = SysfsPowerSource::defaultRoot(),
                             int sysfsPollIntervalMs = SysfsPowerSource::DefaultPollIntervalMs,
                             QObject* parent = nullptr);
    ~AutoPowerSource() override;

    PowerStatus read() override;

    Backend backend() const { return m_backend; }

signals:
    // logind's PrepareForSleep: true just before the machine sleeps, false after it woke.
    void preparingForSleep(bool start);

private slots:
    void onPrepareForSleep(bool start);

private:
    void chooseBackend();

    QDBusConnection m_bus;
    QString m_sysfsRoot;
    int m_sysfsPollIntervalMs;
    Backend m_backend = Backend::None;
    std::unique_ptr<PowerSource> m_source;
    QDBusServiceWatcher* m_upowerWatcher = nullptr;
};
