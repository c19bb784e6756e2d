#pragma once

#include "config/settings.h"

#include <QString>

// The thirteen colour items; each names the colour command it starts.
enum class ColorItem {
    C_LitSections,
    C_UnlitSections,
    C_Background,
    C_Reset,
    B_LitSections,
    B_UnlitSections,
    B_Background,
    B_Reset,
    P_LitSections,
    P_UnlitSections,
    P_Background,
    P_Reset,
    F_Background,
};

// The operations that the menu dispatcher `UserClick` and the key handler
// `FormKeyPress` call. The main window implements them; the dispatchers only decide
// which to call and keep the menu's own check marks. An operation that shows a modal
// box returns only after the box closes. An operation may throw UserError, which
// ends the click or key handling that called it.
class MenuCommands {
public:
    virtual ~MenuCommands() = default;

    // The live values of the integer and string options ("Update Interval",
    // "Battery Life", "Chimer", "Performance Display", ...). Boolean options are the
    // menu's check marks and are not read through here by the dispatchers.
    virtual SettingsStore& settings() = 0;

    // Main window.
    virtual void HideTaskbarButton() = 0;
    virtual void UpdateBatteryStatus() = 0;
    virtual void ToggleTitle() = 0;
    virtual void ToggleMinimized() = 0;
    virtual void ArrangeDisplays() = 0;
    virtual void StayOnTopCommand() = 0;
    virtual void ColorCommand(ColorItem item) = 0;
    // Opens the pop-up menu 20 pixels inside the window's bottom-right corner.
    virtual void PopupMenuAtCorner() = 0;
    // Closes the main window, which ends the program once the click has returned.
    virtual void CloseMainWindow() = 0;
    // The one-line prompt. OK stores the typed text in `value` and returns true;
    // Cancel leaves `value` unchanged and returns false.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // An information box with the text and an OK button.
    virtual void ShowInformation(const QString& text) = 0;

    // Settings file.
    virtual void SaveSettings() = 0;
    // LoadSettings followed by the restoring of the picture order.
    virtual void ReloadConfiguration() = 0;

    // Battery monitor: Timer1 from "Update Interval".
    virtual void ArmBatteryTimer() = 0;

    // System commands. Each carries its own confirmation box or prompt.
    virtual void ShowAboutBox() = 0;
    virtual void SuspendCommand() = 0;
    virtual void ShutDownCommand() = 0;
    virtual void RunCommand() = 0;
    virtual void VolumeControl() = 0;
    virtual void DateTimeSettings() = 0;
    virtual void EditConfiguration() = 0;
    // User command n, 1 ... 9 ("UserCommand01" ... "UserCommand09").
    virtual void RunUserCommand(int n) = 0;

    // Sound: synchronous; a missing file is silent.
    virtual void PlayWaveFile(const QString& fileName, int plays) = 0;
    virtual void SayTheTime() = 0;

    // Stopwatch and countdown.
    // Stopwatch and countdown not running, accumulated time and end time 0, clock tick 300 ms.
    virtual void ClockModeOff() = 0;
    // Enter or leave the stopwatch mode (the check marks of Timer4 and CounterMenu
    // follow); called only while "&Clock" is checked.
    virtual void StopwatchMenuCommand() = 0;
    // Enter or leave the countdown mode; called only while "&Clock" is checked.
    virtual void CountdownMenuCommand() = 0;
    // The S key in stopwatch mode: beep, start or stop, and the tick interval.
    virtual void StopwatchStartStop() = 0;
    // The R key in stopwatch mode: beep, start from zero, read-out "00:00/00".
    virtual void StopwatchReset() = 0;
    virtual bool CountdownRunning() const = 0;
    // The countdown length as last entered; 0 or less means none was set.
    virtual int CountdownMinutes() const = 0;
    // Beep, countdown not running.
    virtual void CountdownStop() = 0;
    // Beep, countdown running, end := now + minutes.
    virtual void CountdownStart() = 0;
    // The "Timer Minutes" prompt and, on OK, the new minutes.
    virtual void CountdownTimeSet() = 0;
    // The clock's tick interval in milliseconds.
    virtual void SetClockInterval(int milliseconds) = 0;

    // Alarms: the alarm editor, modal.
    virtual void AlarmEditor() = 0;

    // Performance monitor.
    virtual void ApplyPerformanceSettings() = 0;
    virtual void SetCpuBarVisible(bool visible) = 0;
    // Timer3, the statistics refresh.
    virtual void SetPerformanceTimerEnabled(bool enabled) = 0;
    // The key chooser, modal.
    virtual void PerformanceKeyChooser() = 0;

    // Wallpaper changer.
    virtual void SetNextWallpaper() = 0;
    // Timer2 from "WallPaper Change Interval".
    virtual void ArmWallpaperTimer() = 0;
    // The pictures (bitmaps and JPEG files) in a directory given as a prefix ending
    // in a path separator.
    virtual int CountPictures(const QString& directory) = 0;
    // `PictureIndex` := 0.
    virtual void ResetPictureIndex() = 0;
    // "&Delete...": the confirmation box and, on OK, the deletion and the next picture.
    virtual void DeleteCurrentPicture() = 0;
};
