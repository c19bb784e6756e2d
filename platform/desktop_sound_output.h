#pragma once

#include "platform/sound_output.h"
#include "platform/wave_player.h"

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

    void playWaveFile(const QString& fileName, int count) override;
    void playWaveRanges(const QString& fileName, const std::vector<WaveRange>& ranges) override;

private:
    bool playBell();

    WavePlayer m_player;
    std::function<void()> m_fallbackBeep;
    ca_context* m_context = nullptr;
};
