#include "base/user_error.h"
#include "platform/desktop_sound_output.h"
#include "support/pulse_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr int Channels = 2;

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The sounds in a recording of the sink (s16le, Rate, Channels) from byte `from` on: each
// a stretch of frames that are not silent, apart from the next by 20 ms of silence at least.
struct Heard {
    double fromMs;
    double toMs;
};
std::vector<Heard> SoundsIn(const QByteArray& recording, qsizetype from = 0)
{
    const auto* samples = reinterpret_cast<const qint16*>(recording.constData());
    const qsizetype frames = recording.size() / 2 / Channels;
    const qsizetype gap = Rate / 50;
    std::vector<Heard> heard;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype frame = from / 2 / Channels; frame < frames; ++frame) {
        bool silent = true;
        for (int c = 0; c < Channels; ++c)
            silent = silent && samples[frame * Channels + c] == 0;
        if (silent) {
            if (first >= 0 && frame - last > gap) {
                heard.push_back({first * 1000.0 / Rate, (last + 1) * 1000.0 / Rate});
                first = -1;
            }
            continue;
        }
        if (first < 0)
            first = frame;
        last = frame;
    }
    if (first >= 0)
        heard.push_back({first * 1000.0 / Rate, (last + 1) * 1000.0 / Rate});
    return heard;
}

class DesktopBeep : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    int m_fallbacks = 0;
};

TEST_F(DesktopBeep, FallsBackWithoutASoundServer)
{
    PulseServerOverride server("unix:" + m_dir.filePath(QStringLiteral("no-server")).toLocal8Bit());
    DesktopSoundOutput output(m_dir.path() + u'/', [&] { ++m_fallbacks; });
    output.beep();
    output.beep();
    EXPECT_TRUE(RunEventsUntil([&] { return m_fallbacks == 2; }));
    EXPECT_FALSE(RunEventsUntil([&] { return m_fallbacks > 2; }, 200));
}

// The start's beeps wait for the event loop; each of them then sounds, and later beeps at once.
TEST_F(DesktopBeep, BeepsBeforeTheEventLoopSoundFromItsFirstPass)
{
    PulseServerOverride server("unix:" + m_dir.filePath(QStringLiteral("no-server")).toLocal8Bit());
    DesktopSoundOutput output(m_dir.path() + u'/', [&] { ++m_fallbacks; });
    output.deferBeepsUntilEventLoop();
    output.beep();
    output.beep();
    bool after = false;
    output.afterBeeps([&] { after = true; });
    EXPECT_FALSE(after);
    EXPECT_TRUE(RunEventsUntil([&] { return m_fallbacks == 2 && after; }));
    output.beep();
    EXPECT_TRUE(RunEventsUntil([&] { return m_fallbacks == 3; }));
}

// A real sound server whose only sink writes what it plays into a file.
class DesktopBeepHeard : public DesktopBeep {
protected:
    void SetUp() override
    {
        if (!m_server.running())
            GTEST_SKIP() << "no sound server could be started: " << m_server.log().toStdString();
    }

    // Waits until the recording holds `count` sounds after `from`, the last one ended.
    std::vector<Heard> waitForSounds(std::size_t count, qsizetype from = 0)
    {
        const QByteArray recording = m_server.waitForRecording([&](const QByteArray& r) {
            const auto heard = SoundsIn(r, from);
            return heard.size() >= count
                   && (r.size() - from) / 2 / Channels * 1000.0 / Rate > heard.back().toMs + 100;
        });
        return SoundsIn(recording, from);
    }

    PulseServer m_server{Rate, Channels};
    PulseServerOverride m_address{m_server.address()};
};

TEST_F(DesktopBeepHeard, PlaysTheBellThroughTheSoundServer)
{
    DesktopSoundOutput output(m_dir.path() + u'/', [&] { ++m_fallbacks; });
    output.beep();
    EXPECT_EQ(waitForSounds(1).size(), 1u) << "nothing audible reached the sink";
    EXPECT_EQ(m_fallbacks, 0);
}

// The three beeps before a suspend, asked for at once, are three: each ends before the next
// begins, and what waits for them waits for the last.
TEST_F(DesktopBeepHeard, BeepsAskedTogetherSoundOneAfterAnother)
{
    DesktopSoundOutput output(m_dir.path() + u'/', [&] { ++m_fallbacks; });
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i)
        output.beep();
    qint64 afterMs = -1;
    output.afterBeeps([&] { afterMs = timer.elapsed(); });
    const qint64 askedMs = timer.elapsed();
    EXPECT_LT(askedMs, 100) << "the beeps held up their caller";
    EXPECT_TRUE(RunEventsUntil([&] { return afterMs >= 0; }));

    const std::vector<Heard> heard = waitForSounds(3);
    ASSERT_EQ(heard.size(), 3u);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_GT(heard[i].toMs - heard[i].fromMs, 100) << "beep " << i + 1 << " is cut short";
        if (i > 0) {
            EXPECT_GE(heard[i].fromMs, heard[i - 1].toMs + 20) << "beep " << i + 1 << " began before the last ended";
        }
    }
    EXPECT_GE(afterMs, qint64(heard.back().toMs - heard.front().fromMs)) << "afterBeeps came before the last beep";
    EXPECT_EQ(m_fallbacks, 0);
}

// The event-sound library keeps its connection; one the server dropped is opened again.
TEST_F(DesktopBeepHeard, BeepsSoundAfterTheServerRestarts)
{
    DesktopSoundOutput output(m_dir.path() + u'/', [&] { ++m_fallbacks; });
    output.beep();
    ASSERT_EQ(waitForSounds(1).size(), 1u);
    m_server.restart();
    ASSERT_TRUE(m_server.running()) << m_server.log().toStdString();
    const qsizetype restartedAt = m_server.recording().size();
    for (int beep = 1; beep <= 2; ++beep) {
        output.beep();
        EXPECT_EQ(waitForSounds(std::size_t(beep), restartedAt).size(), std::size_t(beep))
            << "beep " << beep << " after the restart";
    }
    EXPECT_EQ(m_fallbacks, 0);
}

// A server that stops answering holds up no beep, nor what waits for them, for long.
TEST_F(DesktopBeepHeard, AStoppedServerHoldsUpNoCaller)
{
    DesktopSoundOutput output(m_dir.path() + u'/', [&] { ++m_fallbacks; });
    output.beep();
    ASSERT_EQ(waitForSounds(1).size(), 1u);
    m_server.freeze();
    std::promise<void> done;
    std::thread safety([&, over = done.get_future()] {
        // Beeps that wait for ever are let go, to fail below rather than hang.
        if (over.wait_for(std::chrono::seconds(10)) == std::future_status::timeout)
            m_server.thaw();
    });
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 6; ++i)
        output.beep();
    EXPECT_LT(timer.elapsed(), 500) << "the beeps waited on the stopped server";
    bool after = false;
    output.afterBeeps([&] { after = true; });
    EXPECT_TRUE(RunEventsUntil([&] { return after; }, 6000));
    EXPECT_LT(timer.elapsed(), 5000);
    done.set_value();
    safety.join();
    m_server.thaw();
}

// A sound plays aside while its caller waits in the sound wait, on the caller's thread:
// the wait lasts as long as the sound, returns once the sound has ended, and the play's
// error comes after it.
class DesktopSoundFile : public DesktopBeepHeard {
protected:
    void SetUp() override
    {
        DesktopBeepHeard::SetUp();
        if (IsSkipped())
            return;
        const QString file = m_dir.filePath(QStringLiteral("ALARM.WAV"));
        if (QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(Rate),
                                                      QStringLiteral("-c"), QString::number(Channels),
                                                      QStringLiteral("-b"), QStringLiteral("16"), file,
                                                      QStringLiteral("synth"), QStringLiteral("0.6"),
                                                      QStringLiteral("sine"), QStringLiteral("440")})
            != 0)
            GTEST_SKIP() << "sox is not installed";
    }

    struct Waited {
        int waits = 0;
        bool onTheCallersThread = false;
        qint64 ms = 0;
        bool endedWhenReturned = false;
    };

    void waitIn(DesktopSoundOutput& output, Waited& waited)
    {
        const std::thread::id caller = std::this_thread::get_id();
        output.setSoundWait([&waited, caller](int endedFd) {
            ++waited.waits;
            waited.onTheCallersThread = std::this_thread::get_id() == caller;
            QElapsedTimer timer;
            timer.start();
            pollfd ended{endedFd, POLLIN, 0};
            while (::poll(&ended, 1, 50) == 0) {
            }
            waited.ms = timer.elapsed();
            waited.endedWhenReturned = (ended.revents & POLLIN) != 0;
        });
    }
};

TEST_F(DesktopSoundFile, TheCallerWaitsInTheSoundWaitUntilTheSoundHasEnded)
{
    DesktopSoundOutput output(m_dir.path() + u'/', [&] { ++m_fallbacks; });
    Waited waited;
    waitIn(output, waited);
    output.playWaveFile(QStringLiteral("alarm.wav"), 2);
    EXPECT_EQ(waited.waits, 1);
    EXPECT_TRUE(waited.onTheCallersThread);
    EXPECT_TRUE(waited.endedWhenReturned);
    EXPECT_GE(waited.ms, 1000) << "the wait ended before two plays of 0.6 s";
    const std::vector<Heard> heard = waitForSounds(1);
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard.back().toMs - heard.front().fromMs, 1200, 100);
}

TEST_F(DesktopSoundFile, TheErrorOfThePlayComesAfterTheWait)
{
    PulseServerOverride noServer("unix:" + m_dir.filePath(QStringLiteral("no-server")));
    DesktopSoundOutput output(m_dir.path() + u'/', [&] { ++m_fallbacks; });
    Waited waited;
    waitIn(output, waited);
    EXPECT_THROW(output.playWaveFile(QStringLiteral("ALARM.WAV"), 1), UserError);
    EXPECT_EQ(waited.waits, 1);
    EXPECT_TRUE(waited.endedWhenReturned);
}

} // namespace
