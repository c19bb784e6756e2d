#pragma once

#include "timekeeping/clock_ticker.h"

// A ticker's timer that fires only when the test says so, and tells how it was armed.
class FakeTickTimer final : public TickTimer {
public:
    void start(int milliseconds, bool precise) override
    {
        active = true;
        armedMs = milliseconds;
        armedPrecise = precise;
        ++starts;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }

    // The armed expiry comes; a stopped timer fires nothing.
    void fire()
    {
        if (!active)
            return;
        active = false;
        expire();
    }

    bool active = false;
    int armedMs = -1;
    bool armedPrecise = false;
    int starts = 0;
};
