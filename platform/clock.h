#pragma once

#include <QDateTime>

// Everything that reads the time of day reads it from a Clock, so tests can stand at any moment.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
