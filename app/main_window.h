#pragma once

#include "platform/x11/outer_geometry.h"
#include "config/settings_file.h"
#include "config/settings_model.h"
#include "config/settings_saver.h"
#include "app/command_set.h"
#include "app/window_commands.h"
#include "tray/tray_icon_form.h"
#include "battery/battery_status.h"
#include "config/settings_location.h"
#include "perf/performance_monitor.h"
#include "platform/desktop_wallpaper_setter.h"
#include "platform/detached_process_starter.h"
#include "platform/launcher.h"
#include "platform/logind_power_actions.h"
#include "system/shell_commands.h"
#include "timekeeping/time_services.h"
#include "wallpaper/wallpaper_changer.h"
#include "widgets/color.h"

#include <QPoint>
#include <QSize>
#include <QTimer>
#include <memory>
#include <optional>

class BatteryMonitor;
class Clock;
class PopupMenu;
class QLabel;
class SoundOutput;
class StatisticsSource;
class TLEDClock;
class TLEDLabel;
class TNeatoMeter;
class TrayService;

// `Form1`: the program's one window, a strip of LED read-outs and meters. It has no
// buttons: it is dragged from any point, its menu opens on a right click or the space
// bar, and a double click shows or hides its title. It never has a taskbar entry and
// can be minimised to the tray icon alone. It owns every component; the settings model
// holds the options, which its check marks, colours and place show.
class TForm1 : public TTrayIconForm,
               public WindowCommands,
               public BatteryView,
               public TimeView,
               public PerformanceView,
               public ShellView,
               public WallpaperView,
               public SettingsSaver {
    Q_OBJECT
public:
    // programDirectory ends with a path separator. statistics: what the CPU bar and the
    // performance read-out show. tray: the notification area to use (null: the desktop's).
    TForm1(BatteryMonitor& battery, SoundOutput& sound, const Clock& clock, StatisticsSource& statistics,
           QString programDirectory, std::unique_ptr<TrayService> tray = nullptr);
    ~TForm1() override;

    // Components at their designed places. They take no mouse input of their own.
    TLEDClock* LEDClock1 = nullptr;
    TLEDLabel* LEDLabel1 = nullptr;  // battery time left
    TLEDLabel* LEDLabel2 = nullptr;  // battery percentage
    TLEDLabel* LEDLabel3 = nullptr;  // performance read-out, in place of LEDLabel1 and 2
    TLEDLabel* LEDLabel4 = nullptr;  // stopwatch and countdown, in place of the clock
    TNeatoMeter* NeatoMeter1 = nullptr;  // battery gauge
    TNeatoMeter* NeatoMeter2 = nullptr;  // CPU bar
    QLabel* IcoDisplay = nullptr;        // the mains plug, uncovered by the wide window
    PopupMenu* PopupMenu1 = nullptr;
    QTimer Timer1;  // battery

    SettingsModel& liveSettings() { return m_settings; }
    QString settingsPath() const;
    const QString& programDirectory() const { return m_programDirectory; }
    BatteryMonitor& batteryMonitor() { return m_battery; }
    TimeServices& timeServices() { return m_time; }
    PerformanceMonitor& performanceMonitor() { return *m_performance; }
    WallpaperChanger& wallpaperChanger() { return *m_wallpaper; }
    ShellCommands& shellCommands() { return *m_shell; }
    // What the menu and the keys dispatch to.
    CommandSet commands();

    // "Colors - Background": the window's colour.
    TColor windowColor() const { return m_color; }

    // The outer size (frame included) that the layout and the battery update asked for.
    QSize requestedOuterSize() const { return m_geometry.size(); }
    // The outer top-left corner, frame included, where the window is now.
    QPoint outerPosition() const { return m_geometry.position(); }

    // LoadSettings and the steps that follow it; what could not be read is shown in
    // the error box afterwards.
    void LoadSettingsNow();
    // "Stay On &Top" from its check mark: the start-up step.
    void ApplyStayOnTopFromCheckMark();
    // The "&No Title" mark applied to the border, with the layout and the taskbar hint:
    // ToggleTitle without its inversion of the mark and its battery update.
    void ApplyTitleFromCheckMark();
    // The handler of both the show and the paint of the window: re-applies the
    // "&Minimize" check mark.
    void FormPaint();
    // A second start from the program folder asked for the window: brings it up, out of
    // the tray if it was minimised there.
    void ShowWindowOnRequest();

    // WindowCommands.
    SettingsModel& settings() override { return m_settings; }
    void HideTaskbarButton() override;
    void UpdateBatteryStatus() override;
    void ToggleTitle() override;
    void ToggleMinimized() override;
    void ArrangeDisplays() override;
    void StayOnTopCommand() override;
    void ColorCommand(ColorItem item) override;
    void PopupMenuAtCorner() override;
    void CloseMainWindow() override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    void ShowInformation(const QString& text) override;
    void SaveSettings() override;
    void ExitCommand() override;
    // The save of "E&xit" without any box, for a signal that ends the program and for the
    // session manager: returns the exit code, 0; when the save fails, 1, after one line on
    // standard error.
    int SaveForEndOfSession();
    void ReloadConfiguration() override;
    void ArmBatteryTimer() override;

    // BatteryView.
    void setTimeText(const QString& text) override;
    void setPercentText(const QString& text) override;
    void setGaugeCompleted(int percent) override;
    void setCaption(const QString& caption) override;
    void setOuterWidth(int width) override;
    void setTrayTip(const QString& text) override;
    void setTrayIcon(const QString& name) override;

    // TimeView (setTrayTip above serves it too).
    void setClockInterval(int milliseconds) override;
    void showTimerMode(TimerMode mode) override;
    void setReadout(const QString& text) override;
    void setApplicationTitle(const QString& title) override;
    QString batteryTimeText() const override;
    QString batteryChargeText() const override;
    void editAlarms(AlarmSlots& alarms) override;

    // PerformanceView.
    void setCpuBarVisible(bool visible) override;
    void setCpuBarCompleted(int percent) override;
    void setReadoutText(const QString& text) override;
    void setReadoutShown(bool shown) override;
    void setPerformanceKeyCaption(const QString& caption) override;
    void showKeyChooser() override;

    // ShellView.
    bool confirm(const QString& caption, const QString& text) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    void showMessage(const QString& text) override;
    void showAboutBox(const AboutInfo& info, const std::function<void()>& goToHomePage) override;

    // WallpaperView.
    void setDeleteCaption(const QString& caption) override;
    bool confirmDelete() override;
    void reportError(const QString& text) override;

    // The colour dialog, replaceable for tests: returns the chosen colour, or nothing
    // when the user cancels.
    using ColorPicker = std::function<std::optional<TColor>(TColor initial)>;
    void setColorPicker(ColorPicker picker) { m_colorPicker = std::move(picker); }

    // The question after "Unable to write to ..." on "E&xit", replaceable for tests:
    // true quits without saving, false stays.
    using UnsavedExitQuestion = std::function<bool(const QString& error)>;
    void setUnsavedExitQuestion(UnsavedExitQuestion question) { m_unsavedExitQuestion = std::move(question); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void createComponents();
    // The colours and the place of the window follow their settings; the place also
    // reports where the window went.
    void bindSettings();
    void setWindowColor(TColor color);
    // Window flags for a border or none and for staying on top or not; changing them
    // recreates the native window, so the position, size and hints are put back.
    void applyWindowFlags(bool noTitle, bool stayOnTop);
    bool titleShown() const { return !windowFlags().testFlag(Qt::FramelessWindowHint); }
    bool staysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    QPoint menuCorner() const;
    std::optional<TColor> pickColor(TColor initial);
    bool quitWithoutSaving(const QString& error);

    BatteryMonitor& m_battery;
    SoundOutput& m_sound;
    const Clock& m_clock;
    QString m_programDirectory;
    SettingsLocation m_settingsLocation;
    SettingsModel m_settings;
    SettingsFile m_settingsFile;
    TimeServices m_time;
    std::unique_ptr<PerformanceMonitor> m_performance;
    LogindPowerActions m_powerActions;
    DetachedProcessStarter m_processStarter;
    Launcher m_launcher{m_processStarter};
    std::unique_ptr<ShellCommands> m_shell;
    DesktopWallpaperSetter m_wallpaperSetter;
    std::unique_ptr<WallpaperChanger> m_wallpaper;
    TColor m_color = clBtnFace;
    OuterGeometry m_geometry {this};
    bool m_placingFromSettings = false;  // "Left" and "Top" move the window: no report back
    bool m_inFormPaint = false;
    std::optional<QPoint> m_pressPoint;     // left button down, in global coordinates
    std::optional<QPoint> m_manualDrag;     // offset of the cursor from the window origin
    ColorPicker m_colorPicker;
    UnsavedExitQuestion m_unsavedExitQuestion;
};
