#pragma once

#include "platform/power_actions.h"

#include <QString>
#include <QStringList>

// Records the power requests instead of carrying them out. Each entry reads
// "Suspend(false)", "PowerOff(true)" or "Hibernate(true)", in the order of the calls.
class FakePowerActions final : public PowerActions {
public:
    void suspend(bool interactive) override { record(QStringLiteral("Suspend"), interactive); }
    void powerOff(bool interactive) override { record(QStringLiteral("PowerOff"), interactive); }
    void hibernate(bool interactive) override { record(QStringLiteral("Hibernate"), interactive); }

    const QStringList& calls() const { return m_calls; }

private:
    void record(const QString& method, bool interactive)
    {
        m_calls << method + (interactive ? QStringLiteral("(true)") : QStringLiteral("(false)"));
    }

    QStringList m_calls;
};
