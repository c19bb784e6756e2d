#pragma once

#include "platform/sound_output.h"
#include "platform/wave_player.h"

#include <QObject>

#include <functional>

struct ca_context;

// The desktop's bell sound through the event-sound library, so the beep is heard on
// X11 and Wayland alike wherever a sound server runs. When no sound can be played
// there the fallback given at construction rings instead (the X bell). WAV files of
// the program directory play through the WavePlayer.
class DesktopSoundOutput final : public SoundOutput {
public:
    DesktopSoundOutput(QString programDirectory, std::function<void()> fallbackBeep);
    ~DesktopSoundOutput() override;

    DesktopSoundOutput(const DesktopSoundOutput&) = delete;
    DesktopSoundOutput& operator=(const DesktopSoundOutput&) = delete;

    // Returns at once: the sound plays in the background.
    void beep() override;

    // Beeps asked for before the event loop runs (the start's battery update) sound from
    // its first pass instead, once the first window is on its way to the screen, so that
    // loading the sound library and reaching the sound server do not hold it up. Call
    // before the application's event loop starts.
    void deferBeepsUntilEventLoop();

    void playWaveFile(const QString& fileName, int count) override;
    void playWaveRanges(const QString& fileName, const std::vector<WaveRange>& ranges) override;

private:
    void ring();
    bool playBell();

    WavePlayer m_player;
    std::function<void()> m_fallbackBeep;
    ca_context* m_context = nullptr;
    bool m_deferring = false;
    int m_deferredBeeps = 0;
    QObject m_deferral;  // ends a pending deferral with the output
};
