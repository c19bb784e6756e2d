#pragma once

#include "app/window_commands.h"
#include "config/settings_file.h"

#include <QObject>
#include <functional>

class Clock;
class SettingsLocation;
class SettingsModel;

// The settings file across one run: LoadSettings at start and on "&Reload Configuration",
// SaveSettings on "&Save Options" and wherever a command saves, "E&xit" with its question
// when the save fails, and the save at the end of the session. What a load could not read
// and every notice of a save are shown in boxes.
class SettingsSession : public QObject, public SessionCommands {
    Q_OBJECT
public:
    // `window` closes on "E&xit" and shows the notices of a save.
    SettingsSession(SettingsModel& settings, const SettingsLocation& location, const Clock& clock,
                    WindowCommands& window);

    // LoadSettings: every key read into the model, then `loaded`, then the error box with
    // what could not be read. A bad value costs its own key only, so the load and whatever
    // called it go on.
    void LoadSettings();
    // SaveSettings: every key written; a notice of the save (the unreadable file kept as
    // ".bak") in an information box. Throws UserError("Unable to write to <path>").
    void SaveSettings() override;
    void ExitCommand() override;
    // LoadSettings, then `reloaded`.
    void ReloadConfiguration() override;
    // The save of "E&xit" without any box, for a signal that ends the program and for the
    // session manager: returns the exit code, 0; when the save fails, 1, after one line on
    // standard error.
    int SaveForEndOfSession();

    // The file LoadSettings reads.
    QString settingsPath() const;

    // The question after "Unable to write to ..." on "E&xit", replaceable for tests:
    // true quits without saving, false stays.
    using UnsavedExitQuestion = std::function<bool(const QString& error)>;
    void setUnsavedExitQuestion(UnsavedExitQuestion question) { m_unsavedExitQuestion = std::move(question); }

signals:
    // After every load, before its error box: the steps that follow a load.
    void loaded();
    // After the load of "&Reload Configuration" and its error box.
    void reloaded();

private:
    bool quitWithoutSaving(const QString& error);

    SettingsModel& m_settings;
    const SettingsLocation& m_location;
    const Clock& m_clock;
    WindowCommands& m_window;
    SettingsFile m_file;
    UnsavedExitQuestion m_unsavedExitQuestion;
};
