/*
 * Sends beeps to the bell ringer and wave files to the player. Beeps return at once; while
 * m_deferring is set they are only counted, and a zero timer passes the count and the held
 * callbacks to the ringer once the event loop runs. Wave playback goes through playAside(), which
 * plays on a helper thread and returns when that thread has ended.
 */
#include "platform/desktop_sound_output.h"

#include <QTimer>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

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
    // With no beep held back there is nothing to wait for here, so the ringer decides at once.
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
        // Bells go before callbacks, since afterBells() waits only for bells already asked for.
        // The ringer's limit still holds: of six deferred beeps at most four are taken.
        for (; m_deferredBeeps > 0; --m_deferredBeeps)
            m_bells.ring();
        for (auto& then : std::exchange(m_deferredAfterBeeps, {}))
            m_bells.afterBells(std::move(then), LongestWaitForBeepsMs);
    });
}

void DesktopSoundOutput::playWaveFile(const QString& fileName, int count)
{
    playAside([&] { m_player.playWaveFile(fileName, count); });
}

void DesktopSoundOutput::playWaveRanges(const QString& fileName, const std::vector<WaveRange>& ranges)
{
    playAside([&] { m_player.playWaveRanges(fileName, ranges); });
}

// Every wait of the player is bounded, so the thread ends, and so does the wait.
void DesktopSoundOutput::playAside(const std::function<void()>& play)
{
    const int ended = ::eventfd(0, EFD_CLOEXEC);
    // Without a descriptor to signal the end, the sound plays on the caller's thread.
    if (ended < 0) {
        play();
        return;
    }
    std::exception_ptr error;
    std::thread player([&] {
        try {
            play();
        } catch (...) {
            // An exception leaving a thread function would terminate the program, so it is carried
            // over. The write below follows in either case and wakes the waiter after a failure
            // too.
            error = std::current_exception();
        }
        const std::uint64_t one = 1;
        (void)::write(ended, &one, sizeof one);
    });
    std::exception_ptr waitError;
    try {
        if (m_wait) {
            m_wait(ended);
        } else {
            pollfd end{ended, POLLIN, 0};
            while (::poll(&end, 1, -1) < 0 && errno == EINTR) {
            }
        }
    } catch (...) {
        // Held until after the join: unwinding past a joinable std::thread terminates the program,
        // and the thread still uses these locals.
        waitError = std::current_exception();
    }
    player.join();
    ::close(ended);
    // When both failed, the wait's exception is thrown and the player's is dropped.
    if (waitError)
        std::rethrow_exception(waitError);
    if (error)
        std::rethrow_exception(error);
}
