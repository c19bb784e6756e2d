/*
 * Checks a wave player from both ends: sox makes the noise file, the player plays it, and a
 * PulseAudio server records what arrives at its sink. The fixture builds a fresh directory for a
 * test, while one server and its growing recording are shared by a whole suite. So a sound test
 * first notes how long the recording is, then plays, waits until the sound and some silence after
 * it have been recorded, and looks only past that mark. The remaining tests aim the player at an
 * address without a server, at a server that stops answering, or at a file that cannot be played.
 */
#include "base/user_error.h"
#include "platform/wave_player.h"
#include "support/pulse_server.h"
#include "support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <utility>

namespace {

// The server and the noise file use the same rate and one channel, so samples can reach the sink
// without resampling and be compared byte for byte.
constexpr int Rate = 16000;

// Nothing creates the socket named here, so connecting to it fails. The directory must be the
// caller's own and empty.
QString noServerAddress(const QTemporaryDir& dir)
{
    return QStringLiteral("unix:") + dir.filePath(QStringLiteral("no-server"));
}

// A program directory with a second of white noise, made by sox, in the encodings an
// older machine's sound files come in.
class WavePlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<PulseServer>(Rate, 1); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        if (QProcess::execute(QStringLiteral("sox"), {QStringLiteral("--version")}) != 0)
            GTEST_SKIP() << "sox is not installed";
        // A fatal failure or a skip in SetUp keeps the test body from running, so the bodies can
        // rely on the server and on noise.wav.
        ASSERT_TRUE(s_server->running()) << s_server->log().toStdString();
        makeSound(QStringLiteral("noise.wav"), {QStringLiteral("-b"), QStringLiteral("16")});
    }

    QString directory() const { return m_dir.path() + u'/'; }

    // Returns void because ASSERT_EQ needs that. Options placed after -n describe the output file,
    // and a later one wins: the "-r 8000" in the GSM encoding replaces the rate given here.
    void makeSound(const QString& name, const QStringList& encoding) const
    {
        // -R makes the noise the same on each run and -D turns dithering off.
        QStringList arguments{QStringLiteral("-R"), QStringLiteral("-D"), QStringLiteral("-n"), QStringLiteral("-r"),
                              QString::number(Rate), QStringLiteral("-c"), QStringLiteral("1")};
        arguments << encoding << directory() + name << QStringLiteral("synth") << QStringLiteral("1")
                  << QStringLiteral("whitenoise") << QStringLiteral("vol") << QStringLiteral("0.5");
        ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), arguments), 0) << name.toStdString();
    }

    // The file's samples as the sink records them (the noise file is 16-bit PCM).
    QByteArray samples(const QString& name, int fromMs, int toMs) const
    {
        QProcess sox;
        sox.start(QStringLiteral("sox"), {directory() + name, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-")});
        sox.waitForFinished(10000);
        // Raw output has no header, so times turn straight into byte offsets at two bytes a
        // sample: 100 to 350 ms starts at byte 3200 and is 8000 bytes long. A range past the end
        // gives fewer bytes or none.
        return sox.readAllStandardOutput().mid(fromMs * Rate / 1000 * 2, (toMs - fromMs) * Rate / 1000 * 2);
    }

    // The first and the last sample that is not silent, recorded after `from` (-1 for none).
    static std::pair<qsizetype, qsizetype> audibleStretch(const QByteArray& recording, qsizetype from)
    {
        const auto* data = reinterpret_cast<const qint16*>(recording.constData());
        const qsizetype count = recording.size() / 2;
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = from / 2; i < count; ++i) {
            if (data[i] != 0) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        return {first, last};
    }

    // Samples from the first to the last one that is not silent, recorded after `from`.
    static qsizetype audibleSamples(const QByteArray& recording, qsizetype from)
    {
        const auto [first, last] = audibleStretch(recording, from);
        return first < 0 ? 0 : last - first + 1;
    }

    // The sink records on in silence after a sound: a quarter of a second of it shows that
    // the sound has ended and that whatever was played right after it would be recorded too.
    static constexpr qsizetype SilenceAfter = Rate / 4;

    // Checks only that enough was recorded after the sound, 4000 samples or 8000 bytes, not that
    // it is silent. The tests find anything extra there with audibleSamples.
    static bool holdsThenSilence(const QByteArray& recording, const QByteArray& sound, qsizetype from)
    {
        const qsizetype at = recording.indexOf(sound, from);
        return at >= 0 && recording.size() >= at + sound.size() + SilenceAfter * 2;
    }

    // For sounds whose exact samples are not known. With the last audible sample at index 3999, a
    // recording of 8000 samples has 4000 silent ones after it, which is just enough.
    static bool soundThenSilence(const QByteArray& recording, qsizetype from)
    {
        const auto [first, last] = audibleStretch(recording, from);
        return first >= 0 && recording.size() / 2 - 1 - last >= SilenceAfter;
    }

    QTemporaryDir m_dir;
    // Must stay declared after m_dir: members are built in order of declaration, and directory()
    // reads m_dir.
    WavePlayer m_player{directory()};
    static std::unique_ptr<PulseServer> s_server;
};

std::unique_ptr<PulseServer> WavePlayerTest::s_server;

// The ranges last 250 and 100 ms, so 5600 samples are expected. Finding them as one block proves
// their order and that nothing lies between them; the audible count proves that nothing else was
// played.
TEST_F(WavePlayerTest, PlaysExactlyTheRangesAskedBackToBack)
{
    PulseServerOverride address(s_server->address());
    // Taken before playing, since the recording still holds the sounds of earlier tests in the
    // suite.
    const qsizetype before = s_server->recording().size();
    m_player.playWaveRanges(QStringLiteral("noise.wav"), {{100, 350}, {900, 1000}});
    const QByteArray expected = samples(QStringLiteral("noise.wav"), 100, 350) + samples(QStringLiteral("noise.wav"), 900, 1000);
    const QByteArray recording =
        s_server->waitForRecording([&](const QByteArray& r) { return holdsThenSilence(r, expected, before); });
    EXPECT_GE(recording.indexOf(expected, before), 0) << "the ranges did not reach the sink unchanged";
    EXPECT_EQ(audibleSamples(recording, before), expected.size() / 2);
}

TEST_F(WavePlayerTest, PlaysTheWholeFileCountTimesEachFromItsStart)
{
    PulseServerOverride address(s_server->address());
    const qsizetype before = s_server->recording().size();
    m_player.playWaveFile(QStringLiteral("noise.wav"), 3);
    const QByteArray whole = samples(QStringLiteral("noise.wav"), 0, 1000);
    const QByteArray recording =
        s_server->waitForRecording([&](const QByteArray& r) { return holdsThenSilence(r, whole + whole + whole, before); });
    EXPECT_GE(recording.indexOf(whole + whole + whole, before), 0);
    EXPECT_EQ(audibleSamples(recording, before), 3 * Rate);
}

// The range lasts 600 ms; 50 ms are allowed for a call that returns slightly early.
TEST_F(WavePlayerTest, ReturnsOnlyWhenTheSoundHasBeenPlayed)
{
    PulseServerOverride address(s_server->address());
    QElapsedTimer timer;
    timer.start();
    m_player.playWaveRanges(QStringLiteral("noise.wav"), {{0, 600}});
    EXPECT_GE(timer.elapsed(), 550);
}

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, and it must be unique in the list.
struct Encoding {
    const char* name;
    QStringList soxOptions;
};

// Inherits the suite setup as well, so these tests run as a suite with a server started for it.
class WaveEncodingTest : public WavePlayerTest, public ::testing::WithParamInterface<Encoding> {};

TEST_P(WaveEncodingTest, DecodesAndSeeksInOlderEncodings)
{
    const QString file = QStringLiteral("old.wav");
    makeSound(file, GetParam().soxOptions);
    PulseServerOverride address(s_server->address());
    const qsizetype before = s_server->recording().size();
    m_player.playWaveRanges(file, {{200, 450}});
    const QByteArray recording = s_server->waitForRecording([&](const QByteArray& r) { return soundThenSilence(r, before); });
    // A few decoded samples at either end may be exactly zero, and the 8 kHz GSM file is
    // resampled by the server; a range read from the wrong place would be far off.
    EXPECT_NEAR(double(audibleSamples(recording, before)), 4000.0, 24.0);
}

INSTANTIATE_TEST_SUITE_P(
    Old, WaveEncodingTest,
    ::testing::Values(Encoding{"EightBit", {QStringLiteral("-b"), QStringLiteral("8")}},
                      Encoding{"MsAdpcm", {QStringLiteral("-e"), QStringLiteral("ms-adpcm")}},
                      Encoding{"ImaAdpcm", {QStringLiteral("-e"), QStringLiteral("ima-adpcm")}},
                      Encoding{"MuLaw", {QStringLiteral("-e"), QStringLiteral("mu-law")}},
                      Encoding{"ALaw", {QStringLiteral("-e"), QStringLiteral("a-law")}},
                      Encoding{"Gsm", {QStringLiteral("-e"), QStringLiteral("gsm-full-rate"), QStringLiteral("-r"),
                                       QStringLiteral("8000")}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that is not found raises nothing, as the next test shows, so the error is what proves
// that the differently spelled name was matched.
TEST_F(WavePlayerTest, FindsTheFileWhateverTheCaseOfItsName)
{
    ASSERT_TRUE(QFile::rename(directory() + QStringLiteral("noise.wav"), directory() + QStringLiteral("Alarm.Wav")));
    QTemporaryDir elsewhere;
    PulseServerOverride address(noServerAddress(elsewhere));
    // Found: so the missing server is noticed.
    EXPECT_THROW(m_player.playWaveFile(QStringLiteral("ALARM.WAV"), 1), UserError);
}

TEST_F(WavePlayerTest, MissingFileIsSilentEvenWithoutAServer)
{
    QTemporaryDir elsewhere;
    PulseServerOverride address(noServerAddress(elsewhere));
    EXPECT_NO_THROW(m_player.playWaveFile(QStringLiteral("BELL.WAV"), 5));
    EXPECT_NO_THROW(m_player.playWaveRanges(QStringLiteral("voice.wav"), {{1, 443}}));
}

// Zero plays of a file that exists must still contact the server, unlike a missing file, which is
// passed over before that matters.
TEST_F(WavePlayerTest, NoServerRaisesTheServersErrorTextEvenForZeroPlays)
{
    QTemporaryDir elsewhere;
    PulseServerOverride address(noServerAddress(elsewhere));
    for (const int count : {0, 1}) {
        try {
            m_player.playWaveFile(QStringLiteral("noise.wav"), count);
            ADD_FAILURE() << "no error for " << count << " plays";
        } catch (const UserError& error) {
            EXPECT_EQ(error.text().toStdString(), "Connection refused");
        }
    }
}

// A server that stops, before the play or during it, holds the caller for two seconds
// and then gives an error, as a server that cannot be reached does.
TEST_F(WavePlayerTest, AStoppedServerIsGivenUpAfterTwoSeconds)
{
    // A server of its own, because freezing the shared one would disturb the other tests.
    PulseServer stopping(Rate, 1);
    ASSERT_TRUE(stopping.running()) << stopping.log().toStdString();
    PulseServerOverride address(stopping.address());
    // -1 freezes the server before the call. 300 freezes it 300 ms into a play of three seconds,
    // so while sound is still being sent.
    for (const int stopAfterMs : {-1, 300}) {
        if (stopAfterMs < 0)
            stopping.freeze();
        std::promise<void> played;
        // The thread uses this pass's variables by reference, so it must be joined before the pass
        // ends.
        std::thread stopper([&, over = played.get_future()] {
            if (stopAfterMs >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(stopAfterMs));
                stopping.freeze();
            }
            // A player that waits for ever is let go, to fail below rather than hang.
            if (over.wait_for(std::chrono::seconds(8)) == std::future_status::timeout)
                stopping.thaw();
        });
        QElapsedTimer timer;
        timer.start();
        try {
            m_player.playWaveFile(QStringLiteral("noise.wav"), 3);
            ADD_FAILURE() << "no error with the server stopped after " << stopAfterMs << " ms";
        } catch (const UserError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("The sound server did not answer for 2 seconds, so noise.wav "
                                                   "was not played."));
        }
        // Comes before the join: it wakes the thread at once, which would otherwise wait out its 8
        // seconds and spoil the elapsed time checked below.
        played.set_value();
        stopper.join();
        // Two seconds after the last progress, which came before the stop.
        EXPECT_GE(timer.elapsed(), 1900) << "stopped after " << stopAfterMs << " ms";
        // The limit counts from the freeze: 3500 ms for the first pass and 3800 ms for the second.
        EXPECT_LT(timer.elapsed(), std::max(stopAfterMs, 0) + 3500) << "stopped after " << stopAfterMs << " ms";
        // The next pass needs a server that answers when its play begins.
        stopping.thaw();
    }
}

TEST_F(WavePlayerTest, AFileThatIsNoSoundIsAnErrorNamingIt)
{
    QFile bad(directory() + QStringLiteral("Cuckoo.wav"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a sound at all");
    // Closing writes out the buffered text, so the player finds it in the file.
    bad.close();
    try {
        m_player.playWaveFile(QStringLiteral("Cuckoo.wav"), 1);
        FAIL() << "no error";
    } catch (const UserError& error) {
        // Only the start of the message is fixed: the file's name, then a colon and a space.
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("Cuckoo.wav: "))) << error.text().toStdString();
    }
}

TEST_F(WavePlayerTest, RangeBeyondTheEndIsSkippedAndTheNextOnePlays)
{
    PulseServerOverride address(s_server->address());
    const qsizetype before = s_server->recording().size();
    // The noise lasts 1000 ms, so the first range lies wholly past its end. The expected 1600
    // samples come from the second range alone.
    m_player.playWaveRanges(QStringLiteral("noise.wav"), {{5000, 5400}, {0, 100}});
    const QByteArray expected = samples(QStringLiteral("noise.wav"), 0, 100);
    const QByteArray recording =
        s_server->waitForRecording([&](const QByteArray& r) { return holdsThenSilence(r, expected, before); });
    EXPECT_GE(recording.indexOf(expected, before), 0);
    EXPECT_EQ(audibleSamples(recording, before), expected.size() / 2);
}

} // namespace
