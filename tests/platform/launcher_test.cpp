/*
 * Tests the path from a typed text to a started program. PlanLaunchCommand is checked alone, by
 * comparing the ProgramCall it returns, with real files in a temporary directory because its
 * choice depends on what exists on disk. A second fixture makes that directory the current one to
 * try relative names, and runs some planned calls for real. Launcher is then driven through a fake
 * starter that records calls, while its report lines gather in a list. The last test lets the real
 * starter launch a shell that writes down the arguments it received.
 */
#include "platform/detached_process_starter.h"
#include "platform/launcher.h"

#include "fakes/fake_process_starter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Failures show the call, not its bytes.
void PrintTo(const ProgramCall& call, std::ostream* out)
{
    *out << qPrintable(call.program) << " [" << qPrintable(call.arguments.join(QStringLiteral("] ["))) << "]";
}

namespace {

// A file name no shell line could carry unquoted.
const QString AwkwardName = QStringLiteral("my \"odd\" $HOME 'notes'.txt");

class LaunchCommandPlan : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running with a directory that was never
    // created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The open is checked with EXPECT because ASSERT returns without a value, which a function
    // returning a QString cannot do.
    QString makeFile(const QString& name, bool executable = false)
    {
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // The execute bit is added to the permissions already there, so the file stays readable.
        // It is all that separates a file to run from one to open.
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(LaunchCommandPlan, AddressesOpenWithTheDesktopHandler)
{
    // The first address holds "&" and "$d", which a shell would act on; it must come back
    // unchanged as a single argument.
    for (const QString& address : {QStringLiteral("https://example.org/a?b=1&c=$d"), QStringLiteral("mailto:me@example.org"),
                                  QStringLiteral("file:///tmp/x.txt")}) {
        EXPECT_EQ(PlanLaunchCommand(address), (ProgramCall{DesktopOpener, {address}})) << qPrintable(address);
    }
}

TEST_F(LaunchCommandPlan, AnExistingFileOpensWholeAsOneArgument)
{
    // The expected argument is the bare path, without added quotes or escapes, since no shell
    // parses this call.
    const QString path = makeFile(AwkwardName);
    EXPECT_EQ(PlanLaunchCommand(path), (ProgramCall{DesktopOpener, {path}}));
    // Blanks the user typed around the name are not part of it.
    EXPECT_EQ(PlanLaunchCommand("  " + path + " "), (ProgramCall{DesktopOpener, {path}}));
}

TEST_F(LaunchCommandPlan, AnExistingDirectoryOpensInTheFileManager)
{
    EXPECT_EQ(PlanLaunchCommand(m_dir.path()), (ProgramCall{DesktopOpener, {m_dir.path()}}));
}

TEST_F(LaunchCommandPlan, AnExistingExecutableRunsWithoutAShell)
{
    // The path itself is the program and the argument list is empty, so the blank and "$now" in
    // the name need no quoting.
    const QString path = makeFile(QStringLiteral("run me $now"), true);
    EXPECT_EQ(PlanLaunchCommand(path), (ProgramCall{path, {}}));
}

TEST_F(LaunchCommandPlan, AnythingElseIsACommandLineForTheShell)
{
    // About 2000 characters without a slash, longer than a file name can be on the usual Linux
    // file systems, so looking it up as a path fails; the line must still reach the shell whole.
    const QString longLine = QStringLiteral("echo ") + QString(2000, u'x') + QStringLiteral(" > /dev/null");
    // "c:\\windows" and "a:b" contain a colon but are no addresses. The "--" ends the shell's own
    // options, so "-x --version" is taken as the command line.
    for (const QString& line : {QStringLiteral("touch /tmp/ran"), QStringLiteral("pavucontrol"),
                               QStringLiteral("c:\\windows\\notepad.exe"), QStringLiteral("echo a:b | cat"),
                               QStringLiteral("a-missing-program --flag"), QStringLiteral("-x --version"), longLine}) {
        EXPECT_EQ(PlanLaunchCommand(line), (ProgramCall{CommandShell, {"-c", "--", line}})) << qPrintable(line);
    }
}

// Nubo's working directory is wherever it was started from, full of files the user never
// meant to run.
class LaunchFromAWorkingDirectory : public LaunchCommandPlan {
protected:
    // This override hides the base SetUp, which is called by hand to keep its check of the
    // directory.
    void SetUp() override
    {
        LaunchCommandPlan::SetUp();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    // The current directory belongs to the whole process, so later tests would inherit it.
    // TearDown runs before m_dir is destroyed, so the directory is left before it is removed.
    void TearDown() override { QDir::setCurrent(m_previous); }

    QString makeScript(const QString& path, const QByteArray& body)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    // What the planned call prints when it runs with `bin` first on PATH.
    std::string runWithPath(const QString& text, const QString& bin)
    {
        // The texts in angle brackets turn a missing plan or a hang into a readable mismatch in
        // the caller's EXPECT_EQ.
        const std::optional<ProgramCall> call = PlanLaunchCommand(text);
        if (!call)
            return "<nothing planned>";
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // PATH is replaced, not extended, so a program of the same name elsewhere on the machine
        // cannot be found first.
        environment.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
        process.setProcessEnvironment(environment);
        process.start(call->program, call->arguments);
        if (!process.waitForFinished(10000))
            return "<did not finish>";
        // Standard error is included so that a shell message such as "not found" shows up in the
        // failed comparison.
        return (process.readAllStandardOutput() + process.readAllStandardError()).trimmed().toStdString();
    }

    // Initialised when the fixture is constructed, before SetUp changes the directory.
    QString m_previous = QDir::currentPath();
};

TEST_F(LaunchFromAWorkingDirectory, OnlyATextWithASlashNamesAFile)
{
    // Both files exist in the current directory, yet the bare words go to the shell. With "./" in
    // front the same files are found, and the call holds their full path.
    const QString program = makeFile(QStringLiteral("xterm"), true);
    const QString notes = makeFile(QStringLiteral("notes.txt"));
    for (const QString& word : {QStringLiteral("xterm"), QStringLiteral("notes.txt")})
        EXPECT_EQ(PlanLaunchCommand(word), (ProgramCall{CommandShell, {"-c", "--", word}})) << qPrintable(word);
    EXPECT_EQ(PlanLaunchCommand(QStringLiteral("./xterm")), (ProgramCall{program, {}}));
    EXPECT_EQ(PlanLaunchCommand(QStringLiteral("./notes.txt")), (ProgramCall{DesktopOpener, {notes}}));
}

// The planned call run for real by the shell: a word is found on PATH as a terminal
// finds it, and a line beginning with "-" runs as a command.
TEST_F(LaunchFromAWorkingDirectory, TheShellRunsTheLineAsATerminalWould)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("bin")));
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    makeScript(m_dir.filePath(QStringLiteral("xterm")), "echo the xterm of the working directory");
    makeScript(bin + QStringLiteral("/xterm"), "echo the xterm on PATH");
    // Prints each argument followed by a bar, so 'a b' c must give "a b|c|": the shell has removed
    // the quotes but kept the blank.
    makeScript(bin + QStringLiteral("/-mark"), "printf '%s|' \"$@\"");

    EXPECT_EQ(runWithPath(QStringLiteral("xterm"), bin), "the xterm on PATH");
    EXPECT_EQ(runWithPath(QStringLiteral("-mark 'a b' c"), bin), "a b|c|");
}

TEST_F(LaunchCommandPlan, BlankTextStartsNothing)
{
    EXPECT_EQ(PlanLaunchCommand(QString()), std::nullopt);
    EXPECT_EQ(PlanLaunchCommand(QStringLiteral("   ")), std::nullopt);
}

class LauncherTest : public ::testing::Test {
protected:
    // Declared before m_launcher, which is built from the starter and a callback writing to
    // m_reported: members are constructed in this order and destroyed in reverse.
    FakeProcessStarter m_starter;
    QStringList m_reported;
    Launcher m_launcher{m_starter, [this](const QString& line) { m_reported << line; }};
};

TEST_F(LauncherTest, ProgramsAndDocumentsGetTheirArgumentsWhole)
{
    const QString settingsPath = QStringLiteral("/opt/my \"odd\" $dir/NUBO.INI");
    m_launcher.open(settingsPath);
    m_launcher.launchProgram({"gnome-control-center", {"sound"}});
    const std::vector<ProgramCall> expected = {{DesktopOpener, {settingsPath}}, {"gnome-control-center", {"sound"}}};
    EXPECT_EQ(m_starter.started, expected);
    EXPECT_TRUE(m_reported.isEmpty());
}

TEST_F(LauncherTest, ACommandThatCannotStartIsOneLineAndNothingMore)
{
    // The fake refuses these two programs. The second report names /bin/sh rather than touch,
    // because the shell is the program being started; the blank command has nothing to start and
    // gets its own line.
    m_starter.failing = {"pavucontrol", CommandShell};
    m_launcher.launchProgram({"pavucontrol", {}});
    m_launcher.LaunchCommand(QStringLiteral("touch /tmp/x"));
    m_launcher.LaunchCommand(QStringLiteral(" "));
    EXPECT_TRUE(m_starter.started.empty());
    ASSERT_EQ(m_reported.size(), 3);
    EXPECT_EQ(m_reported[0], "nubo: cannot start pavucontrol: No such file or directory");
    EXPECT_EQ(m_reported[1], "nubo: cannot start /bin/sh: No such file or directory");
    EXPECT_EQ(m_reported[2], "nubo: no command to run");
}

// The real starter: a detached program receives each argument exactly as given.
TEST(DetachedProcessStarter, HandsEveryArgumentOverWholeAndReportsAMissingProgram)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args"));
    // Each argument would change if a shell parsed it again: blanks would split it, the
    // substitution would create a file named pwned, and the empty one would vanish.
    const QStringList arguments = {QStringLiteral("a b"), AwkwardName, QStringLiteral("$(touch pwned)"), QString()};
    DetachedProcessStarter starter;
    QString error;
    // After "-c" and the script, the next argument becomes $0, here the output path, and the rest
    // become "$@". The text goes to a temporary name first and is then renamed, so the output file
    // is complete as soon as it exists.
    ASSERT_TRUE(starter.startDetached(CommandShell,
                                      QStringList{"-c", "printf '[%s]' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", out} + arguments,
                                      error))
        << qPrintable(error);
    // A detached program cannot be waited for, so the test polls for its file for up to 10 s.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(out) && !deadline.hasExpired())
        QThread::msleep(10);
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), "[a b][" + AwkwardName + "][$(touch pwned)][]");
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));

    EXPECT_FALSE(starter.startDetached(dir.filePath(QStringLiteral("no-such-program")), {}, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(starter.findExecutable(QStringLiteral("no-such-program-anywhere")), QString());
    EXPECT_TRUE(starter.findExecutable(QStringLiteral("sh")).endsWith(QStringLiteral("/sh")));
}

} // namespace
