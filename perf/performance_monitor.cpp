/*
 * Refreshes a CPU bar and a text read-out at a regular period. Changes of period or enabling go
 * through setTimer3, which has the period kept either by a QTimer or by counting the seconds
 * reported to ClockTick. Both ways end in Timer3Timer, which samples the statistics, turns
 * counters into rates against the previous sample and passes the results to the view. The period
 * and the enabled flag are separate state, and a refresh needs both.
 */
#include "perf/performance_monitor.h"

#include "config/settings_model.h"
#include "platform/statistics_source.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace {

constexpr int MsPerSecond = 1000;

} // namespace

PerformanceMonitor::PerformanceMonitor(StatisticsSource& statistics, SettingsModel& settings, PerformanceView& view)
    : m_statistics(statistics), m_settings(settings), m_view(view)
{
    // With m_timer3 as context, both connections end when this member is destroyed, so neither
    // lambda outlives the monitor it captures.
    QObject::connect(&m_timer3, &QTimer::timeout, &m_timer3, [this] { Timer3Timer(); });
    QObject::connect(&m_settings, &SettingsModel::changed, &m_timer3, [this](SettingKey key) {
        constexpr ReadoutForm Forms[] = {ReadoutForm::Off, ReadoutForm::Normal, ReadoutForm::Kilo, ReadoutForm::Mega};
        // Changes of other keys give -1, which fails the range test like a mode of 7 does, and the
        // form stays as it was.
        const int mode = key.id == SettingId::PerformanceDisplay ? performanceDisplay() : -1;
        if (mode >= 0 && mode < int(std::size(Forms)))
            m_readoutForm = Forms[mode];
    });
}

bool PerformanceMonitor::cpuMeterOn() const
{
    return m_settings.boolean(SettingId::CpuMeter);
}

int PerformanceMonitor::performanceDisplay() const
{
    return m_settings.integer(SettingId::PerformanceDisplay);
}

QString PerformanceMonitor::performanceKey() const
{
    return m_settings.text(SettingId::PerformanceKey);
}

int PerformanceMonitor::refreshIntervalSeconds() const
{
    return m_settings.integer(SettingId::PerformanceRefreshInterval);
}

void PerformanceMonitor::setTimer3(int intervalMs, bool enabled)
{
    // Applying unchanged settings must not restart the period, or repeated calls would keep
    // putting off the next refresh.
    if (intervalMs == m_intervalMs && enabled == m_timerEnabled)
        return;
    m_intervalMs = intervalMs;
    m_timerEnabled = enabled;
    m_clockSeconds = 0;
    // A QTimer with interval 0 would fire without pause; Timer3's 0 means never.
    if (m_timerEnabled && m_intervalMs > 0 && !countsClockSeconds())
        m_timer3.start(m_intervalMs);
    else
        m_timer3.stop();
}

bool PerformanceMonitor::countsClockSeconds() const
{
    // A period of 0 also passes this test, which is why performanceTimerRunning() checks for a
    // positive period itself.
    return m_followsClock && m_intervalMs % MsPerSecond == 0;
}

bool PerformanceMonitor::performanceTimerRunning() const
{
    if (countsClockSeconds())
        return m_timerEnabled && m_intervalMs > 0;
    return m_timer3.isActive();
}

void PerformanceMonitor::FollowClockSeconds(const QTime& shown)
{
    m_followsClock = true;
    m_clockSecond = shown;
    m_clockSeconds = 0;
    // From here the ticks count the period; a QTimer left running would refresh a second time.
    if (countsClockSeconds())
        m_timer3.stop();
}

void PerformanceMonitor::ClockTick(const QTime& shown)
{
    if (shown == m_clockSecond)
        return;
    // Noted even while Timer3 is off, so that a later start counts from the current second.
    m_clockSecond = shown;
    if (!countsClockSeconds() || !performanceTimerRunning())
        return;
    // With a period of 3000 ms, the first two new seconds make the count 1 and 2 and return, and
    // the third refreshes. A jump of the clock counts as one second, however far it goes.
    if (++m_clockSeconds < m_intervalMs / MsPerSecond)
        return;
    m_clockSeconds = 0;
    Timer3Timer();
}

void PerformanceMonitor::ApplyPerformanceSettings()
{
    // A negative interval is off like 0; one beyond the timer's range is its longest period.
    const qint64 seconds = refreshIntervalSeconds();
    // The product is taken in 64 bits: 3000000 s would be 3000000000 ms, and is cut to 2147483647.
    // That is no whole number of seconds, so such a period runs on the QTimer even when a clock is
    // followed.
    const int intervalMs = seconds <= 0 ? 0 : int(std::min<qint64>(seconds * MsPerSecond, std::numeric_limits<int>::max()));
    setTimer3(intervalMs, m_timerEnabled);
    if (performanceDisplay() > 0) {
        m_view.setReadoutShown(true);
        setTimer3(m_intervalMs, true);
    } else {
        m_view.setReadoutShown(false);
        // The CPU bar needs the timer too, so with the meter on the flag is left as it is.
        if (!cpuMeterOn())
            setTimer3(m_intervalMs, false);
    }
    m_view.setPerformanceKeyCaption(QStringLiteral("Performance &Key (") + performanceKey() + QStringLiteral(")..."));
}

void PerformanceMonitor::SetCpuBarVisible(bool visible)
{
    m_view.setCpuBarVisible(visible);
}

void PerformanceMonitor::SetPerformanceTimerEnabled(bool enabled)
{
    setTimer3(m_intervalMs, enabled);
}

void PerformanceMonitor::PerformanceKeyChooser()
{
    m_view.showKeyChooser();
}

void PerformanceMonitor::Timer3Timer()
{
    m_statistics.beginRefresh();
    const QString key = performanceKey();
    const std::optional<StatisticInfo> keyInfo = m_statistics.info(key);
    const bool differentiate = keyInfo && keyInfo->differentiate;
    const int display = performanceDisplay();

    // One read of the CPU usage serves the bar and, when it is the key, the read-out.
    std::optional<qint32> sample;
    if (cpuMeterOn()) {
        const qint32 usage = m_statistics.value(CpuUsageKey).value_or(0);
        m_view.setCpuBarCompleted(usage);
        if (key == CpuUsageKey && display > 0)
            sample = usage;
    }
    // Skipped when the CPU reading already serves as the key's value.
    if (display > 0 && !sample)
        sample = m_statistics.value(key).value_or(0);

    const qint32 current = sample.value_or(0);
    // A counter that went from 1000 to 1600 over an interval of 3 seconds shows 200.
    const qint32 shown = differentiate ? RatePerSecond(current, m_previousSample, refreshIntervalSeconds()) : current;
    // The raw value is kept, not the rate, since the next difference is taken between raw values.
    m_previousSample = current;
    m_view.setReadoutText(FormatReadout(shown, m_readoutForm));
}

void PerformanceMonitor::ApplyCpuMeterCheckMark()
{
    if (cpuMeterOn()) {
        SetCpuBarVisible(true);
        SetPerformanceTimerEnabled(true);
        return;
    }
    SetCpuBarVisible(false);
    // A negative mode leaves the timer alone here, but ApplyPerformanceSettings, which tests for a
    // mode above 0, turns it off when the meter is off.
    if (performanceDisplay() == 0)
        SetPerformanceTimerEnabled(false);
}

void PerformanceMonitor::ApplyLoadedSettings()
{
    // This call enables the timer for the bar, which the next one does not do by itself; it only
    // leaves the flag alone when the meter is on.
    ApplyCpuMeterCheckMark();
    ApplyPerformanceSettings();
}

QString PerformanceMonitor::ChooseKey(const QString& name)
{
    StoreKey(name);
    const std::optional<StatisticInfo> info = m_statistics.info(name);
    // The kept sample belongs to the former key, and a difference between two statistics would
    // mean nothing.
    m_previousSample = 0;
    return info ? info->description : QString();
}

// Leaves the previous sample alone, so storing the key already chosen does not disturb its running
// rate.
void PerformanceMonitor::StoreKey(const QString& name)
{
    m_settings.set({SettingId::PerformanceKey}, name);
}
