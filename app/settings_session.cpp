/*
 * Moves the settings between the model and their file, asking the location for the path at each
 * call. A failed save arrives as UserError, and each caller treats it differently: the exit
 * command asks whether to quit, the end-of-session save returns 1, and a plain save lets it
 * through.
 */
#include "app/settings_session.h"

#include "app/error_box.h"
#include "base/user_error.h"
#include "config/settings_location.h"
#include "widgets/dialog_owner.h"

#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

SettingsSession::SettingsSession(SettingsModel& settings, const SettingsLocation& location, const Clock& clock,
                                 WindowCommands& window)
    : m_settings(settings)
    , m_location(location)
    , m_clock(clock)
    , m_window(window)
{
}

QString SettingsSession::settingsPath() const
{
    return m_location.readPath();
}

void SettingsSession::LoadSettings()
{
    const QString problems = m_file.load(settingsPath(), m_settings, m_clock, m_location.savePath());
    emit loaded();
    if (!problems.isEmpty())
        ReportError(ErrorKind::User, problems);
}

void SettingsSession::SaveSettings()
{
    const QString notice = m_file.save(m_location.writePath(), m_settings);
    if (!notice.isEmpty())
        m_window.ShowInformation(notice);
}

void SettingsSession::ExitCommand()
{
    // Any notice is shown before the window closes. Only UserError leads to the question; another
    // exception leaves this method with the window not yet closed.
    try {
        SaveSettings();
    } catch (const UserError& error) {
        if (!quitWithoutSaving(error.text()))
            return;
    }
    m_window.CloseMainWindow();
}

bool SettingsSession::quitWithoutSaving(const QString& error)
{
    if (m_unsavedExitQuestion)
        return m_unsavedExitQuestion(error);
    QWidget* owner = DialogOwner();
    QMessageBox box(QMessageBox::Warning, owner ? owner->windowTitle() : QString(),
                    error + QStringLiteral("\n\nQuit without saving the settings?"), QMessageBox::NoButton, owner);
    QPushButton* quit = box.addButton(QStringLiteral("&Quit Without Saving"), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(QStringLiteral("&Stay"), QMessageBox::RejectRole);
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.exec();
    // Escape counts as Stay, so only the quit button gives true.
    return box.clickedButton() == quit;
}

int SettingsSession::SaveForEndOfSession()
{
    try {
        // Calls the file directly because SaveSettings would show its notice through the window; a
        // notice alone still ends in 0.
        const QString notice = m_file.save(m_location.writePath(), m_settings);
        if (!notice.isEmpty())
            std::fprintf(stderr, "nubo: %s\n", qPrintable(notice));
    } catch (const UserError& error) {
        std::fprintf(stderr, "nubo: %s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}

void SettingsSession::ReloadConfiguration()
{
    LoadSettings();
    emit reloaded();
}
