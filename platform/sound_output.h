#pragma once

#include <QString>
#include <functional>
#include <vector>

// A stretch of a sound file in milliseconds from its start: [fromMs, toMs). toMs -1
// means to the end of the file.
struct WaveRange {
    int fromMs = 0;
    int toMs = -1;

    bool operator==(const WaveRange&) const = default;
};

// Short system sound and playback of the program's WAV files. File names are relative
// to the program directory and matched there without regard to letter case.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // One short default system sound. It may sound in the background, after the beeps
    // asked for before it.
    virtual void beep() = 0;

    // Runs `then` once every beep asked for so far has sounded: at once when none is
    // waiting, and after a few seconds at the latest (a sound server that does not answer).
    virtual void afterBeeps(std::function<void()> then) = 0;

    // Plays fileName `count` times, each from its start, back to back, and returns when
    // the sound has ended. A missing file plays nothing; a count of 0 or less opens and
    // closes the sound device only. Throws UserError with the sound system's text when
    // the device cannot be opened, or when the file exists but cannot be decoded.
    virtual void playWaveFile(const QString& fileName, int count) = 0;

    // Plays the ranges of one file in order, back to back, like playWaveFile. A range
    // that lies beyond the end of the file is skipped.
    virtual void playWaveRanges(const QString& fileName, const std::vector<WaveRange>& ranges) = 0;
};
