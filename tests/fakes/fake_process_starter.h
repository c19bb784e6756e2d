#pragma once

#include "platform/launcher.h"
#include "platform/process_starter.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// Records the programs it is asked to start instead of starting them. Programs listed
// in `onPath` are found on PATH (as /usr/bin/NAME); a start of a program in `failing`
// fails with "No such file or directory".
class FakeProcessStarter final : public ProcessStarter {
public:
    std::vector<ProgramCall> started;
    QSet<QString> onPath;
    QSet<QString> failing;

    bool startDetached(const QString& program, const QStringList& arguments, QString& error) override
    {
        if (failing.contains(program)) {
            error = QStringLiteral("No such file or directory");
            return false;
        }
        started.push_back({program, arguments});
        return true;
    }

    QString findExecutable(const QString& name) const override
    {
        return onPath.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    }
};
