#pragma once

#include "platform/sound_output.h"

#include <QList>
#include <QString>
#include <functional>

// Records beeps and plays instead of making sound. onPlay, when set, runs inside each
// playWaveFile call, so a test can look at the program's state at the moment a sound
// starts (sounds block the caller, so that state is what the user would see).
class FakeSoundOutput final : public SoundOutput {
public:
    struct Play {
        QString fileName;
        int count = 0;
        bool operator==(const Play&) const = default;
    };

    void beep() override { ++m_beeps; }

    void playWaveFile(const QString& fileName, int count) override
    {
        m_plays.append({fileName, count});
        if (onPlay)
            onPlay(fileName, count);
    }

    int beeps() const { return m_beeps; }
    const QList<Play>& plays() const { return m_plays; }
    void clear()
    {
        m_beeps = 0;
        m_plays.clear();
    }

    std::function<void(const QString& fileName, int count)> onPlay;

private:
    int m_beeps = 0;
    QList<Play> m_plays;
};
