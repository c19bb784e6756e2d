#pragma once

#include <QString>
#include <vector>

// Alarms that fall due while the machine sleeps pass silently at the first tick after
// it wakes, like any alarm found more than the ring window late. So that they do not go
// unnoticed, the alarms passed since the machine went to sleep are told in one message
// after the resume. The first tick after waking may come before or after the resume
// notice, so passes are collected from the start of the sleep until the report. A wall
// clock that jumps ahead by more than a day passes alarms the same way, and they are told
// the same way.
class MissedAlarms {
public:
    // The machine is about to sleep; now is the date-time value of that moment.
    void sleeping(double now);
    void resumed();
    // The wall clock jumped ahead from the date-time value `from`: the passes of the tick
    // that follows are told after it.
    void clockMovedAhead(double from);

    // An alarm of slot 1..6 passed without ringing: a one-shot one that fell due at
    // `firstDue` (and lastDue the same), or a daily one whose times from firstDue to
    // lastDue, a whole number of days apart, all passed.
    void passed(int slot, double firstDue, double lastDue, const QString& message);

    // Once after a resume or a jump of the clock: the report of the alarms passed since
    // it began, or an empty text when there is nothing to tell (then, too, the collection
    // ends).
    QString takeReport();

private:
    enum class Cause { Sleep, ClockJump };
    struct Missed {
        int slot;
        double due;
        QString message;
    };

    Cause m_cause = Cause::Sleep;
    bool m_collecting = false;
    bool m_resumed = false;
    double m_sleptAt = 0.0;
    std::vector<Missed> m_missed;
};
