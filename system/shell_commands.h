#pragma once

#include "platform/launcher.h"
#include "system/system_commands.h"

#include <QString>
#include <functional>
#include <vector>

class PowerActions;
class SettingsLocation;
class SettingsModel;
class SoundOutput;

// What the about box shows beside its fixed texts.
struct AboutInfo {
    QString version;   // "Version 0.1", from the build
    QString homePage;  // the address "&Go to Home Page" opens; empty: the build names none
    QString readme;    // the path of the README; empty: there is none to be found
};

// What the system commands show through the main window.
class ShellView {
public:
    virtual ~ShellView() = default;
    // A box with the text and the buttons OK and Cancel; true for OK.
    virtual bool confirm(const QString& caption, const QString& text) = 0;
    // The one-line prompt. OK stores the typed text in `value` and returns true;
    // Cancel leaves `value` unchanged and returns false.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // An information box with an OK button.
    virtual void showMessage(const QString& text) = 0;
    // The about box, modal; its "&Go to Home Page" button runs goToHomePage.
    virtual void showAboutBox(const AboutInfo& info, const std::function<void()>& goToHomePage) = 0;
};

// The system commands: suspend and power off through the power actions, everything
// else through the launcher. The "&Run..." text and the user commands are the user's
// own command lines; the settings file and the home page are handed over whole.
class ShellCommands final : public SystemCommands {
public:
    struct Services {
        PowerActions& power;
        SoundOutput& sound;
        Launcher& launcher;
        SettingsModel& settings;  // "Sound", "Last Run", "UserCommand01" ... "UserCommand09"
        const SettingsLocation& settingsFile;
        QString programDirectory;  // with its trailing path separator
    };

    ShellCommands(Services services, ShellView& view);

    void ShowAboutBox() override;
    void SuspendCommand() override;
    void ShutDownCommand() override;
    void RunCommand() override;
    void VolumeControl() override;
    void DateTimeSettings() override;
    void EditConfiguration() override;
    void RunUserCommand(int n) override;

    // The README is the one beside the program (a build, a portable copy) or the one an
    // install puts among the documentation, from the program directory on.
    static AboutInfo About(const QString& programDirectory);

private:
    // The three beeps before a power action, when operational sounds are on.
    void warnBeforePowerAction();
    // Starts the first of the tools that exists; none: noneFound with %1 the tools' names.
    void launchFirstTool(const std::vector<ProgramCall>& tools, const QString& noneFound);
    // The user's own text, as the launcher runs it; a file or an address without the
    // desktop's handler to open it is told in a box instead.
    void launchUserText(const QString& text);
    // False, after a box that names what is missing, when the desktop's handler for files
    // and addresses is not installed.
    bool desktopOpenerFound(const QString& fileOrAddress);

    Services m_services;
    ShellView& m_view;
};
