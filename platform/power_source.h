#pragma once

#include <QObject>

// One reading of the machine's power state, in the form the battery display relies on.
struct PowerStatus {
    int acLineStatus = 0;  // 1 = running on external power; anything else counts as battery
    int percent = 0;       // charge 0..100; 255 = cannot tell
    int secondsLeft = 0;   // time left on battery in seconds; -1 = cannot tell

    bool operator==(const PowerStatus&) const = default;
};

// The longest time left the four-cell read-out shows whole ("9:59"). A longer estimate
// comes from a rate near zero or a broken report; it is shown as this much rather than
// cut to its first four characters.
inline constexpr int LongestSecondsLeft = 9 * 3600 + 59 * 60 + 59;

// Whether the user would see `after` differently from `before`: mains or battery, the
// percent (255, no battery, is a value of its own), and the time left in the whole minutes
// the read-out shows, or not known. A daemon that recomputes the seconds left at every poll
// changes none of these for most of its polls.
bool ShowsDifferently(const PowerStatus& before, const PowerStatus& after);

// Where the power state comes from. A failed query reads as battery, 0 %, 0 seconds.
class PowerSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PowerSource() override = default;

    virtual PowerStatus read() = 0;

    // Whether the reading only stands in for the source's own, which has not come yet
    // (a daemon that has not answered): it is shown, but the machine has not been seen
    // on battery or on mains by it.
    virtual bool isProvisional() const { return false; }

signals:
    // What the reading shows changed (see ShowsDifferently), or the machine resumed from
    // sleep (when the battery may have drained or the mains been plugged without a notice
    // reaching the program). Refreshes of values the reading does not show (the seconds
    // within a minute, energy rate, voltage) send nothing.
    void powerChanged();
};
