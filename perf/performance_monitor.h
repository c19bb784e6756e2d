#pragma once

#include "perf/perf_commands.h"

// What the performance monitor shows through the main window.
class PerformanceView {
public:
    virtual ~PerformanceView() = default;
    // NeatoMeter2, the CPU bar under the clock.
    virtual void setCpuBarVisible(bool visible) = 0;
};

// The CPU bar and the performance read-out. The statistics are not read yet: the
// refresh is only marked enabled or not, and no timer runs, since it would have
// nothing to do; the read-out settings and the key chooser do nothing.
class PerformanceMonitor final : public PerfCommands {
public:
    explicit PerformanceMonitor(PerformanceView& view);

    void ApplyPerformanceSettings() override;
    void SetCpuBarVisible(bool visible) override;
    void SetPerformanceTimerEnabled(bool enabled) override;
    void PerformanceKeyChooser() override;

    // Timer3 is enabled: it runs whenever it has a period and work to do.
    bool performanceTimerEnabled() const { return m_timerEnabled; }

private:
    PerformanceView& m_view;
    bool m_timerEnabled = false;
};
