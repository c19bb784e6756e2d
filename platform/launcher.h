#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class ProcessStarter;

// One program to start, with its arguments as separate strings.
struct ProgramCall {
    QString program;
    QStringList arguments;

    friend bool operator==(const ProgramCall&, const ProgramCall&) = default;
};

// The desktop's handler for files and addresses.
inline const QString DesktopOpener = QStringLiteral("xdg-open");
// The shell that runs the user's own command lines.
inline const QString CommandShell = QStringLiteral("/bin/sh");

// What the user's own text (a "&Run..." command, a user command) starts: an address
// ("https://...", "mailto:...") or the path of an existing file or directory (a text
// with a "/") opens with the desktop's handler; the path of an executable file runs as it
// is; any other text is a command line that the shell runs, as a terminal would, so a
// single word is a program on PATH. Nothing is cut from a long text. Blank text starts
// nothing.
std::optional<ProgramCall> PlanLaunchCommand(const QString& text);

// Every program, document and address that Nubo starts goes through here. Nothing is
// waited for and no caller sees a result; a start that fails is told in one line
// ("nubo: cannot start ...") to `report`, which writes to standard error unless a test
// gives its own.
class Launcher {
public:
    using Report = std::function<void(const QString& line)>;

    explicit Launcher(ProcessStarter& starter, Report report = {});

    // The user's own text; see PlanLaunchCommand.
    void LaunchCommand(const QString& text);
    // A program that Nubo names, with arguments that Nubo builds; each argument reaches
    // the program whole, whatever blanks, quotes or `$` it holds.
    void launchProgram(const ProgramCall& call);
    // A file or an address for the desktop's handler, handed over as one argument.
    void open(const QString& fileOrAddress);

    // The first candidate whose program is on PATH; nothing when none is.
    std::optional<ProgramCall> firstAvailable(const std::vector<ProgramCall>& candidates) const;

private:
    void start(const ProgramCall& call);

    ProcessStarter& m_starter;
    Report m_report;
};
