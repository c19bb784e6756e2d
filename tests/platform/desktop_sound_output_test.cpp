#include "platform/desktop_sound_output.h"
#include "support/pulse_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
    PulseServer server(44100, 2);
    if (!server.running())
        GTEST_SKIP() << "no sound server could be started: " << server.log().toStdString();
    PulseServerOverride address(server.address());
    // The pipe sink plays in real time and writes silence too: wait for a sample that is
    // not zero.
    const auto audible = [](const QByteArray& samples) { return samples.count('\0') != samples.size(); };
    int fallbacks = 0;
    QTemporaryDir dir;
    DesktopSoundOutput output(dir.path() + u'/', [&] { ++fallbacks; });
    output.beep();
    const QByteArray samples = server.waitForRecording(audible);
    EXPECT_EQ(fallbacks, 0);
    ASSERT_FALSE(samples.isEmpty()) << "the sink received nothing";
    EXPECT_TRUE(audible(samples)) << "nothing audible reached the sink";
}

} // namespace
