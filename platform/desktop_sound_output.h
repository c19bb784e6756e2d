#pragma once

#include "platform/bell_ringer.h"
#include "platform/sound_output.h"
#include "platform/wave_player.h"

#include <QObject>

#include <functional>
#include <vector>

// The desktop's bell sound through the event-sound library, so the beep is heard on
// X11 and Wayland alike wherever a sound server runs. When no sound can be played
// there the fallback given at construction rings instead (the X bell). WAV files of
// the program directory play through the WavePlayer, on a thread of their own, while
// the caller waits in the SoundWait: a sound holds up its caller and everything after
// it, but the caller's thread may paint meanwhile.
class DesktopSoundOutput final : public SoundOutput {
public:
    // Runs on the caller's thread while a sound plays and returns once `endedFd` is
    // readable, which it becomes when the sound has ended. It must not start a sound.
    using SoundWait = std::function<void(int endedFd)>;

    DesktopSoundOutput(QString programDirectory, std::function<void()> fallbackBeep);

    DesktopSoundOutput(const DesktopSoundOutput&) = delete;
    DesktopSoundOutput& operator=(const DesktopSoundOutput&) = delete;

    // Returns at once: the bell rings in the background, after the ones asked for before
    // it have ended (see BellRinger).
    void beep() override;
    void afterBeeps(std::function<void()> then) override;

    // Beeps asked for before the event loop runs (the start's battery update) sound from
    // its first pass instead, once the first window is on its way to the screen, so that
    // loading the sound library and reaching the sound server do not compete with it.
    // Call before the application's event loop starts.
    void deferBeepsUntilEventLoop();

    void playWaveFile(const QString& fileName, int count) override;
    void playWaveRanges(const QString& fileName, const std::vector<WaveRange>& ranges) override;

    // Without one, the caller just waits.
    void setSoundWait(SoundWait wait) { m_wait = std::move(wait); }

private:
    void playAside(const std::function<void()>& play);

    WavePlayer m_player;
    SoundWait m_wait;
    BellRinger m_bells;
    bool m_deferring = false;
    int m_deferredBeeps = 0;
    std::vector<std::function<void()>> m_deferredAfterBeeps;
    QObject m_deferral;  // ends a pending deferral with the output
};
