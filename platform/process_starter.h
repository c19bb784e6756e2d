#pragma once

#include <QString>
#include <QStringList>

// Starts programs that live on apart from Nubo, and finds programs on PATH.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;

    // Starts `program` with `arguments`, each handed over as it is (no shell). The
    // program is not waited for and outlives Nubo. Returns false, with the reason in
    // `error`, when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments, QString& error) = 0;

    // The full path of the executable `name` on PATH; empty when there is none.
    virtual QString findExecutable(const QString& name) const = 0;
};
