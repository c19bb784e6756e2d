#pragma once

#include <QString>
#include <vector>

// Alarms that fall due while the machine sleeps pass silently at the first tick after
// it wakes, like any alarm found more than the ring window late. So that they do not go
// unnoticed, the alarms passed since the machine went to sleep are told in one message
// after the resume. The first tick after waking may come before or after the resume
// notice, so passes are collected from the start of the sleep until the report.
class MissedAlarms {
public:
    // The machine is about to sleep; now is the date-time value of that moment.
    void sleeping(double now);
    void resumed();

    // An alarm of slot 1..6 that fell due at `due` and passed without ringing.
    void passed(int slot, double due, const QString& message);

    // Once after a resume: the report of the alarms passed since the sleep began, or an
    // empty text when there is nothing to tell (then, too, the collection ends).
    QString takeReport();

private:
    struct Missed {
        int slot;
        double due;
        QString message;
    };

    bool m_collecting = false;
    bool m_resumed = false;
    double m_sleptAt = 0.0;
    std::vector<Missed> m_missed;
};
