#include "platform/desktop_sound_output.h"

#include <QTimer>

namespace {

// Three bells with the sound server's latency take about a second; a server that does not
// answer holds up what waits for them no longer than this.
constexpr int LongestWaitForBeepsMs = 3000;

} // namespace

DesktopSoundOutput::DesktopSoundOutput(QString programDirectory, std::function<void()> fallbackBeep)
    : m_player(std::move(programDirectory))
    , m_bells(std::move(fallbackBeep))
{
}

void DesktopSoundOutput::beep()
{
    if (m_deferring)
        ++m_deferredBeeps;
    else
        m_bells.ring();
}

void DesktopSoundOutput::afterBeeps(std::function<void()> then)
{
    if (m_deferring && m_deferredBeeps > 0)
        m_deferredAfterBeeps.push_back(std::move(then));
    else
        m_bells.afterBells(std::move(then), LongestWaitForBeepsMs);
}

void DesktopSoundOutput::deferBeepsUntilEventLoop()
{
    m_deferring = true;
    QTimer::singleShot(0, &m_deferral, [this] {
        m_deferring = false;
        for (; m_deferredBeeps > 0; --m_deferredBeeps)
            m_bells.ring();
        for (auto& then : std::exchange(m_deferredAfterBeeps, {}))
            m_bells.afterBells(std::move(then), LongestWaitForBeepsMs);
    });
}

void DesktopSoundOutput::playWaveFile(const QString& fileName, int count)
{
    m_player.playWaveFile(fileName, count);
}

void DesktopSoundOutput::playWaveRanges(const QString& fileName, const std::vector<WaveRange>& ranges)
{
    m_player.playWaveRanges(fileName, ranges);
}
