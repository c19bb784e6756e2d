/*
 * Works out mains state, battery percentage and time left from the attribute files of a
 * power-supply directory. read() walks the supplies afresh, turns each usable battery into a
 * BatteryReading in common units through readBattery, and merges them into one PowerStatus. The
 * poll timer and the uevent object both lead to readAgain, which reads, compares with m_last and
 * emits powerChanged only when the difference shows.
 */
#include "platform/sysfs_power_source.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Nothing means the file could not be opened; a read that fails after that gives empty text.
// Trimming drops the closing newline, so callers can compare with plain words such as "Battery".
std::optional<QByteArray> readAttribute(const QString& supplyPath, const char* name)
{
    QFile file(supplyPath + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Attributes are one short line; reading more would only pick up garbage.
    return file.read(64).trimmed();
}

// Missing, empty and non-numeric attributes all come back as nothing, so callers need a single
// fallback.
std::optional<qint64> readNumber(const QString& supplyPath, const char* name)
{
    const auto text = readAttribute(supplyPath, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

struct BatteryReading {
    bool discharging = false;
    std::optional<int> capacityPercent;  // the kernel's own percentage
    // Energies in µWh and rate in µW; absent when the battery gives neither energy nor charge.
    std::optional<double> energyNow;
    std::optional<double> energyFull;
    double powerRate = 0;
    std::optional<qint64> kernelSecondsToEmpty;
};

std::optional<BatteryReading> readBattery(const QString& path)
{
    // A battery without a "present" file counts as present; only an explicit 0 marks an empty bay.
    if (readNumber(path, "present").value_or(1) == 0)
        return std::nullopt;
    // Scope "Device" marks the battery of a peripheral such as a mouse, which does not power this
    // machine.
    if (readAttribute(path, "scope").value_or(QByteArray()) == "Device")
        return std::nullopt;

    BatteryReading battery;
    battery.discharging = readAttribute(path, "status").value_or(QByteArray()) == "Discharging";
    if (const auto capacity = readNumber(path, "capacity"))
        battery.capacityPercent = static_cast<int>(*capacity);
    battery.kernelSecondsToEmpty = readNumber(path, "time_to_empty_now");

    const auto energyNow = readNumber(path, "energy_now");
    const auto energyFull = readNumber(path, "energy_full");
    if (energyNow && energyFull) {
        battery.energyNow = static_cast<double>(*energyNow);
        battery.energyFull = static_cast<double>(*energyFull);
        // Drivers disagree on the sign of the rate while discharging.
        battery.powerRate = static_cast<double>(std::llabs(readNumber(path, "power_now").value_or(0)));
        return battery;
    }

    const auto chargeNow = readNumber(path, "charge_now");
    const auto chargeFull = readNumber(path, "charge_full");
    if (chargeNow && chargeFull) {
        // µAh × V = µWh. Without a voltage the battery still gives a correct percentage
        // and time on its own; only its weight beside another battery is then a guess.
        const auto microvolts = readNumber(path, "voltage_now")
                                    ? readNumber(path, "voltage_now")
                                    : readNumber(path, "voltage_min_design");
        // For example 3,000,000 µAh at 11,400,000 µV is 3,000,000 × 11.4 = 34,200,000 µWh. Now,
        // full and rate share the factor, so it cancels out in a single battery's results.
        const double volts = microvolts && *microvolts > 0 ? static_cast<double>(*microvolts) / 1e6 : 1.0;
        battery.energyNow = static_cast<double>(*chargeNow) * volts;
        battery.energyFull = static_cast<double>(*chargeFull) * volts;
        battery.powerRate = static_cast<double>(std::llabs(readNumber(path, "current_now").value_or(0))) * volts;
    }
    return battery;
}

int clampedSeconds(double seconds)
{
    // Written as a negation so that NaN also gives -1. The cap below comes before rounding, which
    // keeps a huge estimate from a tiny rate within int.
    if (!(seconds > 0))
        return -1;
    return static_cast<int>(std::lround(std::min(seconds, static_cast<double>(LongestSecondsLeft))));
}

} // namespace

SysfsPowerSource::SysfsPowerSource(QString root, int pollIntervalMs, std::unique_ptr<PowerSupplyUevents> uevents,
                                   QObject* parent)
    : PowerSource(parent), m_root(std::move(root)), m_uevents(std::move(uevents))
{
    // The baseline for readAgain must exist before the first tick or event. With neither source of
    // changes nothing compares against it, and the read is spared.
    if (pollIntervalMs > 0 || m_uevents)
        m_last = read();
    if (pollIntervalMs > 0) {
        connect(&m_pollTimer, &QTimer::timeout, this, &SysfsPowerSource::readAgain);
        m_pollTimer.start(pollIntervalMs);
    }
    if (m_uevents)
        connect(m_uevents.get(), &PowerSupplyUevents::changed, this, &SysfsPowerSource::readAgain);
}

SysfsPowerSource::~SysfsPowerSource() = default;

bool SysfsPowerSource::available(const QString& root)
{
    // A directory that does not exist lists nothing, so the answer is then false.
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        const QByteArray type = readAttribute(path, "type").value_or(QByteArray());
        if (type == "Mains" || type.startsWith("USB")
            || (type == "Battery" && readAttribute(path, "scope").value_or(QByteArray()) != "Device"))
            return true;
    }
    return false;
}

PowerStatus SysfsPowerSource::read()
{
    bool anyExternalSupply = false;
    bool externalOnline = false;
    QList<BatteryReading> batteries;

    const QDir root(m_root);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = root.filePath(name);
        const QByteArray type = readAttribute(path, "type").value_or(QByteArray());
        if (type == "Mains" || type.startsWith("USB")) {
            anyExternalSupply = true;
            if (readNumber(path, "online").value_or(0) == 1)
                externalOnline = true;
        } else if (type == "Battery") {
            if (auto battery = readBattery(path))
                batteries.append(*battery);
        }
    }

    // With no battery this is false, so a desktop that lists no supply at all is taken to be on
    // mains power.
    const bool anyDischarging = std::any_of(batteries.cbegin(), batteries.cend(),
                                            [](const BatteryReading& b) { return b.discharging; });
    PowerStatus status;
    // Some machines list no mains supply at all; a battery that is not discharging is then
    // the best sign of external power.
    status.acLineStatus = (externalOnline || (!anyExternalSupply && !anyDischarging)) ? 1 : 0;

    if (batteries.isEmpty()) {
        status.percent = 255;
        status.secondsLeft = -1;
        return status;
    }

    // One battery without energies would leave the sums short, so the ratio is then given up for
    // the kernel's percentages.
    const bool allHaveEnergy = std::all_of(batteries.cbegin(), batteries.cend(),
                                           [](const BatteryReading& b) { return b.energyNow.has_value(); });
    double energyNow = 0;
    double energyFull = 0;
    double rate = 0;
    for (const BatteryReading& b : batteries) {
        energyNow += b.energyNow.value_or(0);
        energyFull += b.energyFull.value_or(0);
        rate += b.powerRate;
    }

    if (allHaveEnergy && energyFull > 0) {
        // Weighted by size: 40 of 50 Wh and 5 of 10 Wh give 45 / 60 = 75 percent, where the plain
        // mean of 80 and 50 would be 65.
        status.percent = static_cast<int>(std::lround(100.0 * energyNow / energyFull));
    } else {
        int sum = 0;
        int count = 0;
        for (const BatteryReading& b : batteries) {
            if (b.capacityPercent) {
                sum += *b.capacityPercent;
                ++count;
            }
        }
        status.percent = count > 0 ? static_cast<int>(std::lround(static_cast<double>(sum) / count)) : 255;
    }
    // A reading of 51 out of 50 gives 102 and becomes 100. The unknown mark 255 must stay out of
    // the clamp, or it would turn into a full battery.
    if (status.percent != 255)
        status.percent = std::clamp(status.percent, 0, 100);

    status.secondsLeft = -1;
    if (status.acLineStatus != 1 && anyDischarging) {
        // The kernel's own estimate wins when every discharging battery gives one.
        bool kernelKnows = true;
        qint64 kernelSeconds = 0;
        for (const BatteryReading& b : batteries) {
            if (!b.discharging)
                continue;
            // Estimates are added up as if the batteries drained one after another: 3600 s and
            // 1800 s give 5400 s. One without a positive estimate discards the sum.
            if (b.kernelSecondsToEmpty && *b.kernelSecondsToEmpty > 0)
                kernelSeconds += *b.kernelSecondsToEmpty;
            else
                kernelKnows = false;
        }
        // Failing that, µWh / µW gives hours: 30,000,000 / 10,000,000 × 3600 = 10,800 s before the
        // cap. With neither way open the value stays -1.
        if (kernelKnows)
            status.secondsLeft = clampedSeconds(static_cast<double>(kernelSeconds));
        else if (allHaveEnergy && rate > 0)
            status.secondsLeft = clampedSeconds(energyNow / rate * 3600.0);
    }
    return status;
}

void SysfsPowerSource::readAgain()
{
    const PowerStatus current = read();
    if (!ShowsDifferently(m_last, current))
        return;
    // Moves only on a visible difference, so small steps add up against the state kept here. Set
    // before the signal, so a slot that leads back here compares with the new state.
    m_last = current;
    emit powerChanged();
}
