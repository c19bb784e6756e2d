/*
 * Drives ShellCommands through its public commands and checks what reaches the outside: boxes
 * shown, programs started, power calls, beeps and stored settings. Each command gets its answers
 * from a scripted view and acts on fakes, while the settings model, the launcher and the settings
 * location are the real classes working in a temporary directory. A test sets the answers and the
 * fake PATH first, runs a command, then compares the recorded lists whole, so an extra box or an
 * extra start fails it as well as a missing one.
 */
#include "system/shell_commands.h"

#include "config/settings_model.h"
#include "config/settings_location.h"
#include "platform/launcher.h"

#include "fakes/fake_power_actions.h"
#include "fakes/fake_process_starter.h"
#include "fakes/fake_sound_output.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Answers the boxes as the test says and records what was shown.
class ScriptedShellView final : public ShellView {
public:
    bool confirmAnswer = true;
    std::optional<QString> promptReply;  // nullopt: Cancel
    QStringList shown;
    // Keeps the callback handed over with the about box; an empty function counts as false, which
    // is how a test sees that no page is offered.
    std::function<void()> homePageButton;

    bool confirm(const QString& caption, const QString& text) override
    {
        shown << "confirm: " + caption + " | " + text;
        return confirmAnswer;
    }
    // Records the value before overwriting it, so the entry shows what the prompt offered and not
    // what was typed. On Cancel the value stays untouched.
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override
    {
        shown << "prompt: " + caption + " | " + prompt + " | " + value;
        if (!promptReply)
            return false;
        value = *promptReply;
        return true;
    }
    void showMessage(const QString& text) override { shown << "message: " + text; }
    void showAboutBox(const AboutInfo& info, const std::function<void()>& goToHomePage) override
    {
        shown << "about: " + info.version + " | " + info.homePage;
        homePageButton = goToHomePage;
    }
};

// Members are built in the order they are declared: m_dir must precede m_location and m_commands,
// whose initializers call programDirectory(), and m_commands comes last because it is given the
// others.
class ShellCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Known starting values: no last command, and user command n is the text of its own digit,
        // so 7 runs "7" until a test sets another.
        m_settings.set({SettingId::LastRun}, QString());
        for (int n = 1; n <= 9; ++n)
            m_settings.set({SettingId::UserCommand, n}, QString::number(n));
        // The desktop's opener is present by default; tests of a missing tool replace or clear
        // this list.
        m_starter.onPath = {DesktopOpener};
    }

    // The space, quotes and dollar sign would be altered if the path went through a shell
    // unquoted. The closing slash lets tests append a file name directly. The directory does not
    // exist until a test makes it.
    QString programDirectory() const { return m_dir.path() + "/my \"odd\" $dir/"; }

    QTemporaryDir m_dir;
    FakePowerActions m_power;
    FakeSoundOutput m_sound;
    FakeProcessStarter m_starter;
    QStringList m_reported;
    Launcher m_launcher{m_starter, [this](const QString& line) { m_reported << line; }};
    SettingsModel m_settings;
    SettingsLocation m_location{programDirectory(), m_dir.path() + "/config", [](const QString&) { return true; }};
    ScriptedShellView m_view;
    ShellCommands m_commands{{m_power, m_sound, m_launcher, m_settings, m_location, programDirectory()}, m_view};
};

TEST_F(ShellCommandsTest, PowerActionsAskFirstAndBeepThreeTimesWhenSoundsAreOn)
{
    struct Row {
        void (ShellCommands::*command)();
        bool confirmed;
        bool sounds;
        QString confirmation;
        QStringList calls;
        int beeps;
    };
    const QString suspendBox = "confirm: Nubo! Suspend | Do you want to Suspend this Laptop ?";
    const QString shutDownBox = "confirm: Nubo! Exit Windows | Do you want to Exit Windows ?";
    const Row rows[] = {
        {&ShellCommands::SuspendCommand, true, true, suspendBox, {"Suspend(true)"}, 3},
        {&ShellCommands::SuspendCommand, true, false, suspendBox, {"Suspend(true)"}, 0},
        {&ShellCommands::SuspendCommand, false, true, suspendBox, {}, 0},
        {&ShellCommands::ShutDownCommand, true, true, shutDownBox, {"PowerOff(true)"}, 3},
        {&ShellCommands::ShutDownCommand, true, false, shutDownBox, {"PowerOff(true)"}, 0},
        {&ShellCommands::ShutDownCommand, false, true, shutDownBox, {}, 0},
    };
    // Fresh fakes and a fresh view for each row keep beeps and calls from adding up. The settings
    // are shared, so the sound switch is set again every time.
    for (const Row& row : rows) {
        FakePowerActions power;
        FakeSoundOutput sound;
        ScriptedShellView view;
        view.confirmAnswer = row.confirmed;
        m_settings.set(SettingId::Sound, row.sounds);
        ShellCommands commands({power, sound, m_launcher, m_settings, m_location, programDirectory()}, view);
        (commands.*row.command)();
        // One box is expected in every row, refused or not; a refusal then leaves both the power
        // calls and the beeps at nothing, even with sounds on.
        EXPECT_EQ(view.shown, QStringList{row.confirmation});
        EXPECT_EQ(power.calls(), row.calls) << qPrintable(row.confirmation);
        EXPECT_EQ(sound.beeps(), row.beeps) << qPrintable(row.confirmation);
    }
}

// The beeps sound in the background: the machine is asked to sleep or go off once they have.
TEST_F(ShellCommandsTest, PowerActionsWaitForTheirBeeps)
{
    for (auto [command, call] : {std::pair{&ShellCommands::SuspendCommand, "Suspend(true)"},
                                 std::pair{&ShellCommands::ShutDownCommand, "PowerOff(true)"}}) {
        FakePowerActions power;
        FakeSoundOutput sound;
        // Held beeps stay unfinished until endBeeps(), which opens a gap between asking for the
        // sound and the power call where the order can be checked.
        sound.holdBeeps = true;
        ScriptedShellView view;
        view.confirmAnswer = true;
        m_settings.set(SettingId::Sound, true);
        ShellCommands commands({power, sound, m_launcher, m_settings, m_location, programDirectory()}, view);
        (commands.*command)();
        EXPECT_EQ(sound.beeps(), 3);
        // Checked before endBeeps(): a command that called the power action straight after
        // starting its beeps would fail here.
        EXPECT_TRUE(power.calls().isEmpty()) << call;
        sound.endBeeps();
        EXPECT_EQ(power.calls(), QStringList{call});
    }
}

TEST_F(ShellCommandsTest, RunRemembersTheConfirmedTextAndRunsItThroughTheShell)
{
    m_settings.set({SettingId::LastRun}, QString("touch /tmp/before"));
    m_view.promptReply = "touch '/tmp/my file' && echo \"$HOME\"";
    m_commands.RunCommand();
    EXPECT_EQ(m_view.shown, QStringList{"prompt: Nubo to Run! | Command to Run | touch /tmp/before"});
    EXPECT_EQ(m_settings.get({SettingId::LastRun}), SettingValue(*m_view.promptReply));
    // The text travels as one argument, leaving its quotes, && and $HOME for the shell to
    // interpret. The "--" ends the shell's options, so a command that begins with a dash is not
    // read as one.
    const std::vector<ProgramCall> expected = {{CommandShell, {"-c", "--", *m_view.promptReply}}};
    EXPECT_EQ(m_starter.started, expected);

    // OK on the unchanged text starts the same command again.
    m_view.promptReply = std::get<QString>(m_settings.get({SettingId::LastRun}));
    m_commands.RunCommand();
    // Stops the test here if there was no second start, since the next line indexes it.
    ASSERT_EQ(m_starter.started.size(), 2u);
    EXPECT_EQ(m_starter.started[1], expected[0]);
}

TEST_F(ShellCommandsTest, CancelInTheRunPromptChangesAndStartsNothing)
{
    m_settings.set({SettingId::LastRun}, QString("xterm"));
    m_view.promptReply.reset();
    m_commands.RunCommand();
    EXPECT_EQ(m_settings.get({SettingId::LastRun}), SettingValue(QString("xterm")));
    EXPECT_TRUE(m_starter.started.empty());
}

TEST_F(ShellCommandsTest, UserCommandsAreTheUsersCommandLines)
{
    m_settings.set({SettingId::UserCommand, 4}, QString("thunderbird -compose \"to=me@example.org\""));
    m_commands.RunUserCommand(4);
    m_commands.RunUserCommand(7);  // never configured: its command is its digit
    const std::vector<ProgramCall> expected = {
        {CommandShell, {"-c", "--", "thunderbird -compose \"to=me@example.org\""}},
        {CommandShell, {"-c", "--", "7"}},
    };
    EXPECT_EQ(m_starter.started, expected);
}

TEST_F(ShellCommandsTest, VolumeAndDateTimeStartTheFirstToolFoundOrSaySoInABox)
{
    // Only the desktop's opener is on the fake PATH at this point, so neither command finds a
    // tool.
    m_commands.VolumeControl();
    m_commands.DateTimeSettings();
    EXPECT_TRUE(m_starter.started.empty());
    ASSERT_EQ(m_view.shown.size(), 2);
    EXPECT_TRUE(m_view.shown[0].startsWith("message: No volume control was found. Install one of these: pavucontrol,"));
    EXPECT_TRUE(m_view.shown[1].startsWith("message: No date and time settings were found. Install one of these: "
                                           "gnome-control-center,"));

    m_starter.onPath = {"pavucontrol-qt", "lxqt-admin-time"};
    m_commands.VolumeControl();
    m_commands.DateTimeSettings();
    const std::vector<ProgramCall> expected = {{"pavucontrol-qt", {}}, {"lxqt-admin-time", {}}};
    EXPECT_EQ(m_starter.started, expected);
}

TEST_F(ShellCommandsTest, EditConfigurationOpensTheSettingsFileAsOneArgument)
{
    // The settings file is to be created in this directory, so the directory has to be there
    // first.
    ASSERT_TRUE(QDir().mkpath(programDirectory()));
    m_commands.EditConfiguration();
    const QString path = programDirectory() + "NUBO.INI";
    // No shell stands between: the path with its space, quotes and dollar sign must arrive
    // unchanged as the opener's single argument.
    const std::vector<ProgramCall> expected = {{DesktopOpener, {path}}};
    EXPECT_EQ(m_starter.started, expected);
    // A missing file is made, so that the editor has something to open.
    QFile made(path);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), "[NUBO]\n");
}

TEST_F(ShellCommandsTest, EditConfigurationOpensTheFileTheLoadReadsWhateverItsCase)
{
    ASSERT_TRUE(QDir().mkpath(programDirectory()));
    QFile old(programDirectory() + "Nubo.ini");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[NUBO]\nTop=3\n");
    // Closing writes the buffered text out before the command looks for the file.
    old.close();
    m_commands.EditConfiguration();
    // The existing Nubo.ini is opened under its own spelling, not NUBO.INI; readPath() must name
    // the same file, or the user would edit one file while the program loads another.
    const std::vector<ProgramCall> expected = {{DesktopOpener, {programDirectory() + "Nubo.ini"}}};
    EXPECT_EQ(m_starter.started, expected);
    EXPECT_EQ(m_location.readPath(), programDirectory() + "Nubo.ini");
}

// The README beside the program (a build, a portable copy), else the one an install keeps
// in PREFIX/share/doc/nubo for the program in PREFIX/lib/nubo; else none.
TEST_F(ShellCommandsTest, TheAboutBoxTellsWhereTheReadmeIs)
{
    const QString prefix = m_dir.path() + "/usr";
    const QString installed = prefix + "/lib/nubo/";
    ASSERT_TRUE(QDir().mkpath(installed));
    // Three stages build on each other: no README gives an empty path, then the one under share is
    // found, and last the one beside the program wins although the other still exists.
    EXPECT_EQ(ShellCommands::About(installed).readme, QString());

    ASSERT_TRUE(QDir().mkpath(prefix + "/share/doc/nubo"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(prefix + "/share/doc/nubo/README.md").open(QIODevice::WriteOnly);
    EXPECT_EQ(ShellCommands::About(installed).readme, prefix + "/share/doc/nubo/README.md");

    QFile(installed + "README.md").open(QIODevice::WriteOnly);
    EXPECT_EQ(ShellCommands::About(installed).readme, installed + "README.md");
}

// No placeholder: the build names no home page, so the box offers none to go to.
TEST_F(ShellCommandsTest, TheAboutBoxShowsTheVersionAndNoHomePage)
{
    m_commands.ShowAboutBox();
    const AboutInfo about = ShellCommands::About(programDirectory());
    // The entry ends in the separator because the home page after it is empty.
    EXPECT_EQ(m_view.shown, QStringList{"about: " + about.version + " | "});
    EXPECT_TRUE(QRegularExpression("^Version \\d+\\.\\d+").match(about.version).hasMatch()) << qPrintable(about.version);
    EXPECT_EQ(about.homePage, QString());
    EXPECT_FALSE(m_view.homePageButton);
}

// Without the desktop's handler, what only it can open is told in a box that names what is
// missing, and nothing is started; command lines still run through the shell.
TEST_F(ShellCommandsTest, WithoutTheDesktopsHandlerABoxSaysWhatIsMissing)
{
    ASSERT_TRUE(QDir().mkpath(programDirectory()));
    const QString file = programDirectory() + "notes.txt";
    QFile(file).open(QIODevice::WriteOnly);
    struct Row {
        const char* name;
        std::function<void()> command;
        QString opened;  // the file or address the box names; empty: it runs through the shell
    };
    // Every row sets up its own input inside the lambda, so the loop can run it twice, first
    // without the opener and then with it.
    const Row rows[] = {
        {"EditConfiguration", [this] { m_commands.EditConfiguration(); },
         programDirectory() + "NUBO.INI"},
        {"RunAddress",
         [this] {
             m_view.promptReply = "https://example.org/";
             m_commands.RunCommand();
         },
         "https://example.org/"},
        {"RunFile",
         [this, file] {
             m_view.promptReply = file;
             m_commands.RunCommand();
         },
         file},
        {"UserCommandAddress",
         [this] {
             m_settings.set({SettingId::UserCommand, 2}, QString("mailto:me@example.org"));
             m_commands.RunUserCommand(2);
         },
         "mailto:me@example.org"},
        {"RunCommandLine",
         [this] {
             m_view.promptReply = "xterm";
             m_commands.RunCommand();
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Also takes away the opener that the previous row put back at its end.
        m_starter.onPath.clear();
        m_starter.started.clear();
        m_view.shown.clear();
        row.command();
        // The Run rows record their prompt in the same list, so only the message boxes are picked
        // out.
        const QStringList boxes = m_view.shown.filter(QRegularExpression("^message: "));
        if (row.opened.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('\n'));
            EXPECT_EQ(m_starter.started.size(), 1u);
            continue;
        }
        EXPECT_EQ(boxes, QStringList{"message: \"" + row.opened + "\" cannot be opened: xdg-open, which opens files and "
                                     "addresses with the desktop's programs, was not found. Install xdg-utils."});
        EXPECT_TRUE(m_starter.started.empty());
        // This list is not cleared between rows, so a line reported during an earlier row fails
        // here too.
        EXPECT_TRUE(m_reported.isEmpty()) << qPrintable(m_reported.join('\n'));

        // Once it is installed, the same command opens it.
        m_starter.onPath = {DesktopOpener};
        m_view.shown.clear();
        row.command();
        const std::vector<ProgramCall> expected = {{DesktopOpener, {row.opened}}};
        // Nothing was started in the first run, so the single call comes from this one, with the
        // file or address as its only argument and no shell around it.
        EXPECT_EQ(m_starter.started, expected);
        EXPECT_TRUE(m_view.shown.filter(QRegularExpression("^message: ")).isEmpty());
    }
}

} // namespace
