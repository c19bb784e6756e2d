#pragma once

#include "platform/power_source.h"

#include <QString>
#include <QTimer>

// The power state read from the kernel's power-supply class, for systems without UPower.
//
// Batteries are combined: their energies (µWh) and rates (µW) are summed, so the
// percentage is total now / total full. Charge-based batteries (µAh, µA) are converted
// with their voltage. Batteries of attached devices (scope "Device": mice, keyboards)
// are left out, they do not power the machine.
//
// Change notices come from polling: every pollIntervalMs the state is read and
// powerChanged is sent when the reading (mains, percentage, time left, presence of a
// battery) differs from the last one. A time left past what the read-out shows is
// LongestSecondsLeft.
class SysfsPowerSource final : public PowerSource {
    Q_OBJECT
public:
    static constexpr int DefaultPollIntervalMs = 30000;

    // pollIntervalMs 0 turns polling off.
    explicit SysfsPowerSource(QString root = defaultRoot(),
                              int pollIntervalMs = DefaultPollIntervalMs,
                              QObject* parent = nullptr);

    PowerStatus read() override;

    static QString defaultRoot() { return QStringLiteral("/sys/class/power_supply"); }

    // Whether root lists a battery of the machine (present or not; a mouse's or a
    // keyboard's battery does not count). Without one the tree tells nothing worth
    // showing, and the program shows the failed-query values instead.
    static bool available(const QString& root = defaultRoot());

private:
    void poll();

    QString m_root;
    QTimer m_pollTimer;
    PowerStatus m_last;  // the reading of the previous poll
};
