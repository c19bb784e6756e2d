#pragma once

#include "platform/sound_output.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

// Records beeps and plays instead of making sound: the file, the number of plays and,
// for range plays, the ranges. onPlay, when set, runs inside each play call, so a test
// can look at the program's state at the moment a sound starts (sounds block the
// caller, so that state is what the user would see) or make the play fail.
class FakeSoundOutput final : public SoundOutput {
public:
    struct Play {
        QString fileName;
        int count = 0;
        std::vector<WaveRange> ranges;  // empty for a whole-file play
        bool operator==(const Play&) const = default;
    };

    void beep() override { ++m_beeps; }

    // Runs `then` at once, unless holdBeeps is set: then endBeeps() runs what waits.
    void afterBeeps(std::function<void()> then) override
    {
        if (holdBeeps)
            m_afterBeeps.push_back(std::move(then));
        else
            then();
    }
    void endBeeps()
    {
        for (auto& then : std::exchange(m_afterBeeps, {}))
            then();
    }
    bool holdBeeps = false;

    void playWaveFile(const QString& fileName, int count) override
    {
        m_plays.append({fileName, count, {}});
        if (onPlay)
            onPlay(fileName, count);
    }

    void playWaveRanges(const QString& fileName, const std::vector<WaveRange>& ranges) override
    {
        m_plays.append({fileName, 1, ranges});
        if (onPlay)
            onPlay(fileName, 1);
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
    std::vector<std::function<void()>> m_afterBeeps;
};
