#include "platform/detached_process_starter.h"

#include <QProcess>
#include <QStandardPaths>

bool DetachedProcessStarter::startDetached(const QString& program, const QStringList& arguments, QString& error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The launched program reads nothing from Nubo; its output and errors go where
    // Nubo's go.
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    error = process.errorString();
    return false;
}

QString DetachedProcessStarter::findExecutable(const QString& name) const
{
    return QStandardPaths::findExecutable(name);
}
