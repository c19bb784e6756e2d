#include "platform/power_supply_uevents.h"

#include <QSocketNotifier>
#include <cerrno>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The kernel's own messages; udev's re-sent ones are group 2.
constexpr unsigned KernelUeventGroup = 1;

// The kernel keeps a uevent within 2 KiB; udev's form adds its header.
constexpr int LongestUevent = 8192;

int openKernelUeventSocket()
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
    if (fd < 0)
        return -1;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = KernelUeventGroup;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool IsPowerSupplyUevent(const QByteArray& datagram)
{
    for (const QByteArray& field : datagram.split('\0')) {
        if (field == "SUBSYSTEM=power_supply")
            return true;
    }
    return false;
}

PowerSupplyUevents::PowerSupplyUevents(QObject* parent)
    : PowerSupplyUevents(openKernelUeventSocket(), parent)
{
}

PowerSupplyUevents::PowerSupplyUevents(int socket, QObject* parent)
    : QObject(parent), m_socket(socket)
{
    if (m_socket < 0)
        return;
    m_notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PowerSupplyUevents::readPending);
}

PowerSupplyUevents::~PowerSupplyUevents()
{
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
}

void PowerSupplyUevents::readPending()
{
    // Everything waiting is read at once: a plug announces the adapter and each battery,
    // and one reading of the tree serves them all.
    bool powerSupply = false;
    QByteArray datagram(LongestUevent, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::recv(m_socket, datagram.data(), std::size_t(datagram.size()), MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // More came than the socket holds: the lost ones may have been power supplies'.
            if (errno == ENOBUFS)
                powerSupply = true;
            break;
        }
        if (got == 0) {
            // A socket at its end (the peer of a test's pair went) would wake the loop for
            // ever; the poll goes on without it.
            m_notifier->setEnabled(false);
            break;
        }
        powerSupply = powerSupply || IsPowerSupplyUevent(QByteArray::fromRawData(datagram.constData(), got));
    }
    if (powerSupply)
        emit changed();
}
