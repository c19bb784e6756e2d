#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>

// A real PulseAudio server, private to the test, whose one sink is a pipe that paces in
// real time and records everything it plays (silence too) as s16le samples. With the
// sink in the format of a file, the file's samples arrive unchanged.
class PulseServer {
public:
    PulseServer(int rateHz, int channels)
        : m_rateHz(rateHz), m_channels(channels)
    {
        start();
    }

    ~PulseServer() { stop(); }

    // Ends the server and starts a new one at the same address, recording on into the
    // same file, as a desktop's sound server is restarted.
    void restart()
    {
        stop();
        start();
    }

    bool running() const { return m_running; }

    // Stops the server as a hung one is stopped: connections are taken, nothing answered.
    void freeze() { signal(SIGSTOP); }
    void thaw() { signal(SIGCONT); }
    QString address() const { return QStringLiteral("unix:") + socket(); }
    QString log() { return QString::fromLocal8Bit(m_server.readAll()); }

    QByteArray recording() const
    {
        QFile file(recordingPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Waits, within a generous deadline for a loaded machine, until the recording
    // satisfies `done`; returns the recording at that moment.
    QByteArray waitForRecording(const std::function<bool(const QByteArray&)>& done, int timeoutMs = 10000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        QByteArray samples = recording();
        while (!done(samples) && !deadline.hasExpired()) {
            QThread::msleep(50);
            samples = recording();
        }
        return samples;
    }

private:
    void start()
    {
        m_running = false;
        const QString sink = m_dir.filePath(QStringLiteral("sink.fifo"));
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket()),
                        QStringLiteral("-L"),
                        QStringLiteral("module-pipe-sink sink_name=capture file=%1 format=s16le rate=%2 channels=%3 "
                                       "use_system_clock_for_timing=yes")
                            .arg(sink)
                            .arg(m_rateHz)
                            .arg(m_channels)});
        if (!m_server.waitForStarted(5000))
            return;
        QDeadlineTimer started(10000);
        while (!QFile::exists(socket()) && !started.hasExpired())
            QThread::msleep(20);
        if (!QFile::exists(socket()))
            return;
        // The sink stalls unless its pipe is drained.
        m_drain.setStandardOutputFile(recordingPath(), QIODevice::Append);
        m_drain.start(QStringLiteral("cat"), {sink});
        m_running = m_drain.waitForStarted(5000);
    }

    void signal(int number)
    {
        if (m_server.state() != QProcess::NotRunning && m_server.processId() > 0)
            ::kill(pid_t(m_server.processId()), number);
    }

    void stop()
    {
        thaw();
        m_server.terminate();
        m_server.waitForFinished(3000);
        m_drain.waitForFinished(3000);
        // The server leaves its socket and pipe behind.
        QFile::remove(socket());
        QFile::remove(m_dir.filePath(QStringLiteral("sink.fifo")));
    }

    QString socket() const { return m_dir.filePath(QStringLiteral("pulse")); }
    QString recordingPath() const { return m_dir.filePath(QStringLiteral("played.raw")); }

    int m_rateHz;
    int m_channels;
    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_drain;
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
