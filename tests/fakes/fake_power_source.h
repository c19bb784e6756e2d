#pragma once

#include "platform/power_source.h"

// A power source whose reading the test sets; announceChange() plays the part of a
// change notice from the system.
class FakePowerSource final : public PowerSource {
public:
    explicit FakePowerSource(PowerStatus status = {}, QObject* parent = nullptr)
        : PowerSource(parent), m_status(status) {}

    PowerStatus read() override
    {
        ++m_readCount;
        return m_status;
    }

    void setStatus(PowerStatus status) { m_status = status; }

    bool isProvisional() const override { return m_provisional; }
    void setProvisional(bool provisional) { m_provisional = provisional; }

    // Sets a new reading and sends the notice, as a real backend does on a change.
    void announceChange(PowerStatus status)
    {
        m_status = status;
        emit powerChanged();
    }
    void announceChange() { emit powerChanged(); }

    int readCount() const { return m_readCount; }

private:
    PowerStatus m_status;
    bool m_provisional = false;
    int m_readCount = 0;
};
