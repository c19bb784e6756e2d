/*
 * Carries out the menu's system commands by combining the services it was given with questions and
 * messages shown through the view. Power commands ask first, beep if sounds are on, and leave the
 * action itself to run after the beeps. The other commands end in the launcher, and where a
 * desktop tool or the desktop's opener is needed, its absence is told in a message instead.
 */
#include "system/shell_commands.h"

#include "config/settings_model.h"
#include "config/settings_location.h"
#include "system/desktop_tools.h"
#include "platform/launcher.h"
#include "platform/power_actions.h"
#include "platform/sound_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr int WarningBeeps = 3;

QString programNames(const std::vector<ProgramCall>& tools)
{
    // Two entries may share a program and differ only in arguments; the user needs its name once.
    // The order of the list is kept.
    QStringList names;
    for (const ProgramCall& tool : tools) {
        if (!names.contains(tool.program))
            names << tool.program;
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

// The services and the view are held by reference, apart from the directory string, so they must
// outlive this object.
ShellCommands::ShellCommands(Services services, ShellView& view)
    : m_services(services)
    , m_view(view)
{
}

AboutInfo ShellCommands::About(const QString& programDirectory)
{
    // The directory and the place are joined without a separator, so the directory must end in
    // one. The first place that holds a regular file wins; with none the path stays empty, which
    // the about box takes as "no README".
    QString readme;
    for (const QString& place : {QStringLiteral("README.md"), QStringLiteral(NUBO_INSTALLED_README)}) {
        const QString path = QDir::cleanPath(programDirectory + place);
        if (QFileInfo(path).isFile()) {
            readme = path;
            break;
        }
    }
    return {QStringLiteral("Version " NUBO_VERSION), QStringLiteral(NUBO_HOME_PAGE), readme};
}

void ShellCommands::ShowAboutBox()
{
    const AboutInfo info = About(m_services.programDirectory);
    std::function<void()> goToHomePage;
    if (!info.homePage.isEmpty()) {
        // The callback holds its own copy of info, so it does not depend on this function's local
        // variable. Without a home page it stays empty.
        goToHomePage = [this, info] {
            if (desktopOpenerFound(info.homePage))
                m_services.launcher.open(info.homePage);
        };
    }
    m_view.showAboutBox(info, goToHomePage);
}

void ShellCommands::warnBeforePowerAction()
{
    // With sounds off nothing beeps, but the callers still pass their action through afterBeeps,
    // so both cases take one path.
    if (!m_services.settings.boolean(SettingId::Sound))
        return;
    for (int i = 0; i < WarningBeeps; ++i)
        m_services.sound.beep();
}

void ShellCommands::SuspendCommand()
{
    if (!m_view.confirm(QStringLiteral("Nubo! Suspend"), QStringLiteral("Do you want to Suspend this Laptop ?")))
        return;
    warnBeforePowerAction();
    // The machine sleeps after the beeps have sounded, not during them.
    m_services.sound.afterBeeps([this] { m_services.power.suspend(true); });
}

void ShellCommands::ShutDownCommand()
{
    if (!m_view.confirm(QStringLiteral("Nubo! Exit Windows"), QStringLiteral("Do you want to Exit Windows ?")))
        return;
    // The action is only handed over here. It uses this object when it runs, so the object must
    // still exist then.
    warnBeforePowerAction();
    m_services.sound.afterBeeps([this] { m_services.power.powerOff(true); });
}

void ShellCommands::RunCommand()
{
    // The prompt starts with the last command. Cancel returns before the setting is touched; OK
    // stores the text before the launch, so a command that fails is offered again for correction.
    QString command = m_services.settings.text(SettingId::LastRun);
    if (!m_view.InputQuery(QStringLiteral("Nubo to Run!"), QStringLiteral("Command to Run"), command))
        return;
    m_services.settings.set({SettingId::LastRun}, command);
    launchUserText(command);
}

void ShellCommands::launchUserText(const QString& text)
{
    // The plan is made only to see whether the desktop's opener would be used; the launcher still
    // gets the raw text. Without a plan the text goes on to the launcher too. value(0) gives an
    // empty string when there are no arguments.
    const std::optional<ProgramCall> call = PlanLaunchCommand(text);
    if (call && call->program == DesktopOpener && !desktopOpenerFound(call->arguments.value(0)))
        return;
    m_services.launcher.LaunchCommand(text);
}

bool ShellCommands::desktopOpenerFound(const QString& fileOrAddress)
{
    if (m_services.launcher.firstAvailable({{DesktopOpener, {}}}))
        return true;
    // Both values go into a single arg() call, so a "%2" inside a file name is not taken for a
    // placeholder.
    m_view.showMessage(QStringLiteral("\"%1\" cannot be opened: %2, which opens files and addresses with the "
                                      "desktop's programs, was not found. Install xdg-utils.")
                           .arg(fileOrAddress, DesktopOpener));
    return false;
}

void ShellCommands::launchFirstTool(const std::vector<ProgramCall>& tools, const QString& noneFound)
{
    if (const auto tool = m_services.launcher.firstAvailable(tools))
        m_services.launcher.launchProgram(*tool);
    else
        m_view.showMessage(noneFound.arg(programNames(tools)));
}

void ShellCommands::VolumeControl()
{
    launchFirstTool(VolumeControlTools(),
                    QStringLiteral("No volume control was found. Install one of these: %1."));
}

void ShellCommands::DateTimeSettings()
{
    launchFirstTool(DateTimeSettingsTools(),
                    QStringLiteral("No date and time settings were found. Install one of these: %1."));
}

void ShellCommands::EditConfiguration()
{
    // The file the next load reads and the next save writes; an editor cannot open a
    // file that does not exist, so a missing one starts as an empty section.
    const QString path = m_services.settingsFile.writePath();
    if (!QFile::exists(path)) {
        // NewOnly refuses a file that has appeared since the check, so existing settings are not
        // overwritten. The file is closed at the end of this block, before the editor is started
        // on it.
        QFile file(path);
        if (file.open(QIODevice::NewOnly))
            file.write("[NUBO]\n");
    }
    if (desktopOpenerFound(path))
        m_services.launcher.open(path);
}

void ShellCommands::RunUserCommand(int n)
{
    // Runs by the same path as the text of "&Run...", but leaves the last run command as it was.
    launchUserText(m_services.settings.text({SettingId::UserCommand, n}));
}
