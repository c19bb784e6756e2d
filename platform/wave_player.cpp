/*
 * Decodes a sound file into 16-bit samples and pushes them through one playback stream, blocking
 * the caller until the sound is over. playWaveFile turns a count into ranges and hands them to
 * playWaveRanges, which opens the file once to learn its format, opens the stream with that format
 * and then lets playRange decode and write range after range. The ranges share the stream and one
 * buffer of ChunkFrames frames. A file that cannot be opened, or a server that cannot be reached
 * or stops making progress, ends the call with a UserError; a failed read or write ends a range
 * quietly.
 */
#include "platform/wave_player.h"

#include "base/user_error.h"
#include "platform/find_file_ignoring_case.h"
#include "platform/sound_libraries.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// The shared buffer holds this many frames, so no single read may ask for more.
constexpr sf_count_t ChunkFrames = 4096;
constexpr int MaxChannels = 32;        // what the sound server accepts
constexpr int MaxRateHz = 48000 * 16;

// Rounds down to a whole frame: 1500 ms at 22050 Hz is frame 33075. The cast comes first so that
// the product is formed in 64 bits; 60000 ms at 44100 Hz is 2646000000, too much for an int.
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
        // A throwing constructor runs no destructor, so close() is not reached with a null handle.
        // Without a handle, error(nullptr) gives the reason of the failed open.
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
        // A position past the end makes the seek fail, and the caller then leaves the range out.
        if (m_info.seekable)
            return Sndfile().seek(m_file, frame, SEEK_SET) == frame;
        // The decoded frames are thrown away, overwriting the buffer: to reach frame 10000 it
        // reads 4096, 4096 and 1808 frames. A file that ends earlier gives false.
        while (frame > 0) {
            const sf_count_t got = read(buffer, std::min(frame, ChunkFrames));
            if (got <= 0)
                return false;
            frame -= got;
        }
        return true;
    }

    // Counts frames, not samples: the buffer must have room for frames times channels values. The
    // result may be less than asked for, and is 0 at the end of the file.
    sf_count_t read(std::vector<short>& buffer, sf_count_t frames)
    {
        return Sndfile().readFrames(m_file, buffer.data(), frames);
    }

private:
    // Zeroed because libsndfile expects the format field to be 0 when a file is opened for
    // reading.
    SF_INFO m_info{};
    SNDFILE* m_file = nullptr;
};

// A playback stream on a connection of its own to the sound server, driven by a main loop
// of its own. No wait on the server is unbounded: when the server makes no progress for
// NoProgressLimitMs (it does not answer, takes no more samples, plays none of those it
// has), the sound is given up with an error, as when the server cannot be reached.
class PlaybackStream {
public:
    PlaybackStream(const QString& fileName, const SF_INFO& info)
        : m_fileName(fileName)
    {
        if (info.channels < 1 || info.channels > MaxChannels || info.samplerate < 1 || info.samplerate > MaxRateHz)
            throw UserError(QStringLiteral("%1: %2 channels at %3 Hz cannot be played")
                                .arg(fileName).arg(info.channels).arg(info.samplerate));
        // The destructor does not run when the constructor throws, so whatever connect() had
        // already created is released here.
        try {
            connect(fileName, info);
        } catch (...) {
            release();
            throw;
        }
    }

    ~PlaybackStream() { release(); }
    PlaybackStream(const PlaybackStream&) = delete;
    PlaybackStream& operator=(const PlaybackStream&) = delete;

    // False when the stream failed (the server went away); the sound is then over.
    bool write(const std::vector<short>& buffer, sf_count_t frames, int channels)
    {
        const PulseLibrary& pulse = Pulse();
        const auto* data = reinterpret_cast<const char*>(buffer.data());
        // In bytes, as PulseAudio counts: 4096 stereo frames are 4096 * 2 * 2 = 16384 bytes.
        std::size_t left = std::size_t(frames) * std::size_t(channels) * sizeof(short);
        while (left > 0) {
            std::size_t room = 0;
            // The size -1 is PulseAudio's error value, not room; runUntil then looks at the
            // stream's state and gives up if it has failed. The lambda leaves the room it found
            // for the write below.
            if (!runUntil([&] { return (room = pulse.streamWritableSize(m_stream)) > 0 && room != std::size_t(-1); }))
                return false;
            const std::size_t now = std::min(left, room);
            // With no free callback PulseAudio copies the data, so the caller may refill the
            // buffer at once.
            if (pulse.streamWrite(m_stream, data, now, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return false;
            madeProgress();
            data += now;
            left -= now;
        }
        return true;
    }

    // Waits until the last sample has been played. A stream that failed is over already.
    void finish()
    {
        const PulseLibrary& pulse = Pulse();
        if (!streamGood())
            return;
        pa_operation* drain = pulse.streamDrain(m_stream, nullptr, nullptr);
        if (!drain)
            return;
        try {
            // The result is not needed: whether the drain ended or the stream failed, there is
            // nothing left to wait for, and the operation is released either way.
            runUntil([&] { return pulse.operationState(drain) != PA_OPERATION_RUNNING; });
        } catch (...) {
            pulse.operationUnref(drain);
            throw;
        }
        pulse.operationUnref(drain);
    }

private:
    // Limits the time without progress, not the length of a sound: each sign of progress starts
    // the count again.
    static constexpr int NoProgressLimitMs = 2000;
    // While it plays, the stream is asked how far it got this often.
    static constexpr int TimingIntervalMs = 200;

    void connect(const QString& fileName, const SF_INFO& info)
    {
        const PulseLibrary& pulse = Pulse();
        m_loop = pulse.mainloopNew();
        m_context = m_loop ? pulse.contextNew(pulse.mainloopApi(m_loop), "Nubo") : nullptr;
        if (!m_context)
            throw UserError(QStringLiteral("%1: the sound server cannot be reached").arg(fileName));
        if (pulse.contextConnect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
            throw UserError(QString::fromUtf8(pulse.error(pulse.contextErrno(m_context))));
        // Connecting is asynchronous: the state moves on only while runUntil runs the loop. The
        // same holds for the stream below.
        if (!runUntil([&] { return pulse.contextState(m_context) == PA_CONTEXT_READY; }))
            throw UserError(QString::fromUtf8(pulse.error(pulse.contextErrno(m_context))));

        // The narrowing casts keep their values because the constructor has bounded channels to 32
        // and the rate to 768000. The sample format matches the native shorts that SoundFile
        // delivers.
        const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, uint32_t(info.samplerate), uint8_t(info.channels)};
        m_stream = pulse.streamNew(m_context, fileName.toUtf8().constData(), &sampleFormat, nullptr);
        if (!m_stream
            || pulse.streamConnectPlayback(m_stream, nullptr, nullptr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0
            || !runUntil([&] { return pulse.streamState(m_stream) == PA_STREAM_READY; }))
            throw UserError(QString::fromUtf8(pulse.error(pulse.contextErrno(m_context))));
    }

    // Takes things down in the reverse order of their making, since the stream needs the context
    // and the context needs the loop. It copes with a connect() that stopped halfway, and the
    // nulls make a second call do nothing.
    void release()
    {
        const PulseLibrary& pulse = Pulse();
        if (m_stream) {
            pulse.streamDisconnect(m_stream);
            pulse.streamUnref(m_stream);
        }
        if (m_context) {
            pulse.contextDisconnect(m_context);
            pulse.contextUnref(m_context);
        }
        if (m_loop)
            pulse.mainloopFree(m_loop);
        m_stream = nullptr;
        m_context = nullptr;
        m_loop = nullptr;
    }

    bool contextGood() const { return PA_CONTEXT_IS_GOOD(Pulse().contextState(m_context)); }
    bool streamGood() const { return contextGood() && m_stream && PA_STREAM_IS_GOOD(Pulse().streamState(m_stream)); }

    void madeProgress() { m_sinceProgress.start(); }

    // Progress is a change of state of the connection or the stream, or samples played.
    void noteProgress()
    {
        const PulseLibrary& pulse = Pulse();
        const pa_context_state_t context = pulse.contextState(m_context);
        const pa_stream_state_t stream = m_stream ? pulse.streamState(m_stream) : PA_STREAM_UNCONNECTED;
        qint64 played = m_played;
        if (m_stream && stream == PA_STREAM_READY) {
            // There is no timing information until a first update has arrived, and a corrupt read
            // index tells nothing; in both cases the old position stays and does not count as
            // progress.
            if (const pa_timing_info* timing = pulse.streamTimingInfo(m_stream); timing && timing->read_index_corrupt == 0)
                played = timing->read_index;
        }
        if (context != m_contextState || stream != m_streamState || played != m_played)
            madeProgress();
        m_contextState = context;
        m_streamState = stream;
        m_played = played;
    }

    // Only sends the question. The answer arrives during a later pass of the loop, where
    // noteProgress finds the new read index; without it, a long drain would look like a server
    // that stands still.
    void askHowFar()
    {
        const PulseLibrary& pulse = Pulse();
        if (!m_stream || pulse.streamState(m_stream) != PA_STREAM_READY || m_sinceTimingAsked.elapsed() < TimingIntervalMs)
            return;
        // Gives up this side's reference only; the request itself goes on.
        if (pa_operation* asked = pulse.streamUpdateTimingInfo(m_stream, nullptr, nullptr))
            pulse.operationUnref(asked);
        m_sinceTimingAsked.start();
    }

    // Runs the loop until done() holds (true) or the connection or the stream fails (false).
    template <typename Done>
    bool runUntil(Done done)
    {
        const PulseLibrary& pulse = Pulse();
        for (;;) {
            // Tested before anything else, so a condition that already holds returns without
            // waiting or checking the time limit.
            if (done())
                return true;
            if (!contextGood() || (m_stream && !PA_STREAM_IS_GOOD(pulse.streamState(m_stream))))
                return false;
            noteProgress();
            const qint64 waited = m_sinceProgress.elapsed();
            if (waited >= NoProgressLimitMs)
                throw UserError(QStringLiteral("The sound server did not answer for %1 seconds, so %2 was not played.")
                                    .arg(NoProgressLimitMs / 1000)
                                    .arg(m_fileName));
            askHowFar();
            // Wakes in time for the next timing question and for the limit: after 1900 ms without
            // progress it sleeps at most 100 ms. The loop takes microseconds, hence the factor
            // 1000.
            const qint64 sleepMs = std::min<qint64>(NoProgressLimitMs - waited, TimingIntervalMs);
            if (pulse.mainloopPrepare(m_loop, int(sleepMs * 1000)) < 0 || pulse.mainloopPoll(m_loop) < 0
                || pulse.mainloopDispatch(m_loop) < 0)
                return false;
        }
    }

    QString m_fileName;
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    // Started at once, because elapsed() means nothing on a timer that was never started.
    QElapsedTimer m_sinceProgress = startedTimer();
    QElapsedTimer m_sinceTimingAsked = startedTimer();
    pa_context_state_t m_contextState = PA_CONTEXT_UNCONNECTED;
    pa_stream_state_t m_streamState = PA_STREAM_UNCONNECTED;
    qint64 m_played = 0;

    static QElapsedTimer startedTimer()
    {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }
};

// One range; a range that cannot be read, or whose stream write fails, ends early and
// the next one is played as usual.
void playRange(const QString& path, const WaveRange& range, PlaybackStream& stream, std::vector<short>& buffer)
{
    // Opened anew for each range, so decoding starts from frame 0 whatever the range before it
    // read.
    SoundFile file(path);
    const int rate = file.info().samplerate;
    const int channels = file.info().channels;
    const sf_count_t first = frameAt(std::max(range.fromMs, 0), rate);
    if (!file.skipTo(first, buffer))
        return;
    // -1 stands for "to the end of the file". From 500 to 1500 ms at 22050 Hz gives 33075 - 11025
    // = 22050 frames; an end before the start gives 0, and nothing is played.
    sf_count_t left = range.toMs < 0 ? -1 : std::max<sf_count_t>(frameAt(range.toMs, rate) - first, 0);
    while (left != 0) {
        const sf_count_t want = left < 0 ? ChunkFrames : std::min(left, ChunkFrames);
        const sf_count_t got = file.read(buffer, want);
        if (got <= 0 || !stream.write(buffer, got, channels))
            return;
        // An open-ended range keeps its -1, so its loop ends when the read returns no more frames.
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
    // A negative count becomes no ranges at all; the file and the stream are opened even then.
    playWaveRanges(fileName, std::vector<WaveRange>(std::size_t(std::max(count, 0)), WaveRange{}));
}

void WavePlayer::playWaveRanges(const QString& fileName, const std::vector<WaveRange>& ranges)
{
    const QString path = FindFileIgnoringCase(m_programDirectory, fileName);
    // A missing file is passed over in silence, unlike one that is found but cannot be opened.
    if (path.isEmpty())
        return;
    SF_INFO info;
    {
        // The block closes the file again before the stream is opened; only its format is kept.
        SoundFile file(path);
        info = file.info();
    }
    PlaybackStream stream(fileName, info);
    std::vector<short> buffer(std::size_t(ChunkFrames) * std::size_t(info.channels));
    for (const WaveRange& range : ranges)
        playRange(path, range, stream, buffer);
    // Drained once, after the last range, so the ranges follow one another without a wait between
    // them.
    stream.finish();
}
