#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A real PulseAudio server, private to the test, whose one sink is a pipe that paces in
// real time and records everything it plays (silence too) as s16le samples. With the
// sink in the format of a file, the file's samples arrive unchanged.
class PulseServer {
public:
    PulseServer(int rateHz, int channels)
    {
        // The pipe is there, with room for seconds of sound, before the server writes to it:
        // a sink that paces by the clock drops whatever the pipe cannot take at once, and
        // after a moment without the CPU it writes all it owes in one burst.
        const QByteArray sink = QFile::encodeName(m_dir.filePath(QStringLiteral("sink.fifo")));
        if (::mkfifo(sink.constData(), 0600) != 0)
            return;
        m_pipe = ::open(sink.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (m_pipe < 0)
            return;
        ::fcntl(m_pipe, F_SETPIPE_SZ, 1 << 20);
        m_drain = std::thread([this] { drain(); });

        // The sink is loaded before the socket, so a client that reaches the server finds it.
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                        QStringLiteral("module-pipe-sink sink_name=capture file=%1 format=s16le rate=%2 channels=%3 "
                                       "use_system_clock_for_timing=yes")
                            .arg(QFile::decodeName(sink))
                            .arg(rateHz)
                            .arg(channels),
                        QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket())});
        if (!m_server.waitForStarted(5000))
            return;
        QDeadlineTimer started(10000);
        while (!QFile::exists(socket()) && !started.hasExpired() && m_server.state() == QProcess::Running)
            QThread::msleep(20);
        m_running = QFile::exists(socket());
    }

    ~PulseServer()
    {
        m_server.terminate();
        m_server.waitForFinished(3000);
        m_stopDraining = true;
        if (m_drain.joinable())
            m_drain.join();
        if (m_pipe >= 0)
            ::close(m_pipe);
    }

    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool running() const { return m_running; }
    QString address() const { return QStringLiteral("unix:") + socket(); }
    QString log() { return QString::fromLocal8Bit(m_server.readAll()); }

    QByteArray recording() const
    {
        const std::lock_guard lock(m_recordingMutex);
        return m_recording;
    }

    // Waits until the recording satisfies `done`, or the deadline has passed; returns the
    // recording at that moment. The deadline only bounds a failure: `done` says what the
    // test needs, the sound and, where the test checks what follows it, the recording past it.
    QByteArray waitForRecording(const std::function<bool(const QByteArray&)>& done, int timeoutMs = 20000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        QByteArray samples = recording();
        while (!done(samples) && !deadline.hasExpired()) {
            QThread::msleep(20);
            samples = recording();
        }
        return samples;
    }

private:
    QString socket() const { return m_dir.filePath(QStringLiteral("pulse")); }

    void drain()
    {
        pollfd readable{m_pipe, POLLIN, 0};
        std::array<char, 65536> buffer;
        while (!m_stopDraining) {
            if (::poll(&readable, 1, 50) <= 0)
                continue;
            const ssize_t count = ::read(m_pipe, buffer.data(), buffer.size());
            if (count > 0) {
                const std::lock_guard lock(m_recordingMutex);
                m_recording.append(buffer.data(), count);
            }
        }
    }

    QTemporaryDir m_dir;
    int m_pipe = -1;
    std::thread m_drain;
    std::atomic<bool> m_stopDraining = false;
    mutable std::mutex m_recordingMutex;
    QByteArray m_recording;
    QProcess m_server;
    bool m_running = false;
};

// Points the sound library at a server address for the life of the object.
class PulseServerOverride {
public:
    explicit PulseServerOverride(const QString& address)
        : m_had(qEnvironmentVariableIsSet("PULSE_SERVER")), m_old(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", address.toLocal8Bit());
    }
    ~PulseServerOverride()
    {
        if (m_had)
            qputenv("PULSE_SERVER", m_old);
        else
            qunsetenv("PULSE_SERVER");
    }
    PulseServerOverride(const PulseServerOverride&) = delete;
    PulseServerOverride& operator=(const PulseServerOverride&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};
