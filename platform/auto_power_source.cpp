#include "platform/auto_power_source.h"

#include "platform/null_power_source.h"
#include "platform/upower_power_source.h"

#include <QDBusServiceWatcher>

AutoPowerSource::AutoPowerSource(QDBusConnection bus, QString sysfsRoot, int sysfsPollIntervalMs, QObject* parent)
    : PowerSource(parent),
      m_bus(std::move(bus)),
      m_sysfsRoot(std::move(sysfsRoot)),
      m_sysfsPollIntervalMs(sysfsPollIntervalMs)
{
    chooseBackend();
    if (!m_bus.isConnected())
        return;

    m_upowerWatcher = new QDBusServiceWatcher(QStringLiteral("org.freedesktop.UPower"), m_bus,
                                              QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_upowerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
        chooseBackend();
        emit powerChanged();
    });
    m_bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                  QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                  this, SLOT(onPrepareForSleep(bool)));
}

AutoPowerSource::~AutoPowerSource() = default;

PowerStatus AutoPowerSource::read()
{
    return m_source->read();
}

void AutoPowerSource::chooseBackend()
{
    Backend wanted = Backend::None;
    if (UPowerPowerSource::available(m_bus))
        wanted = Backend::UPower;
    else if (SysfsPowerSource::available(m_sysfsRoot))
        wanted = Backend::Sysfs;
    if (m_source && wanted == m_backend)
        return;

    m_backend = wanted;
    switch (wanted) {
    case Backend::UPower:
        m_source = std::make_unique<UPowerPowerSource>(m_bus);
        break;
    case Backend::Sysfs:
        m_source = std::make_unique<SysfsPowerSource>(m_sysfsRoot, m_sysfsPollIntervalMs);
        break;
    case Backend::None:
        m_source = std::make_unique<NullPowerSource>();
        break;
    }
    connect(m_source.get(), &PowerSource::powerChanged, this, &PowerSource::powerChanged);
}

void AutoPowerSource::onPrepareForSleep(bool start)
{
    emit preparingForSleep(start);
    if (!start)
        emit powerChanged();
}
