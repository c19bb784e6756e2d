#pragma once

#include "platform/power_source.h"
#include "platform/power_supply_uevents.h"

#include <QString>
#include <QTimer>
#include <memory>

// The power state read from the kernel's power-supply class, for systems without UPower.
//
// Batteries are combined: their energies (µWh) and rates (µW) are summed, so the
// percentage is total now / total full. Charge-based batteries (µAh, µA) are converted
// with their voltage. Only the machine's own batteries count: those of attached devices
// (scope "Device": mice, keyboards) do not power it, and a UPS (type "UPS") is not the
// machine's battery. A tree with a mains adapter online and no battery reads as mains and
// no battery (255 %), as a desktop is.
//
// Change notices come from the kernel's power-supply uevents, when given, which bring a
// reading at once, and from polling every pollIntervalMs, for changes the kernel does not
// announce (a charge that sinks slowly) and where no uevent reaches the program; both send
// powerChanged when what the reading shows (ShowsDifferently) differs from the last one.
// A time left past what the read-out shows is LongestSecondsLeft.
class SysfsPowerSource final : public PowerSource {
    Q_OBJECT
public:
    static constexpr int DefaultPollIntervalMs = 30000;

    // pollIntervalMs 0 turns polling off.
    explicit SysfsPowerSource(QString root = defaultRoot(),
                              int pollIntervalMs = DefaultPollIntervalMs,
                              std::unique_ptr<PowerSupplyUevents> uevents = nullptr,
                              QObject* parent = nullptr);
    ~SysfsPowerSource() override;

    PowerStatus read() override;

    static QString defaultRoot() { return QStringLiteral("/sys/class/power_supply"); }

    // Whether root lists a power supply of the machine: a battery (present or not; a mouse's
    // or a keyboard's does not count) or a mains or USB adapter. Without one the tree tells
    // nothing worth showing, and the program shows the failed-query values instead.
    static bool available(const QString& root = defaultRoot());

private:
    void readAgain();

    QString m_root;
    QTimer m_pollTimer;
    std::unique_ptr<PowerSupplyUevents> m_uevents;
    PowerStatus m_last;  // the reading of the last notice, or of the start
};
