#pragma once

#include <QString>

// The clock's tick in milliseconds while neither the stopwatch nor the countdown runs.
inline constexpr int ClockTickMs = 300;

// Which of the clock, the stopwatch and the countdown the top read-out shows; the check
// marks of `Timer4` and `CounterMenu` show it.
enum class TimerMode { Clock, Stopwatch, Countdown };

// The time services' commands: sounds, the talking clock, the stopwatch, the
// countdown and the alarm editor.
class TimeCommands {
public:
    virtual ~TimeCommands() = default;

    // Synchronous; a missing file is silent.
    virtual void PlayWaveFile(const QString& fileName, int plays) = 0;
    virtual void SayTheTime() = 0;

    // The mode the stopwatch and countdown items last chose; the keys S, R and T act by it.
    virtual TimerMode timerMode() const = 0;

    // Stopwatch and countdown not running, accumulated time and end time 0, clock
    // tick ClockTickMs.
    virtual void ClockModeOff() = 0;
    // Enter or leave the stopwatch mode (the check marks of Timer4 and CounterMenu
    // follow); called only while "&Clock" is checked.
    virtual void StopwatchMenuCommand() = 0;
    // Enter or leave the countdown mode; called only while "&Clock" is checked.
    virtual void CountdownMenuCommand() = 0;
    // The S key in stopwatch mode: beep, start or stop, and the tick interval.
    virtual void StopwatchStartStop() = 0;
    // The R key in stopwatch mode: beep, start from zero, read-out "00:00/00".
    virtual void StopwatchReset() = 0;
    virtual bool CountdownRunning() const = 0;
    // The countdown length as last entered; 0 or less means none was set.
    virtual int CountdownMinutes() const = 0;
    // Beep, countdown not running.
    virtual void CountdownStop() = 0;
    // Beep, countdown running, end := now + minutes.
    virtual void CountdownStart() = 0;
    // The "Timer Minutes" prompt and, on OK, the new minutes.
    virtual void CountdownTimeSet() = 0;
    // The clock's tick interval in milliseconds.
    virtual void SetClockInterval(int milliseconds) = 0;

    // The alarm editor, modal.
    virtual void AlarmEditor() = 0;
};
