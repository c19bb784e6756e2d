#pragma once

#include <QString>

// Short system sound and playback of the program's WAV files.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // One short default system sound.
    virtual void beep() = 0;

    // Plays fileName (relative to the program directory) `count` times and returns when done.
    // A missing file plays nothing.
    virtual void playWaveFile(const QString& fileName, int count) = 0;
};
