#pragma once

#include "platform/sound_output.h"

#include <functional>

struct ca_context;

// The desktop's bell sound through the event-sound library, so the beep is heard on
// X11 and Wayland alike wherever a sound server runs. When no sound can be played
// there the fallback given at construction rings instead (the X bell).
class DesktopSoundOutput final : public SoundOutput {
public:
    explicit DesktopSoundOutput(std::function<void()> fallbackBeep);
    ~DesktopSoundOutput() override;

    DesktopSoundOutput(const DesktopSoundOutput&) = delete;
    DesktopSoundOutput& operator=(const DesktopSoundOutput&) = delete;

    // Returns at once: the sound plays in the background.
    void beep() override;

    // WAV playback is not yet available: this plays nothing and returns at once.
    void playWaveFile(const QString& fileName, int count) override;

private:
    bool playBell();

    std::function<void()> m_fallbackBeep;
    ca_context* m_context = nullptr;
};
