#pragma once

#include <QObject>

// One reading of the machine's power state, in the form the battery display relies on.
struct PowerStatus {
    int acLineStatus = 0;  // 1 = running on external power; anything else counts as battery
    int percent = 0;       // charge 0..100; 255 = cannot tell
    int secondsLeft = 0;   // time left on battery in seconds; -1 = cannot tell

    bool operator==(const PowerStatus&) const = default;
};

// Where the power state comes from. A failed query reads as battery, 0 %, 0 seconds.
class PowerSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PowerSource() override = default;

    virtual PowerStatus read() = 0;

signals:
    // The power state may have changed (a change notice, or a resume from sleep).
    void powerChanged();
};
