#pragma once

#include <QDateTime>

// Everything that reads the time of day reads it from a Clock, so tests can stand at any moment.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The same instant as milliseconds since 1970 UTC, for readers that keep their own
    // conversion to local time; the system clock gives it without a time-zone lookup.
    virtual qint64 msecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 msecsSinceEpoch() const override { return QDateTime::currentMSecsSinceEpoch(); }
};
