#include "platform/launcher.h"

#include "platform/process_starter.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace {

// A scheme of two letters or more and no blank: "c:\dir" and "echo a:b" are no addresses.
bool isAddress(const QString& text)
{
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:\\S+$"));
    return address.match(text).hasMatch();
}

void writeToStandardError(const QString& line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

} // namespace

std::optional<ProgramCall> PlanLaunchCommand(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (isAddress(trimmed))
        return ProgramCall{DesktopOpener, {trimmed}};
    // As in a shell, a word without a "/" is a command found through PATH: a file of that
    // name in the working directory is not what the user meant.
    if (trimmed.contains(u'/')) {
        const QFileInfo file(trimmed);
        if (file.exists()) {
            if (file.isFile() && file.isExecutable())
                return ProgramCall{file.absoluteFilePath(), {}};
            return ProgramCall{DesktopOpener, {file.absoluteFilePath()}};
        }
    }
    // "--": a line that begins with "-" is a command, not one of the shell's options.
    return ProgramCall{CommandShell, {QStringLiteral("-c"), QStringLiteral("--"), text}};
}

Launcher::Launcher(ProcessStarter& starter, Report report)
    : m_starter(starter)
    , m_report(report ? std::move(report) : Report(writeToStandardError))
{
}

void Launcher::LaunchCommand(const QString& text)
{
    if (const std::optional<ProgramCall> call = PlanLaunchCommand(text))
        start(*call);
    else
        m_report(QStringLiteral("nubo: no command to run"));
}

void Launcher::launchProgram(const ProgramCall& call)
{
    start(call);
}

void Launcher::open(const QString& fileOrAddress)
{
    start({DesktopOpener, {fileOrAddress}});
}

std::optional<ProgramCall> Launcher::firstAvailable(const std::vector<ProgramCall>& candidates) const
{
    for (const ProgramCall& candidate : candidates) {
        if (!m_starter.findExecutable(candidate.program).isEmpty())
            return candidate;
    }
    return std::nullopt;
}

void Launcher::start(const ProgramCall& call)
{
    QString error;
    if (!m_starter.startDetached(call.program, call.arguments, error))
        m_report(QStringLiteral("nubo: cannot start %1: %2").arg(call.program, error));
}
