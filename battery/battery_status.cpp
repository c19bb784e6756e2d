#include "battery/battery_status.h"

#include "timekeeping/format_date_time.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QString NeededWave = QStringLiteral("NEEDED.WAV");

// The system reports what it cannot tell as -1 s and 255 %; both, and any other value out
// of range, read as 0.
int secondsLeftOf(const PowerStatus& status)
{
    return status.secondsLeft < 1 ? 0 : status.secondsLeft;
}

int percentOf(const PowerStatus& status)
{
    return status.percent < 1 || status.percent > 100 ? 0 : status.percent;
}

// For machines whose power management gives no time: the share of a full battery's life.
// At 1 % the estimate would only be noise, so it stays 0. The product is taken in floating
// point and clamped, since "Battery Life" has no range (a negative or huge value would
// otherwise give a negative time or an int overflow).
int estimatedSecondsLeft(int seconds, int percent, int batteryLifeMinutes)
{
    if (seconds != 0 || percent <= 1)
        return seconds;
    const double estimate = std::round(double(batteryLifeMinutes) * 60.0 * (percent * 0.01));
    return int(std::clamp(estimate, 0.0, double(INT_MAX)));
}

QString percentText(int percent)
{
    return QString::number(percent).rightJustified(3, u' ') + u'X';
}

// A warning at a level above 10 % shows the low battery; the crossed-out one keeps its place.
QString levelIcon(int percent, bool low)
{
    if (percent <= 5)
        return QStringLiteral("B1");
    if (percent <= 10 || low)
        return QStringLiteral("B2");
    if (percent <= 50)
        return QStringLiteral("B3");
    return QStringLiteral("BFULL");
}

// The extra width uncovers the battery gauge and, on mains, the plug picture beside it.
// The frame and the title are the window manager's, around this width.
int extraWidth(bool onMains, const BatteryDisplayOptions& options)
{
    if (!options.icons)
        return 0;
    return onMains ? 67 : 33;
}

} // namespace

QString FormatBatteryTime(int seconds)
{
    seconds = qMax(seconds, 0);
    const int hours = seconds / 3600;
    const int minutes = (seconds - hours * 3600) / 60;
    return QString::number(hours) + u':' + QString::number(minutes).rightJustified(2, u'0');
}

BatteryMonitor::BatteryMonitor(PowerSource& power, SoundOutput& sound, const Clock& clock,
                               QString programDirectory, FileExists fileExists)
    : m_power(power)
    , m_sound(sound)
    , m_clock(clock)
    , m_programDirectory(std::move(programDirectory))
    , m_fileExists(std::move(fileExists))
{
}

void BatteryMonitor::UpdateBatteryStatus(const BatteryDisplayOptions& options, BatteryView& view,
                                         BatteryWarnings* warnings)
{
    if (options.sound)
        m_sound.beep();

    const PowerStatus status = m_power.read();
    const bool onMains = status.acLineStatus == 1;
    const int percent = percentOf(status);
    const int seconds = estimatedSecondsLeft(secondsLeftOf(status), percent, options.batteryLifeMinutes);
    const bool low = warnings && warnings->update(status, m_power.isProvisional(), seconds, options.warnings);

    const QString timeText = FormatBatteryTime(seconds);
    const QString chargeText = percentText(percent);
    view.setTimeText(timeText);
    view.setPercentText(chargeText);

    if (percent == 100)
        view.setCaption(QStringLiteral("Full Battery"));
    else
        view.setCaption(onMains ? QStringLiteral("Charging") : QStringLiteral("Battery"));
    view.setInsideWidth(options.clockWidth + extraWidth(onMains, options));

    // A reading that only stands in until the system answers (the failed query shown while
    // UPower has not) has not seen the machine on battery, nor on mains.
    const bool seen = !m_power.isProvisional();
    if (seen && onMains) {
        // The state moves before the sound: playing blocks, and an update that runs after
        // it (or after a failed play) must not announce the same return of power again.
        if (m_powerSoundState == 1 && options.sound && m_fileExists(m_programDirectory + NeededWave)) {
            m_powerSoundState = 2;
            m_sound.playWaveFile(NeededWave, 1);
        }
    } else if (seen && m_powerSoundState == 2) {
        m_powerSoundState = 1;
    }

    view.setGaugeCompleted(percent);
    view.setTrayTip(TipDateTime(m_clock.now())
                    + QStringLiteral("  Battery Life: ") + timeText + QStringLiteral("hrs ")
                    + chargeText.left(3) + u'%');
    view.setTrayIcon(onMains ? QStringLiteral("POWER") : levelIcon(percent, low));
    if (warnings)
        warnings->announce(options.sound);
}

int BatteryMonitor::ArmBatteryTimer(int updateIntervalSeconds)
{
    if (m_powerSoundState == 0)
        m_powerSoundState = 2;
    if (updateIntervalSeconds <= 0 || updateIntervalSeconds > INT_MAX / 1000)
        return 0;
    return updateIntervalSeconds * 1000;
}
