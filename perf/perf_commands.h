#pragma once

// The performance monitor's commands: the CPU bar, the statistics refresh and the
// choice of the statistic shown.
class PerfCommands {
public:
    virtual ~PerfCommands() = default;

    // The read-out's visibility, labels and refresh from "Performance Display" and
    // "Performance Refresh Interval".
    virtual void ApplyPerformanceSettings() = 0;
    virtual void SetCpuBarVisible(bool visible) = 0;
    // Timer3, the statistics refresh.
    virtual void SetPerformanceTimerEnabled(bool enabled) = 0;
    // The key chooser, modal.
    virtual void PerformanceKeyChooser() = 0;
};
