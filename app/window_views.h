/*
 * Declares the adapters that let each subsystem reach the main window through its own abstract
 * interface instead of through TForm1. A subsystem calls its view, and the view passes the call on
 * to the window or opens a dialog. The views that need the window hold a reference to it, so they
 * must not be called after it is gone.
 */
#pragma once

#include "battery/battery_status.h"
#include "perf/performance_monitor.h"
#include "system/shell_commands.h"
#include "timekeeping/time_services.h"
#include "wallpaper/wallpaper_changer.h"

class TForm1;

// The narrow views through which the subsystems show what they decide and ask what they
// ask: each paints through the window's components, its menu and its tray icon.

class BatteryWindowView final : public BatteryView {
public:
    explicit BatteryWindowView(TForm1& window) : m_window(window) {}

    void setTimeText(const QString& text) override;
    void setPercentText(const QString& text) override;
    void setGaugeCompleted(int percent) override;
    void setCaption(const QString& caption) override;
    void setInsideWidth(int width) override;
    void setTrayTip(const QString& text) override;
    void setTrayIcon(const QString& name) override;

private:
    // Not owned, and a reference cannot be reseated, so a view serves the same window for its
    // whole life.
    TForm1& m_window;
};

// Reads as well as writes: the two battery texts come back from the window's labels, so they are
// as fresh as the last battery update.
class TimeWindowView final : public TimeView {
public:
    explicit TimeWindowView(TForm1& window) : m_window(window) {}

    void showTimerMode(TimerMode mode) override;
    void setReadout(const QString& text) override;
    void setApplicationTitle(const QString& title) override;
    void setTrayTip(const QString& text) override;
    QString batteryTimeText() const override;
    QString batteryChargeText() const override;
    void showMessage(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    void editAlarms(AlarmSlots& alarms) override;

private:
    TForm1& m_window;
};

class PerformanceWindowView final : public PerformanceView {
public:
    // `monitor` is what the key chooser chooses for; it need not be made yet.
    PerformanceWindowView(TForm1& window, PerformanceMonitor& monitor) : m_window(window), m_monitor(monitor) {}

    void setCpuBarVisible(bool visible) override;
    void setCpuBarCompleted(int percent) override;
    void setReadoutText(const QString& text) override;
    void setReadoutShown(bool shown) override;
    void setPerformanceKeyCaption(const QString& caption) override;
    void showKeyChooser() override;

private:
    TForm1& m_window;
    // Only bound by the constructor and not used until showKeyChooser, which is why the monitor
    // may be made after its view.
    PerformanceMonitor& m_monitor;
};

// Holds no window: its boxes take their parent from DialogOwner().
class ShellWindowView final : public ShellView {
public:
    bool confirm(const QString& caption, const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    void showMessage(const QString& text) override;
    void showAboutBox(const AboutInfo& info, const std::function<void()>& goToHomePage) override;
};

// confirmDelete only returns the user's answer; acting on it is left to the caller.
class WallpaperWindowView final : public WallpaperView {
public:
    explicit WallpaperWindowView(TForm1& window) : m_window(window) {}

    void setDeleteCaption(const QString& caption) override;
    bool confirmDelete() override;
    void reportError(const QString& text) override;

private:
    TForm1& m_window;
};
