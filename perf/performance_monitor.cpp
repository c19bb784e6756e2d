#include "perf/performance_monitor.h"

PerformanceMonitor::PerformanceMonitor(PerformanceView& view) : m_view(view) {}

void PerformanceMonitor::SetCpuBarVisible(bool visible)
{
    m_view.setCpuBarVisible(visible);
}

void PerformanceMonitor::SetPerformanceTimerEnabled(bool enabled)
{
    m_timerEnabled = enabled;
}

void PerformanceMonitor::ApplyPerformanceSettings() {}
void PerformanceMonitor::PerformanceKeyChooser() {}
