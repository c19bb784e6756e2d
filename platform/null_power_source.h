#pragma once

#include "platform/power_source.h"

// The power source when the system offers none: every reading is the failed query
// (battery, 0 %, 0 seconds), and no change is ever announced.
class NullPowerSource final : public PowerSource {
public:
    using PowerSource::PowerSource;

    PowerStatus read() override { return {}; }
};
