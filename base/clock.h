#pragma once

#include <QDateTime>

#include <ctime>

// Everything that reads the time of day reads it from a Clock, so tests can stand at any moment.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The same instant as milliseconds since 1970 UTC, for readers that keep their own
    // conversion to local time; the system clock gives it without a time-zone lookup.
    virtual qint64 msecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }
    // Milliseconds on a clock that runs on while the machine sleeps and is never set, so
    // that a step of the wall clock (the date set by hand, a clock corrected from the
    // network) shows as a difference between the two. A clock without one runs it with the
    // wall clock, and then no step shows.
    virtual qint64 steadyMs() const { return msecsSinceEpoch(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 msecsSinceEpoch() const override { return QDateTime::currentMSecsSinceEpoch(); }
    qint64 steadyMs() const override
    {
        timespec since {};
        ::clock_gettime(CLOCK_BOOTTIME, &since);
        return qint64(since.tv_sec) * 1000 + since.tv_nsec / 1000000;
    }
};
