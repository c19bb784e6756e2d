#pragma once

#include "timekeeping/time_commands.h"

class Clock;
class SoundOutput;

// What the time services show through the main window.
class TimeView {
public:
    virtual ~TimeView() = default;
    // The tick interval of LEDClock1, in milliseconds.
    virtual void setClockInterval(int milliseconds) = 0;
};

// The time services: sound playback, the stopwatch and countdown and the alarms.
// The stopwatch, countdown, talking clock and alarm editor are not built yet: their
// commands do nothing, so the countdown never runs and has no length.
class TimeServices final : public TimeCommands {
public:
    TimeServices(SoundOutput& sound, const Clock& clock, TimeView& view);

    void PlayWaveFile(const QString& fileName, int plays) override;
    void SayTheTime() override;
    void ClockModeOff() override;
    void StopwatchMenuCommand() override;
    void CountdownMenuCommand() override;
    void StopwatchStartStop() override;
    void StopwatchReset() override;
    bool CountdownRunning() const override;
    int CountdownMinutes() const override;
    void CountdownStop() override;
    void CountdownStart() override;
    void CountdownTimeSet() override;
    void SetClockInterval(int milliseconds) override;
    void AlarmEditor() override;

private:
    SoundOutput& m_sound;
    const Clock& m_clock;
    TimeView& m_view;
};
