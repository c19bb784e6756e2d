#include "platform/wave_player.h"

#include "base/user_error.h"
#include "platform/find_file_ignoring_case.h"
#include "platform/sound_libraries.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr sf_count_t ChunkFrames = 4096;
constexpr int MaxChannels = 32;        // what the sound server accepts
constexpr int MaxRateHz = 48000 * 16;

sf_count_t frameAt(int ms, int rateHz)
{
    return sf_count_t(ms) * rateHz / 1000;
}

class SoundFile {
public:
    explicit SoundFile(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        m_file = Sndfile().open(name.constData(), SFM_READ, &m_info);
        if (!m_file)
            throw UserError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(),
                                                          QString::fromLocal8Bit(Sndfile().error(nullptr))));
    }
    ~SoundFile() { Sndfile().close(m_file); }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    const SF_INFO& info() const { return m_info; }

    // Moves to `frame`. Formats that cannot seek (GSM) are read up to it instead.
    bool skipTo(sf_count_t frame, std::vector<short>& buffer)
    {
        if (frame == 0)
            return true;
        if (m_info.seekable)
            return Sndfile().seek(m_file, frame, SEEK_SET) == frame;
        while (frame > 0) {
            const sf_count_t got = read(buffer, std::min(frame, ChunkFrames));
            if (got <= 0)
                return false;
            frame -= got;
        }
        return true;
    }

    sf_count_t read(std::vector<short>& buffer, sf_count_t frames)
    {
        return Sndfile().readFrames(m_file, buffer.data(), frames);
    }

private:
    SF_INFO m_info{};
    SNDFILE* m_file = nullptr;
};

class PlaybackStream {
public:
    PlaybackStream(const QString& fileName, const SF_INFO& info)
    {
        if (info.channels < 1 || info.channels > MaxChannels || info.samplerate < 1 || info.samplerate > MaxRateHz)
            throw UserError(QStringLiteral("%1: %2 channels at %3 Hz cannot be played")
                                .arg(fileName).arg(info.channels).arg(info.samplerate));
        const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, uint32_t(info.samplerate), uint8_t(info.channels)};
        int error = 0;
        m_stream = PulseSimple().connect(nullptr, "Nubo", PA_STREAM_PLAYBACK, nullptr, fileName.toUtf8().constData(),
                                         &sampleFormat, nullptr, nullptr, &error);
        if (!m_stream)
            throw UserError(QString::fromUtf8(PulseSimple().error(error)));
    }
    // A failed drain or close is ignored: the sound is over either way.
    ~PlaybackStream()
    {
        int error = 0;
        PulseSimple().drain(m_stream, &error);
        PulseSimple().free(m_stream);
    }
    PlaybackStream(const PlaybackStream&) = delete;
    PlaybackStream& operator=(const PlaybackStream&) = delete;

    bool write(const std::vector<short>& buffer, sf_count_t frames, int channels)
    {
        int error = 0;
        return PulseSimple().write(m_stream, buffer.data(), size_t(frames) * size_t(channels) * sizeof(short), &error) == 0;
    }

private:
    pa_simple* m_stream = nullptr;
};

// One range; a range that cannot be read, or whose stream write fails, ends early and
// the next one is played as usual.
void playRange(const QString& path, const WaveRange& range, PlaybackStream& stream, std::vector<short>& buffer)
{
    SoundFile file(path);
    const int rate = file.info().samplerate;
    const int channels = file.info().channels;
    const sf_count_t first = frameAt(std::max(range.fromMs, 0), rate);
    if (!file.skipTo(first, buffer))
        return;
    sf_count_t left = range.toMs < 0 ? -1 : std::max<sf_count_t>(frameAt(range.toMs, rate) - first, 0);
    while (left != 0) {
        const sf_count_t want = left < 0 ? ChunkFrames : std::min(left, ChunkFrames);
        const sf_count_t got = file.read(buffer, want);
        if (got <= 0 || !stream.write(buffer, got, channels))
            return;
        if (left > 0)
            left -= got;
    }
}

} // namespace

WavePlayer::WavePlayer(QString programDirectory)
    : m_programDirectory(std::move(programDirectory))
{
}

void WavePlayer::playWaveFile(const QString& fileName, int count)
{
    playWaveRanges(fileName, std::vector<WaveRange>(std::size_t(std::max(count, 0)), WaveRange{}));
}

void WavePlayer::playWaveRanges(const QString& fileName, const std::vector<WaveRange>& ranges)
{
    const QString path = FindFileIgnoringCase(m_programDirectory, fileName);
    if (path.isEmpty())
        return;
    SF_INFO info;
    {
        SoundFile file(path);
        info = file.info();
    }
    PlaybackStream stream(fileName, info);
    std::vector<short> buffer(std::size_t(ChunkFrames) * std::size_t(info.channels));
    for (const WaveRange& range : ranges)
        playRange(path, range, stream, buffer);
}
