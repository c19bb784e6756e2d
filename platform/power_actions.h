#pragma once

// Requests to suspend, hibernate or power off the machine. Results are not reported:
// the callers go on (or end) whatever the system answered.
class PowerActions {
public:
    virtual ~PowerActions() = default;

    // interactive: an authentication agent may ask the user (menu commands);
    // the command-line switches pass false.
    virtual void suspend(bool interactive) = 0;
    virtual void powerOff(bool interactive) = 0;
    // To disk: the machine is off until it resumes where it was.
    virtual void hibernate(bool interactive) = 0;
};
