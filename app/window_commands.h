#pragma once

#include "config/settings_saver.h"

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

// The main window's own commands: its look and place and its boxes. An operation that
// shows a modal box returns only after the box closes. An operation may throw UserError,
// which ends the click or key handling that called it.
class WindowCommands {
public:
    virtual ~WindowCommands() = default;

    virtual void HideTaskbarButton() = 0;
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
};

// The settings file across the run: "&Save Options" and every other save, "E&xit" and
// "&Reload Configuration".
class SessionCommands : public SettingsSaver {
public:
    // "E&xit": SaveSettings, then the window closes, which ends the program. When the
    // save fails, the user may quit without saving or stay (the default).
    virtual void ExitCommand() = 0;
    // LoadSettings followed by the steps that follow a load.
    virtual void ReloadConfiguration() = 0;
};

// The battery read-outs' commands.
class BatteryCommands {
public:
    virtual ~BatteryCommands() = default;
    virtual void UpdateBatteryStatus() = 0;
    // Timer1 from "Update Interval".
    virtual void ArmBatteryTimer() = 0;
    // "Battery &Warnings...": the dialog of the warning's three settings; true for OK, which
    // has put its values in the settings.
    virtual bool BatteryWarningsSetup() = 0;
};
