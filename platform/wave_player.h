#pragma once

#include "platform/sound_output.h"

#include <QString>
#include <vector>

// Plays the program's WAV files through the sound server: decoded by libsndfile (PCM of
// 8 to 32 bits, MS and IMA ADPCM, u-law, A-law, GSM, ...) and written to a PulseAudio
// playback stream, which PipeWire's pulse server accepts too. Every call opens the stream,
// plays, waits until the last sample has been heard, and closes the stream again.
class WavePlayer {
public:
    // programDirectory ends in "/"; file names are looked up there without regard to case.
    explicit WavePlayer(QString programDirectory);

    // See SoundOutput::playWaveFile and SoundOutput::playWaveRanges.
    void playWaveFile(const QString& fileName, int count);
    void playWaveRanges(const QString& fileName, const std::vector<WaveRange>& ranges);

private:
    QString m_programDirectory;
};
