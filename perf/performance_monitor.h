#pragma once

#include "perf/perf_commands.h"
#include "perf/perf_readout.h"

#include <QString>
#include <QTime>
#include <QTimer>

class SettingsModel;
class StatisticsSource;

// What the performance monitor shows through the main window.
class PerformanceView {
public:
    virtual ~PerformanceView() = default;
    // NeatoMeter2, the CPU bar under the clock.
    virtual void setCpuBarVisible(bool visible) = 0;
    // Its Completed value, a percentage (Total 100); the meter drops repeats.
    virtual void setCpuBarCompleted(int percent) = 0;
    // LEDLabel3's caption; the label drops repeats.
    virtual void setReadoutText(const QString& text) = 0;
    // LEDLabel3 in place of the battery labels LEDLabel1 and LEDLabel2, or the reverse.
    virtual void setReadoutShown(bool shown) = 0;
    // The caption of the menu item PerformanceKey.
    virtual void setPerformanceKeyCaption(const QString& caption) = 0;
    // The key chooser TPerf, modal; returns when it has closed.
    virtual void showKeyChooser() = 0;
};

// The CPU bar and the performance read-out, refreshed by Timer3 from the system's
// statistics. The settings it works on are "CPU Meter" (the check mark of "&CPU Meter
// Display"), "Performance Display", "Performance Key" and "Performance Refresh Interval".
//
// Timer3 is a timer of its own, or, once the monitor follows a clock's seconds, the clock:
// a period of whole seconds then ends at a new second of the clock, in the clock's own
// wake-up, so that a refresh every second and the clock together wake the processor once
// a second, not twice.
class PerformanceMonitor final : public PerfCommands {
public:
    inline static const QString CpuUsageKey = QStringLiteral("KERNEL\\CPUUsage");

    PerformanceMonitor(StatisticsSource& statistics, SettingsModel& settings, PerformanceView& view);

    // Timer3's period from "Performance Refresh Interval", the read-out or the battery
    // labels from "Performance Display", and the key in the PerformanceKey caption.
    void ApplyPerformanceSettings() override;
    void SetCpuBarVisible(bool visible) override;
    void SetPerformanceTimerEnabled(bool enabled) override;
    void PerformanceKeyChooser() override;

    // One refresh, in this order: start a new reading of the statistics, the key's
    // counter flag, the CPU bar from "KERNEL\CPUUsage" when the meter is on, the key's
    // value (the CPU reading serves for it when the key is "KERNEL\CPUUsage"), the rate
    // for a counter, the sample kept, the read-out text in the read-out's form. A statistic
    // this machine does not publish reads as 0 and not a counter. The statistics
    // source's type error ends the refresh.
    void Timer3Timer();

    // From now on Timer3 counts the seconds of the clock that ClockTick reports, whenever
    // its period is a whole number of seconds; `shown` is the second the clock shows now.
    void FollowClockSeconds(const QTime& shown);
    // A tick of the followed clock, with the time of day it shows (whole seconds): a new
    // second that ends Timer3's period refreshes.
    void ClockTick(const QTime& shown);

    // The CPU bar and Timer3 from the "&CPU Meter Display" check mark: shown and
    // enabled when it is checked, else hidden, and disabled when the read-out is off.
    void ApplyCpuMeterCheckMark();
    // After the settings were read again: the CPU bar, Timer3, the labels and the caption
    // follow what was read, as at start.
    void ApplyLoadedSettings();

    // The key chooser's choice: stored as the "Performance Key" at once, so the next
    // refresh reads it; a rate starts afresh. Returns the statistic's description.
    QString ChooseKey(const QString& name);
    // The key chooser's closing choice: stored, nothing else.
    void StoreKey(const QString& name);
    StatisticsSource& statistics() { return m_statistics; }

    bool performanceTimerEnabled() const { return m_timerEnabled; }
    // Timer3's period in milliseconds; 0 = it never fires.
    int performanceTimerIntervalMs() const { return m_intervalMs; }
    // Enabled with a period: on a timer of its own, or counting the clock's seconds.
    bool performanceTimerRunning() const;
    // The raw value of the last refresh; 0 at start and after each choice of a key.
    qint32 previousSample() const { return m_previousSample; }
    // The form of the read-out: that of the last "Performance Display" mode from 0 to 3, as
    // the menu's radio items keep their mark for any other value; Normal before any.
    ReadoutForm readoutForm() const { return m_readoutForm; }

private:
    bool cpuMeterOn() const;
    int performanceDisplay() const;
    QString performanceKey() const;
    int refreshIntervalSeconds() const;
    void setTimer3(int intervalMs, bool enabled);
    bool countsClockSeconds() const;

    StatisticsSource& m_statistics;
    SettingsModel& m_settings;
    PerformanceView& m_view;
    QTimer m_timer3;  // Timer3, while it does not count the clock's seconds
    int m_intervalMs = 0;
    bool m_timerEnabled = true;  // as designed; the start sequence decides
    bool m_followsClock = false;
    QTime m_clockSecond;       // the second of the last tick
    qint64 m_clockSeconds = 0;  // new seconds since Timer3 started or last refreshed
    qint32 m_previousSample = 0;
    ReadoutForm m_readoutForm = ReadoutForm::Normal;
};
