#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// Whether a uevent datagram is about a power supply. Both forms are read: the kernel's
// ("change@/devices/...", then KEY=value strings) and udev's (a "libudev" header, then the
// same strings), which is what a umockdev test bed sends.
bool IsPowerSupplyUevent(const QByteArray& datagram);

// The kernel's announcements of changes to its power supplies (mains plugged or pulled, a
// battery's new charge or state) from its uevent socket (NETLINK_KOBJECT_UEVENT), read
// through the event loop as they come, never waiting for one.
class PowerSupplyUevents final : public QObject {
    Q_OBJECT
public:
    // The kernel's socket. Where it cannot be opened (a sandbox without netlink) the
    // object listens to nothing.
    explicit PowerSupplyUevents(QObject* parent = nullptr);
    // A datagram socket of the caller's (a test's socket pair); the object takes it over.
    explicit PowerSupplyUevents(int socket, QObject* parent = nullptr);
    ~PowerSupplyUevents() override;

    PowerSupplyUevents(const PowerSupplyUevents&) = delete;
    PowerSupplyUevents& operator=(const PowerSupplyUevents&) = delete;

    bool listening() const { return m_socket >= 0; }

signals:
    // One or more power-supply uevents came (or the socket lost some, which may have been).
    void changed();

private:
    void readPending();

    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
};
