/*
 * Serves one power reading from two backends and switches between them as they come and go. The
 * constructor starts with what sysfs offers; onBusConnected() adds the UPower source, whose
 * answeredChanged leads back to chooseBackend(). Notices go out through announce(), which keeps
 * the announced reading in m_announced, and announceIfChanged() compares with it to stay quiet
 * when nothing visible changed.
 */
#include "platform/auto_power_source.h"

#include "platform/bus_name_owner.h"
#include "platform/system_bus.h"
#include "platform/upower_power_source.h"

AutoPowerSource::AutoPowerSource(SystemBusLink& bus, QString sysfsRoot, int sysfsPollIntervalMs, QObject* parent)
    : PowerSource(parent),
      m_bus(bus),
      m_sysfsRoot(std::move(sysfsRoot)),
      m_sysfsPollIntervalMs(sysfsPollIntervalMs)
{
    // Must precede the read below, since m_backend starts as None and read() would return the
    // default status.
    chooseBackend();
    m_announced = read();
    if (m_bus.state() == SystemBusLink::State::Connected)
        onBusConnected();
    else
        connect(&m_bus, &SystemBusLink::connected, this, &AutoPowerSource::onBusConnected);
}

AutoPowerSource::~AutoPowerSource() = default;

PowerStatus AutoPowerSource::read()
{
    switch (m_backend) {
    case Backend::UPower:
        // m_upower is set here: chooseBackend() picks UPower only when it exists, and it is not
        // reset afterwards.
        return m_upower->read();
    case Backend::Sysfs:
        return m_sysfs->read();
    case Backend::None:
        break;
    }
    return {};
}

bool AutoPowerSource::isProvisional() const
{
    if (m_backend == Backend::UPower)
        return false;
    // Provisional means UPower may still take over: while the bus is awaited, or while UPower owes
    // its answer. With the bus unavailable, the sysfs or empty reading is final.
    switch (m_bus.state()) {
    case SystemBusLink::State::Waiting:
        return true;
    case SystemBusLink::State::Connected:
        return m_upower && m_upower->awaitsAnswer();
    case SystemBusLink::State::Unavailable:
        break;
    }
    return false;
}

void AutoPowerSource::onBusConnected()
{
    QDBusConnection bus = m_bus.connection();
    m_upower = std::make_unique<UPowerPowerSource>(bus);
    connect(m_upower.get(), &UPowerPowerSource::answeredChanged, this, &AutoPowerSource::chooseBackend);
    connect(m_upower.get(), &PowerSource::powerChanged, this, &AutoPowerSource::announceIfChanged);
    connect(m_upower.get(), &UPowerPowerSource::refreshed, this, &AutoPowerSource::announce);

    // Subscribed without a sender, like UPower's signals, and checked against logind's owner.
    m_logind = new BusNameOwner(bus, QStringLiteral("org.freedesktop.login1"), this);
    // The trailing QDBusMessage parameter gives the slot the sender's unique name, which it needs
    // for the owner check.
    bus.connect(QString(), QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool, QDBusMessage)));
}

void AutoPowerSource::chooseBackend()
{
    Backend wanted = Backend::None;
    if (m_upower && m_upower->hasAnswered())
        wanted = Backend::UPower;
    else if (SysfsPowerSource::available(m_sysfsRoot))
        wanted = Backend::Sysfs;

    if (wanted == Backend::Sysfs && !m_sysfs) {
        auto uevents = m_sysfsPollIntervalMs > 0 ? std::make_unique<PowerSupplyUevents>() : nullptr;
        m_sysfs = std::make_unique<SysfsPowerSource>(m_sysfsRoot, m_sysfsPollIntervalMs, std::move(uevents));
        connect(m_sysfs.get(), &PowerSource::powerChanged, this, &AutoPowerSource::announceIfChanged);
    } else if (wanted != Backend::Sysfs) {
        // Switching back to sysfs later builds a new source.
        m_sysfs.reset();
    }
    // Set before announcing, because read() dispatches on it.
    m_backend = wanted;
    announceIfChanged();
}

void AutoPowerSource::onPrepareForSleep(bool start, const QDBusMessage& message)
{
    // The empty owner is ruled out first: until the daemon answers, there is nothing to compare a
    // sender with.
    if (!m_logind || m_logind->owner().isEmpty() || message.service() != m_logind->owner())
        return;
    emit preparingForSleep(start);
    if (start)
        return;
    // UPower is asked again first, as its last reading may date from before the sleep. Either way
    // the notice goes out even if the reading is unchanged.
    if (m_backend == Backend::UPower)
        m_upower->refresh();  // refreshed() brings the notice
    else
        announce();
}

void AutoPowerSource::announceIfChanged()
{
    if (ShowsDifferently(m_announced, read()))
        announce();
}

void AutoPowerSource::announce()
{
    // Stored before the signal, so a slot that leads back to announceIfChanged() compares with the
    // new reading.
    m_announced = read();
    emit powerChanged();
}
