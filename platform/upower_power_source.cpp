/*
 * Keeps a cache of UPower's manager and device properties over D-Bus and derives a PowerStatus
 * from it. All reads are asynchronous: readManager, enumerateDevices and readDevice send the
 * calls, the matching take functions store the replies, and change signals patch the same cache in
 * between. Updates lead to updateStatus, which recomputes the status and queues one
 * announceIfChanged. The status stays at its default until the manager, the device list and every
 * known device have answered. A change of the service's owner empties the cache and raises
 * m_generation, so that replies to older calls are dropped.
 */
#include "platform/upower_power_source.h"

#include "platform/bus_name_owner.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString Service = QStringLiteral("org.freedesktop.UPower");
const QString ManagerPath = QStringLiteral("/org/freedesktop/UPower");
const QString ManagerInterface = QStringLiteral("org.freedesktop.UPower");
const QString DeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString PropertiesChanged = QStringLiteral("PropertiesChanged");

const QString OnBattery = QStringLiteral("OnBattery");
const QString Type = QStringLiteral("Type");
const QString PowerSupply = QStringLiteral("PowerSupply");
const QString IsPresent = QStringLiteral("IsPresent");
const QString Percentage = QStringLiteral("Percentage");
const QString Energy = QStringLiteral("Energy");
const QString EnergyFull = QStringLiteral("EnergyFull");
const QString EnergyRate = QStringLiteral("EnergyRate");
const QString TimeToEmpty = QStringLiteral("TimeToEmpty");
// The properties applyDevice stores. A name added there belongs here too, or its invalidation will
// not cause a new read.
const QStringList DeviceProperties{Type, PowerSupply, IsPresent, Percentage, Energy, EnergyFull, EnergyRate,
                                   TimeToEmpty};

constexpr quint32 BatteryType = 2;

// A stuck UPower costs one read every this long, on no thread that waits for it.
constexpr int CallTimeoutMs = 5000;

// Past any time left worth showing, and within what a 64-bit count of seconds holds.
constexpr double LongestTimeToEmpty = 1e12;

// A value UPower sent, or `fallback` when it sent something else.
double number(const QVariant& value, double fallback)
{
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok ? result : fallback;
}

} // namespace

// A single battery keeps UPower's own percentage and time; several are merged by energy. 20 of 40
// Wh and 30 of 60 Wh give 100 * 50 / 100 = 50 %, and a total rate of 10 W gives 3600 * 50 / 10 =
// 18000 s.
UPowerValues CombineBatteries(bool onBattery, const QList<UPowerDevice>& devices)
{
    UPowerValues values;
    values.onBattery = onBattery;
    QList<UPowerDevice> batteries;
    for (const UPowerDevice& device : devices) {
        // All three are required: the battery of an attached device does not power the machine,
        // and an empty bay has nothing to add.
        if (device.type == BatteryType && device.powerSupply && device.isPresent)
            batteries.append(device);
    }
    if (batteries.isEmpty())
        return values;
    values.isPresent = true;
    if (batteries.size() == 1) {
        values.percentage = batteries.front().percentage;
        values.timeToEmpty = batteries.front().timeToEmpty;
        return values;
    }

    double energy = 0;
    double energyFull = 0;
    double rate = 0;
    double percentages = 0;
    bool allGiveEnergies = true;
    for (const UPowerDevice& battery : batteries) {
        energy += battery.energy;
        energyFull += battery.energyFull;
        // The magnitude is summed, so that rates of opposite sign do not cancel out.
        rate += std::abs(battery.energyRate);
        percentages += battery.percentage;
        // One battery without a full energy spoils the energy sums for all of them, and the plain
        // mean is used instead: 40 % and 80 % give 60 %.
        allGiveEnergies = allGiveEnergies && battery.energyFull > 0;
    }
    values.percentage = allGiveEnergies ? 100.0 * energy / energyFull : percentages / double(batteries.size());
    // A rate of 0 makes this infinite or NaN, hence the tests before it is used. The cap keeps
    // llround within the range of its result.
    const double seconds = 3600.0 * energy / rate;
    if (allGiveEnergies && rate > 0 && std::isfinite(seconds) && seconds > 0)
        values.timeToEmpty = qint64(std::llround(std::min(seconds, LongestTimeToEmpty)));
    return values;
}

PowerStatus MapUPowerValues(const UPowerValues& values)
{
    PowerStatus status;
    status.acLineStatus = values.onBattery ? 0 : 1;
    if (!values.isPresent) {
        status.percent = 255;
        status.secondsLeft = -1;
        return status;
    }
    // A percentage that is NaN or out of range becomes 255 and is not clamped: 49.5 gives 50,
    // while 100.4 or -1 gives 255.
    const bool percentMeant = std::isfinite(values.percentage) && values.percentage >= 0 && values.percentage <= 100;
    status.percent = percentMeant ? int(std::lround(values.percentage)) : 255;
    // A time left is given only on battery and only when positive. The cap is applied in 64 bits,
    // before the value is narrowed to int.
    if (!values.onBattery || values.timeToEmpty <= 0)
        status.secondsLeft = -1;
    else
        status.secondsLeft = int(std::min<qint64>(values.timeToEmpty, LongestSecondsLeft));
    return status;
}

// Only subscribes; the first read follows when m_owner reports an owner. The SLOT strings are
// matched at run time, so a changed slot signature has to be changed here as well.
UPowerPowerSource::UPowerPowerSource(QDBusConnection bus, QObject* parent)
    : PowerSource(parent), m_bus(std::move(bus)), m_owner(new BusNameOwner(m_bus, Service, this))
{
    // No sender in the subscriptions (see BusNameOwner); the slots check it. The devices'
    // changes are one subscription for every path, matched by the interface they carry.
    m_bus.connect(QString(), ManagerPath, PropertiesInterface, PropertiesChanged, this,
                  SLOT(onManagerPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    m_bus.connect(QString(), QString(), PropertiesInterface, PropertiesChanged, {DeviceInterface}, QString(), this,
                  SLOT(onDevicePropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    m_bus.connect(QString(), ManagerPath, ManagerInterface, QStringLiteral("DeviceAdded"), this,
                  SLOT(onDeviceAdded(QDBusObjectPath, QDBusMessage)));
    m_bus.connect(QString(), ManagerPath, ManagerInterface, QStringLiteral("DeviceRemoved"), this,
                  SLOT(onDeviceRemoved(QDBusObjectPath, QDBusMessage)));
    connect(m_owner, &BusNameOwner::ownerChanged, this, &UPowerPowerSource::onOwnerChanged);
}

bool UPowerPowerSource::awaitsAnswer() const
{
    // False once it is known that nobody owns the service, as no answer is to be expected then.
    return !m_owner->known() || (!m_owner->owner().isEmpty() && !m_answered);
}

void UPowerPowerSource::refresh()
{
    // Without UPower, refreshed() is emitted inside this call, so a listener has to be connected
    // beforehand.
    if (m_owner->owner().isEmpty()) {
        emit refreshed();
        return;
    }
    // afterAnswer ends the refresh. Calls already on their way are marked to be repeated, so the
    // refresh waits for replies to requests sent after it began.
    m_refreshing = true;
    readAll();
}

void UPowerPowerSource::onOwnerChanged()
{
    // Replies to the previous owner's calls still arrive, but carry the old number and are
    // ignored. The call records can therefore be reset here without waiting for them.
    ++m_generation;
    m_onBattery = false;
    m_managerCall = {};
    m_listCall = {};
    m_devices.clear();
    m_deviceCalls.clear();
    const bool wasAnswered = m_answered;
    m_answered = false;
    // The status falls back to its default before answeredChanged goes out.
    updateStatus();
    if (wasAnswered)
        emit answeredChanged();
    if (m_owner->owner().isEmpty()) {
        // With no owner left, no reply will end a pending refresh, so it ends here. With a new
        // owner it stays pending, and the reads below finish it.
        if (m_refreshing) {
            m_refreshing = false;
            emit refreshed();
        }
        return;
    }
    readAll();
}

void UPowerPowerSource::readAll()
{
    readManager();
    enumerateDevices();
    // readDevice leaves m_devices itself untouched, so the iterator stays valid.
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it)
        readDevice(it.key());
}

// Allows one call at a time for each target. Requests made while one is out are folded into a
// single repeat: three of them cause one more call, sent when the reply is taken.
bool UPowerPowerSource::startCall(Call& call)
{
    if (call.onItsWay) {
        call.again = true;
        return false;
    }
    call.onItsWay = true;
    return true;
}

void UPowerPowerSource::readManager()
{
    if (!startCall(m_managerCall))
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, ManagerPath, PropertiesInterface,
                                                       QStringLiteral("GetAll"));
    call << ManagerInterface;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeoutMs), this);
    // The generation is captured by value at sending time, to be compared when the reply comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation = m_generation](QDBusPendingCallWatcher* finished) { takeManager(finished, generation); });
}

void UPowerPowerSource::enumerateDevices()
{
    if (!startCall(m_listCall))
        return;
    const QDBusMessage call = QDBusMessage::createMethodCall(Service, ManagerPath, ManagerInterface,
                                                             QStringLiteral("EnumerateDevices"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation = m_generation](QDBusPendingCallWatcher* finished) {
                takeDeviceList(finished, generation);
            });
}

void UPowerPowerSource::addDevice(const QString& path)
{
    // The device list and a DeviceAdded signal may both name a device; the second mention must not
    // reset what was read.
    if (m_devices.contains(path))
        return;
    m_devices.insert(path, UPowerDevice{});
    // m_devices and m_deviceCalls hold the same paths, so entries are added and removed in pairs.
    // The new record is unanswered, which holds back the first m_answered until this device has
    // been read.
    m_deviceCalls.insert(path, Call{});
    readDevice(path);
}

void UPowerPowerSource::readDevice(const QString& path)
{
    const auto found = m_deviceCalls.find(path);
    // The path may have been removed since the read was asked for.
    if (found == m_deviceCalls.end() || !startCall(*found))
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, path, PropertiesInterface, QStringLiteral("GetAll"));
    call << DeviceInterface;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path, generation = m_generation](QDBusPendingCallWatcher* finished) {
                takeDevice(path, finished, generation);
            });
}

void UPowerPowerSource::takeManager(QDBusPendingCallWatcher* watcher, quint64 generation)
{
    watcher->deleteLater();
    if (generation != m_generation)
        return;
    // Cleared before a possible repeat, which startCall would otherwise only mark and not send.
    m_managerCall.onItsWay = false;
    const QDBusPendingReply<QVariantMap> reply = *watcher;
    const bool noAnswer = reply.isError() && IsNoAnswer(reply.error());
    if (!reply.isError()) {
        const QVariantMap properties = reply.value();
        if (const auto it = properties.constFind(OnBattery); it != properties.constEnd())
            m_onBattery = it->toBool();
        m_managerCall.answered = true;
    }
    // A value was invalidated meanwhile, or UPower is stuck: its next answer counts.
    if (std::exchange(m_managerCall.again, false) || noAnswer)
        readManager();
    // Comes after the repeat has been sent, so that anyCallOnItsWay sees it and a refresh keeps
    // waiting.
    afterAnswer(noAnswer);
}

void UPowerPowerSource::takeDeviceList(QDBusPendingCallWatcher* watcher, quint64 generation)
{
    watcher->deleteLater();
    if (generation != m_generation)
        return;
    m_listCall.onItsWay = false;
    const QDBusPendingReply<QList<QDBusObjectPath>> reply = *watcher;
    const bool noAnswer = reply.isError() && IsNoAnswer(reply.error());
    if (!reply.isError()) {
        QStringList listed;
        for (const QDBusObjectPath& device : reply.value())
            listed << device.path();
        // A device that went while the program was not listening (asleep, say).
        for (const QString& known : m_devices.keys()) {
            // keys() returned a copy, so removing from the map does not disturb the loop.
            if (!listed.contains(known)) {
                m_devices.remove(known);
                m_deviceCalls.remove(known);
            }
        }
        // The devices are added before afterAnswer runs, so the list's own reply cannot make the
        // source count as answered while a new device is unread.
        for (const QString& device : listed)
            addDevice(device);
        m_listCall.answered = true;
    }
    if (std::exchange(m_listCall.again, false) || noAnswer)
        enumerateDevices();
    afterAnswer(noAnswer);
}

void UPowerPowerSource::takeDevice(const QString& path, QDBusPendingCallWatcher* watcher, quint64 generation)
{
    watcher->deleteLater();
    const auto call = m_deviceCalls.find(path);
    // A device removed while its read was under way is not brought back by the late reply.
    if (generation != m_generation || call == m_deviceCalls.end())
        return;
    call->onItsWay = false;
    const QDBusPendingReply<QVariantMap> reply = *watcher;
    const bool noAnswer = reply.isError() && IsNoAnswer(reply.error());
    // Dropping the record also keeps a vanished device from holding back m_answered for good. When
    // UPower merely failed to answer, the device stays and is asked again.
    if (reply.isError() && !noAnswer) {
        // Gone before it could be read: its DeviceRemoved is on its way.
        m_devices.remove(path);
        m_deviceCalls.erase(call);
    } else {
        if (!reply.isError()) {
            applyDevice(m_devices[path], reply.value());
            call->answered = true;
        }
        if (std::exchange(call->again, false) || noAnswer)
            readDevice(path);
    }
    afterAnswer(noAnswer);
}

// Changes only the properties present in the map, so it serves both a full GetAll reply and the
// partial maps of change signals. A percentage that is not a number becomes NaN, which ends up as
// 255; unusable energies become 0.
void UPowerPowerSource::applyDevice(UPowerDevice& device, const QVariantMap& properties)
{
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const QString& name = it.key();
        if (name == Type)
            device.type = it->toUInt();
        else if (name == PowerSupply)
            device.powerSupply = it->toBool();
        else if (name == IsPresent)
            device.isPresent = it->toBool();
        else if (name == Percentage)
            device.percentage = number(*it, NAN);
        else if (name == Energy)
            device.energy = number(*it, 0);
        else if (name == EnergyFull)
            device.energyFull = number(*it, 0);
        else if (name == EnergyRate)
            device.energyRate = number(*it, 0);
        else if (name == TimeToEmpty)
            device.timeToEmpty = it->toLongLong();
    }
}

bool UPowerPowerSource::anyCallOnItsWay() const
{
    return m_managerCall.onItsWay || m_listCall.onItsWay
           || std::any_of(m_deviceCalls.cbegin(), m_deviceCalls.cend(), [](const Call& c) { return c.onItsWay; });
}

void UPowerPowerSource::afterAnswer(bool noAnswer)
{
    // Once UPower has answered, a device that comes later counts from its own answer on.
    const bool answered = m_managerCall.answered && m_listCall.answered
                          && std::all_of(m_deviceCalls.cbegin(), m_deviceCalls.cend(),
                                         [](const Call& c) { return c.answered; });
    // Happens once per owner; only onOwnerChanged clears the flag. The status is recomputed before
    // the signal, so that listeners find it up to date.
    if (answered && !m_answered) {
        m_answered = true;
        updateStatus();
        emit answeredChanged();
    } else {
        updateStatus();
    }
    // A stuck UPower does not hold up the notice of a resume; the cache follows when it answers.
    if (m_refreshing && (noAnswer || !anyCallOnItsWay())) {
        // Cleared before the signal, so that a slot may start another refresh.
        m_refreshing = false;
        emit refreshed();
    }
}

bool UPowerPowerSource::fromUPower(const QDBusMessage& message) const
{
    // An empty owner has to be ruled out first, or a message without a sender would match it.
    return !m_owner->owner().isEmpty() && message.service() == m_owner->owner();
}

void UPowerPowerSource::onManagerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                   const QStringList& invalidated, const QDBusMessage& message)
{
    if (interface != ManagerInterface || !fromUPower(message))
        return;
    if (const auto it = changed.constFind(OnBattery); it != changed.constEnd())
        m_onBattery = it->toBool();
    // An invalidated property comes without its new value, which has to be read.
    if (invalidated.contains(OnBattery))
        readManager();
    updateStatus();
}

void UPowerPowerSource::onDevicePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                  const QStringList& invalidated, const QDBusMessage& message)
{
    const auto device = m_devices.find(message.path());
    // The display device and the rest of what UPower sends are not read.
    if (interface != DeviceInterface || !fromUPower(message) || device == m_devices.end())
        return;
    applyDevice(*device, changed);
    // One read fetches all properties, however many were invalidated.
    if (std::any_of(invalidated.cbegin(), invalidated.cend(),
                    [](const QString& name) { return DeviceProperties.contains(name); }))
        readDevice(message.path());
    updateStatus();
}

void UPowerPowerSource::onDeviceAdded(const QDBusObjectPath& device, const QDBusMessage& message)
{
    if (!fromUPower(message))
        return;
    addDevice(device.path());
}

void UPowerPowerSource::onDeviceRemoved(const QDBusObjectPath& device, const QDBusMessage& message)
{
    if (!fromUPower(message))
        return;
    m_devices.remove(device.path());
    m_deviceCalls.remove(device.path());
    // The removed device may have been the last one without an answer, or the last call a refresh
    // waited for, so both are checked again.
    afterAnswer(false);
}

void UPowerPowerSource::updateStatus()
{
    const PowerStatus status = m_answered ? MapUPowerValues(CombineBatteries(m_onBattery, m_devices.values()))
                                          : PowerStatus{};
    if (status == m_status)
        return;
    // Stored even while a notice is pending; the queued announceIfChanged then works from the
    // latest status.
    m_status = status;
    if (m_noticePending)
        return;
    // Signals that arrive together (an unplug changes OnBattery and the battery at once)
    // give one notice.
    m_noticePending = true;
    QTimer::singleShot(0, this, &UPowerPowerSource::announceIfChanged);
}

void UPowerPowerSource::announceIfChanged()
{
    // Cleared before the signal, so that a change made by a slot queues a notice of its own.
    m_noticePending = false;
    // Compares with the last announced status, not the previous one: small steps add up until they
    // show, and a change undone before the event loop runs gives no notice.
    if (!ShowsDifferently(m_announced, m_status))
        return;
    m_announced = m_status;
    emit powerChanged();
}
