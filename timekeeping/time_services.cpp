#include "timekeeping/time_services.h"

#include "platform/sound_output.h"

TimeServices::TimeServices(SoundOutput& sound, const Clock& clock, TimeView& view)
    : m_sound(sound), m_clock(clock), m_view(view)
{
}

void TimeServices::PlayWaveFile(const QString& fileName, int plays)
{
    m_sound.playWaveFile(fileName, plays);
}

void TimeServices::ClockModeOff()
{
    SetClockInterval(ClockTickMs);
}

void TimeServices::SetClockInterval(int milliseconds)
{
    m_view.setClockInterval(milliseconds);
}

void TimeServices::SayTheTime() {}
void TimeServices::StopwatchMenuCommand() {}
void TimeServices::CountdownMenuCommand() {}
void TimeServices::StopwatchStartStop() {}
void TimeServices::StopwatchReset() {}
bool TimeServices::CountdownRunning() const { return false; }
int TimeServices::CountdownMinutes() const { return 0; }
void TimeServices::CountdownStop() {}
void TimeServices::CountdownStart() {}
void TimeServices::CountdownTimeSet() {}
void TimeServices::AlarmEditor() {}
