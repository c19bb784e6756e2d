/*
 * Puts one recording object behind every command interface that the menu code calls, so a test can
 * compare a whole menu action with one list of strings. A test sets the reply fields, hands the
 * result of targets() to the code under test, triggers an action and then compares `calls`.
 * Commands append their name and mostly do nothing else; the replies and the state queries come
 * from public fields. The exceptions are CountdownStart and CountdownStop, which also move the
 * state that CountdownRunning reports.
 */
#pragma once

#include "app/command_set.h"
#include "app/window_commands.h"
#include "perf/perf_commands.h"
#include "system/system_commands.h"
#include "timekeeping/time_commands.h"
#include "wallpaper/wallpaper_commands.h"
#include "config/settings_model.h"

#include <QString>
#include <QStringList>
#include <optional>

// Stands in for every subsystem's command object and records every command in the
// order called, across subsystems, as its name with the arguments in parentheses:
// "SaveSettings", "PlayWaveFile(Cuckoo.wav,2)", "InputQuery(caption|prompt|text)".
// The prompt answers with `promptReply` (nullopt: Cancel); the timer mode and the
// countdown state are set by the test.
class RecordingMenuCommands : public WindowCommands,
                              public SessionCommands,
                              public BatteryCommands,
                              public TimeCommands,
                              public PerfCommands,
                              public WallpaperCommands,
                              public SystemCommands {
public:
    // The same object fills all seven command places, each through a different base class. That is
    // what puts the calls of different subsystems into one list in their true order.
    CommandSet targets() { return {store, *this, *this, *this, *this, *this, *this, *this}; }

    // Nothing here clears the list, so a test that checks a second action must clear it or expect
    // the earlier entries too.
    QStringList calls;
    SettingsModel store;  // the options, at their declared defaults
    std::optional<QString> promptReply;
    bool dialogReply = true;  // a dialog of values: OK (true) or Cancel
    int pictureCount = 0;
    // No command changes this, not even ClockModeOff or StopwatchMenuCommand; a test that needs
    // another mode sets it between actions.
    TimerMode mode = TimerMode::Clock;
    bool countdownRunning = false;
    int countdownMinutes = 0;

    void HideTaskbarButton() override { calls << "HideTaskbarButton"; }
    void UpdateBatteryStatus() override { calls << "UpdateBatteryStatus"; }
    void ToggleTitle() override { calls << "ToggleTitle"; }
    void ToggleMinimized() override { calls << "ToggleMinimized"; }
    void ArrangeDisplays() override { calls << "ArrangeDisplays"; }
    void StayOnTopCommand() override { calls << "StayOnTopCommand"; }
    // The item is recorded as its enumerator's number, so expected strings depend on the order of
    // ColorItem.
    void ColorCommand(ColorItem item) override { calls << QString("ColorCommand(%1)").arg(int(item)); }
    void PopupMenuAtCorner() override { calls << "PopupMenuAtCorner"; }
    void CloseMainWindow() override { calls << "CloseMainWindow"; }
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override
    {
        // Recorded before the reply is written, so the entry holds the text the prompt opened
        // with, not the answer.
        calls << "InputQuery(" + caption + "|" + prompt + "|" + value + ")";
        if (!promptReply)
            return false;
        // Reached for an answer only: on Cancel the caller's value keeps its initial text.
        value = *promptReply;
        return true;
    }
    void ShowInformation(const QString& text) override { calls << "ShowInformation(" + text + ")"; }

    void SaveSettings() override { calls << "SaveSettings"; }
    void ExitCommand() override { calls << "ExitCommand"; }
    void ReloadConfiguration() override { calls << "ReloadConfiguration"; }
    void ArmBatteryTimer() override { calls << "ArmBatteryTimer"; }
    bool BatteryWarningsSetup() override
    {
        // The call is recorded whether the dialog is then accepted or cancelled.
        calls << "BatteryWarningsSetup";
        return dialogReply;
    }

    void ShowAboutBox() override { calls << "ShowAboutBox"; }
    void SuspendCommand() override { calls << "SuspendCommand"; }
    void ShutDownCommand() override { calls << "ShutDownCommand"; }
    void RunCommand() override { calls << "RunCommand"; }
    void VolumeControl() override { calls << "VolumeControl"; }
    void DateTimeSettings() override { calls << "DateTimeSettings"; }
    void EditConfiguration() override { calls << "EditConfiguration"; }
    void RunUserCommand(int n) override { calls << QString("RunUserCommand(%1)").arg(n); }

    void PlayWaveFile(const QString& fileName, int plays) override
    {
        calls << QString("PlayWaveFile(%1,%2)").arg(fileName).arg(plays);
    }
    void SayTheTime() override { calls << "SayTheTime"; }
    // The const queries timerMode, CountdownRunning and CountdownMinutes leave no entry, so
    // expected lists hold only actions, however often the menu asks for the state.
    TimerMode timerMode() const override { return mode; }

    void ClockModeOff() override { calls << "ClockModeOff"; }
    void StopwatchMenuCommand() override { calls << "StopwatchMenuCommand"; }
    void CountdownMenuCommand() override { calls << "CountdownMenuCommand"; }
    void StopwatchStartStop() override { calls << "StopwatchStartStop"; }
    void StopwatchReset() override { calls << "StopwatchReset"; }
    bool CountdownRunning() const override { return countdownRunning; }
    int CountdownMinutes() const override { return countdownMinutes; }
    void CountdownStop() override
    {
        calls << "CountdownStop";
        // Keeps CountdownRunning in step, so a stop followed by a query in the same action sees
        // the countdown stopped.
        countdownRunning = false;
    }
    void CountdownStart() override
    {
        calls << "CountdownStart";
        countdownRunning = true;
    }
    void CountdownTimeSet() override { calls << "CountdownTimeSet"; }
    void SetClockInterval(int milliseconds) override { calls << QString("SetClockInterval(%1)").arg(milliseconds); }

    void AlarmEditor() override { calls << "AlarmEditor"; }

    void ApplyPerformanceSettings() override { calls << "ApplyPerformanceSettings"; }
    // The bool is formatted as a number: true gives "SetCpuBarVisible(1)", false
    // "SetCpuBarVisible(0)".
    void SetCpuBarVisible(bool visible) override { calls << QString("SetCpuBarVisible(%1)").arg(visible); }
    void SetPerformanceTimerEnabled(bool enabled) override
    {
        calls << QString("SetPerformanceTimerEnabled(%1)").arg(enabled);
    }
    void PerformanceKeyChooser() override { calls << "PerformanceKeyChooser"; }

    void SetNextWallpaper() override { calls << "SetNextWallpaper"; }
    void ArmWallpaperTimer() override { calls << "ArmWallpaperTimer"; }
    int CountPictures(const QString& directory) override
    {
        // Unlike the const queries, this one is recorded, so a test can check which directory was
        // counted; the answer is pictureCount for any directory.
        calls << "CountPictures(" + directory + ")";
        return pictureCount;
    }
    void ResetPictureIndex() override { calls << "ResetPictureIndex"; }
    void DeleteCurrentPicture() override { calls << "DeleteCurrentPicture"; }
};
