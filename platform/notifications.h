#pragma once

#include <QString>

// One desktop notification: a line that says what happened and the text below it.
struct Notice {
    enum class Urgency { Low = 0, Normal = 1, Critical = 2 };

    QString summary;
    QString body;
    Urgency urgency = Urgency::Normal;
    QString iconName;  // of the desktop's icon theme ("battery-caution"); empty: the server's own

    bool operator==(const Notice&) const = default;
};

// The desktop's notifications: a notice shows near the panel for a while, whatever window has
// the focus. notify() never waits for the desktop.
class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void notify(const Notice& notice) = 0;
};
