#pragma once

#include "platform/process_starter.h"

// Starts programs with QProcess, detached, in Nubo's working directory and with the
// environment the user gave Nubo: the variables Nubo sets for its own start are taken
// out again once its application object exists, so no launched program sees them.
class DetachedProcessStarter final : public ProcessStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments, QString& error) override;
    QString findExecutable(const QString& name) const override;
};
