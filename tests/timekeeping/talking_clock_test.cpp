/*
 * Checks how a time of day becomes speech: TimeSegments turns hour and minute into segment
 * numbers, VoiceRanges turns those into millisecond ranges, and SayTheTime plays the ranges from
 * one wave file. The last group measures the real file with the sox tools, to show that the table
 * of ranges fits the recording. Those tests are skipped where sox cannot be run.
 */
#include "fakes/fake_clock.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_tick_timer.h"
#include "fakes/fake_time_view.h"
#include "config/settings_model.h"
#include "timekeeping/time_services.h"
#include "timekeeping/voice_segments.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Spoken {
    int hour;
    int minute;
    std::vector<int> segments;
};

class TimeSegmentsTest : public ::testing::TestWithParam<Spoken> {};

TEST_P(TimeSegmentsTest, OpeningLeadInHourMinutesClosing)
{
    const Spoken c = GetParam();
    EXPECT_EQ(TimeSegments(c.hour, c.minute), c.segments) << c.hour << ":" << c.minute;
}

// In these cases the opening is 28 before noon, 29 from 12 and 31 from 18, and the closing is 25
// before noon and 26 after. Hours past 12 lose 12, but 0 stays 0. Minute 0 adds nothing, 5 becomes
// 0, 5, 19 is one segment and 47 becomes 40, 7.
INSTANTIATE_TEST_SUITE_P(Examples, TimeSegmentsTest,
                         ::testing::Values(Spoken{9, 30, {28, 27, 9, 30, 25}}, Spoken{14, 5, {29, 27, 2, 0, 5, 26}},
                                           Spoken{12, 0, {29, 27, 12, 26}}, Spoken{18, 47, {31, 27, 6, 40, 7, 26}},
                                           Spoken{0, 15, {28, 27, 0, 15, 25}}, Spoken{12, 30, {29, 27, 12, 30, 26}},
                                           Spoken{0, 30, {28, 27, 0, 30, 25}}, Spoken{10, 21, {28, 27, 10, 20, 1, 25}},
                                           Spoken{7, 7, {28, 27, 7, 0, 7, 25}}, Spoken{17, 59, {29, 27, 5, 50, 9, 26}},
                                           Spoken{23, 19, {31, 27, 11, 19, 26}}, Spoken{11, 40, {28, 27, 11, 40, 25}}));

TEST(TimeSegments, EveryTimeOfDayUsesOnlySegmentsOfTheTable)
{
    // Goes through all 1440 minutes of a day, relying on VoiceRanges to throw for a segment it
    // cannot find.
    for (int hour = 0; hour < 24; ++hour)
        for (int minute = 0; minute < 60; ++minute)
            EXPECT_NO_THROW(VoiceRanges(TimeSegments(hour, minute))) << hour << ":" << minute;
}

TEST(SayTheTime, PlaysTheRangesOfTheSegmentsFromTheVoiceFile)
{
    FakeClock clock(QDateTime(QDate(2026, 12, 22), QTime(9, 30, 41)));
    FakeSoundOutput sound;
    FakeTimeView view;
    SettingsModel settings;
    ClockTicker ticker(clock, std::make_unique<FakeTickTimer>());
    TimeServices time({sound, clock, settings, view, ticker}, view);
    time.SayTheTime();
    // The ranges of segments 28, 27, 9, 30 and 25, in spoken order; the 41 seconds are not said.
    const std::vector<WaveRange> expected{{16045, 16559}, {14768, 15574}, {3322, 3720}, {9799, 10175}, {13576, 14261}};
    // Has to be an ASSERT, since the next lines index the first play.
    ASSERT_EQ(sound.plays().size(), 1);
    EXPECT_EQ(sound.plays()[0].fileName, "voice.wav");
    EXPECT_EQ(sound.plays()[0].ranges, expected);
}

// The shipped "voice.wav" against the table, with sox: every range holds its word, and
// nothing sounds outside the ranges, so no word is cut or spills into its neighbour.
class VoiceFileTest : public ::testing::Test {
protected:
    static QString voiceFile() { return QFileInfo(QStringLiteral(NUBO_PROGRAM_BINARY)).path() + QStringLiteral("/voice.wav"); }

    // The peak of [fromMs, toMs) as sox's stat reports it, 0..1; -1 when sox fails.
    static double peak(int fromMs, int toMs)
    {
        QProcess sox;
        // At 16 samples per millisecond the limits are given in samples, and the "=" makes the
        // second one a position from the start of the file instead of a length. With "-n" no audio
        // is written; stat prints its figures to standard error.
        sox.start(QStringLiteral("sox"), {voiceFile(), QStringLiteral("-n"), QStringLiteral("trim"),
                                          QString::number(fromMs * 16) + u's', u'=' + QString::number(toMs * 16) + u's',
                                          QStringLiteral("stat")});
        if (!sox.waitForFinished(10000) || sox.exitCode() != 0)
            return -1;
        const auto match = QRegularExpression(QStringLiteral("Maximum amplitude:\\s+([0-9.]+)"))
                               .match(QString::fromLocal8Bit(sox.readAllStandardError()));
        return match.hasMatch() ? match.captured(1).toDouble() : -1;
    }

    static int lengthMs()
    {
        QProcess soxi;
        soxi.start(QStringLiteral("soxi"), {QStringLiteral("-s"), voiceFile()});
        soxi.waitForFinished(10000);
        return soxi.readAllStandardOutput().trimmed().toInt() / 16;
    }

    void SetUp() override
    {
        // A missing tool skips the test, but a missing voice file fails it.
        if (QProcess::execute(QStringLiteral("sox"), {QStringLiteral("--version")}) != 0)
            GTEST_SKIP() << "sox is not installed";
        ASSERT_TRUE(QFileInfo::exists(voiceFile())) << voiceFile().toStdString();
    }
};

TEST_F(VoiceFileTest, IsSixteenKilohertzSoMillisecondsAreWholeSamples)
{
    // The factor of 16 used for positions and length holds only at this rate.
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {QStringLiteral("-r"), voiceFile()});
    soxi.waitForFinished(10000);
    EXPECT_EQ(soxi.readAllStandardOutput().trimmed(), "16000");
}

TEST_F(VoiceFileTest, EveryRangeHoldsSoundAndNothingSoundsBetweenThem)
{
    // Sorted in a copy by start time, so that the gap before each range can be measured from the
    // end of the one before it.
    std::vector<VoiceSegment> segments(VoiceSegments.begin(), VoiceSegments.end());
    std::sort(segments.begin(), segments.end(), [](const auto& a, const auto& b) { return a.fromMs < b.fromMs; });
    int silentFrom = 0;
    for (const VoiceSegment& segment : segments) {
        EXPECT_GT(peak(segment.fromMs, segment.toMs), 0.1) << "segment " << segment.segment << " is silent";
        // Ranges that touch leave no gap to measure.
        if (segment.fromMs > silentFrom) {
            EXPECT_EQ(peak(silentFrom, segment.fromMs), 0.0)
                << "sound between " << silentFrom << " and " << segment.fromMs << " ms, before segment " << segment.segment;
        }
        silentFrom = segment.toMs;
    }
    EXPECT_EQ(peak(silentFrom, lengthMs()), 0.0) << "sound after the last segment";
}

} // namespace
