#include "platform/desktop_sound_output.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Points the sound library at a server address for the life of the object.
class PulseServerOverride {
public:
    explicit PulseServerOverride(const QByteArray& address)
        : m_had(qEnvironmentVariableIsSet("PULSE_SERVER")), m_old(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", address);
    }
    ~PulseServerOverride()
    {
        if (m_had)
            qputenv("PULSE_SERVER", m_old);
        else
            qunsetenv("PULSE_SERVER");
    }

private:
    bool m_had;
    QByteArray m_old;
};

TEST(DesktopBeep, FallsBackWithoutASoundServer)
{
    QTemporaryDir dir;
    PulseServerOverride server("unix:" + dir.filePath(QStringLiteral("no-server")).toLocal8Bit());
    int fallbacks = 0;
    DesktopSoundOutput output(dir.path() + u'/', [&] { ++fallbacks; });
    output.beep();
    output.beep();
    EXPECT_EQ(fallbacks, 2);
}

// The start's beeps wait for the event loop; each of them then sounds, and later beeps at once.
TEST(DesktopBeep, BeepsBeforeTheEventLoopSoundFromItsFirstPass)
{
    QTemporaryDir dir;
    PulseServerOverride server("unix:" + dir.filePath(QStringLiteral("no-server")).toLocal8Bit());
    int fallbacks = 0;
    DesktopSoundOutput output(dir.path() + u'/', [&] { ++fallbacks; });
    output.deferBeepsUntilEventLoop();
    output.beep();
    output.beep();
    EXPECT_EQ(fallbacks, 0);
    QDeadlineTimer deadline(5000);
    while (fallbacks < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(fallbacks, 2);
    output.beep();
    EXPECT_EQ(fallbacks, 3);
}

// A real sound server whose only sink writes what it plays into a file.
TEST(DesktopBeep, PlaysTheBellThroughTheSoundServer)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("pulse"));
    const QString sink = dir.filePath(QStringLiteral("sink.fifo"));
    const QString played = dir.filePath(QStringLiteral("played.raw"));
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral("pulseaudio"),
                 {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                  QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                  QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket),
                  QStringLiteral("-L"), QStringLiteral("module-pipe-sink sink_name=capture file=%1 format=s16le rate=44100 "
                                                       "channels=2 use_system_clock_for_timing=yes").arg(sink)});
    if (!server.waitForStarted(5000))
        GTEST_SKIP() << "pulseaudio is not installed";
    QDeadlineTimer started(10000);
    while (!QFile::exists(socket) && !started.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(socket)) << server.readAll().constData();
    // The sink is a pipe that must be drained, or the server stalls.
    QProcess drain;
    drain.setStandardOutputFile(played);
    drain.start(QStringLiteral("cat"), {sink});
    ASSERT_TRUE(drain.waitForStarted(5000));

    PulseServerOverride address("unix:" + socket.toLocal8Bit());
    // The pipe sink plays in real time and writes silence too: wait, within a generous
    // deadline for a loaded machine, for a sample that is not zero.
    const auto audible = [](const QByteArray& samples) { return samples.count('\0') != samples.size(); };
    QByteArray samples;
    int fallbacks = 0;
    {
        DesktopSoundOutput output(dir.path() + u'/', [&] { ++fallbacks; });
        output.beep();
        QDeadlineTimer deadline(10000);
        do {
            QThread::msleep(100);
            QFile raw(played);
            if (raw.open(QIODevice::ReadOnly))
                samples = raw.readAll();
        } while (!audible(samples) && !deadline.hasExpired());
    }
    server.terminate();
    server.waitForFinished(3000);
    drain.waitForFinished(3000);

    EXPECT_EQ(fallbacks, 0);
    ASSERT_FALSE(samples.isEmpty()) << "the sink received nothing";
    EXPECT_TRUE(audible(samples)) << "nothing audible reached the sink";
}

} // namespace
