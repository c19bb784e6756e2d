#pragma once

class Clock;
class QLabel;
class QObject;
class QWidget;
class SettingsModel;
class TLEDClock;
class TLEDLabel;
class TNeatoMeter;

inline constexpr int ClockWidth = 72;
inline constexpr int ReadoutHalfWidth = 36;

// The main window's components. They take no mouse input of their own.
struct FormComponents {
    TLEDClock* LEDClock1 = nullptr;
    TLEDLabel* LEDLabel1 = nullptr;      // battery time left
    TLEDLabel* LEDLabel2 = nullptr;      // battery percentage
    TLEDLabel* LEDLabel3 = nullptr;      // performance read-out, in place of LEDLabel1 and 2
    TLEDLabel* LEDLabel4 = nullptr;      // stopwatch and countdown, in place of the clock
    TNeatoMeter* NeatoMeter1 = nullptr;  // battery gauge
    TNeatoMeter* NeatoMeter2 = nullptr;  // CPU bar
    QLabel* IcoDisplay = nullptr;        // the mains plug, uncovered by the wide window
};

// The components at their designed places and with their designed looks, children of
// `window`; the clock reads the time from `clock`.
FormComponents CreateComponents(QWidget& window, const Clock& clock);

// The LED read-outs take their colours from their settings whenever those are set (the
// battery's two read-outs look alike). `context` ends the binding.
void BindReadoutColours(const FormComponents& components, SettingsModel& settings, QObject& context);
