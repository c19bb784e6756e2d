#pragma once

#include <QString>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

// Root reads and writes past file modes; the file-system rules of an ordinary user
// show only when the check runs as one. Run as root, `check` runs in a child process
// as nobody (uid and gid 65534); otherwise it runs here. It returns an empty text
// when all is well, else what went wrong, which this returns.
inline constexpr uid_t NobodyId = 65534;

inline QString AsOrdinaryUser(const std::function<QString()>& check)
{
    if (::geteuid() != 0)
        return check();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("fork failed");
    if (child == 0) {
        ::close(pipeFds[0]);
        QString problem;
        if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
            problem = QStringLiteral("cannot become nobody");
        else
            problem = check();
        const QByteArray bytes = problem.toUtf8();
        (void)::write(pipeFds[1], bytes.constData(), size_t(bytes.size()));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray report;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, got);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return QStringLiteral("the check as nobody crashed");
    return QString::fromUtf8(report);
}
