#pragma once

#include "platform/statistics_source.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

// The statistics read from the kernel's /proc files:
//   KERNEL\...  /proc/stat (processor busy percent since the last read, context switches,
//               interrupts, processes created, running and blocked) and /proc/loadavg
//               (threads, load average in hundredths);
//   MEMORY\...  /proc/meminfo, in KiB;
//   VMM\...     /proc/vmstat, paging and swapping counters;
//   DISK\...    /proc/diskstats, KiB and requests, summed over whole disks;
//   NET\<interface>\...  /proc/net/dev, bytes received and sent, one pair per interface
//               except the loopback.
// The root is a parameter so that tests can point it at a directory of fixture files.
class ProcStatisticsSource final : public StatisticsSource {
public:
    explicit ProcStatisticsSource(QString procRoot = QStringLiteral("/proc"));
    ~ProcStatisticsSource() override;
    ProcStatisticsSource(const ProcStatisticsSource&) = delete;
    ProcStatisticsSource& operator=(const ProcStatisticsSource&) = delete;

    QList<StatisticInfo> statistics() override;
    std::optional<StatisticInfo> info(const QString& name) override;
    void beginRefresh() override;
    std::optional<qint32> value(const QString& name) override;

    // The jiffies of the processor states on the "cpu" line of /proc/stat:
    // user nice system idle iowait irq softirq steal.
    using CpuTimes = std::array<quint64, 8>;
    // The busy share between two readings in percent, 0..100:
    // busy = Δ(all − idle − iowait) / Δall. A state whose count fell (iowait does when a
    // processor goes offline) gained nothing. No time passed gives -1.
    static int BusyPercent(const CpuTimes& previous, const CpuTimes& current);

    enum class File { Stat, Loadavg, Meminfo, Vmstat, Diskstats, NetDev };
    static constexpr int FileCount = 6;

    // How often each file has been read since this source was made.
    int readCount(File file) const { return m_files[std::size_t(file)].reads; }
    // The read calls made on each file since then: one per read for /proc/stat, /proc/loadavg
    // and /proc/meminfo, whose texts the kernel makes whole at every read.
    int systemReadCount(File file) const { return m_files[std::size_t(file)].systemReads; }

private:
    static constexpr int FieldCount = 23;  // the values of the fixed statistics, one per row of their table
    struct FileState {
        QByteArray path;     // encoded for the system call
        int fd = -1;         // open from the first read that finds the file
        bool fresh = false;  // read in this refresh
        int reads = 0;
        int systemReads = 0;
    };
    struct Interface {
        QString name;
        quint64 bytesReceived = 0;
        quint64 bytesSent = 0;
    };

    // The interface that a "NET\<interface>\BytesReceived" or "...\BytesSent" name names, if it exists.
    const Interface* findNetworkStatistic(const QString& name, bool& received);
    void ensureRead(File file);
    void parseStat(const QByteArray& text);
    void parseLoadavg(const QByteArray& text);
    void parseMeminfo(const QByteArray& text);
    void parseVmstat(const QByteArray& text);
    void parseDiskstats(const QByteArray& text);
    void parseNetDev(const QByteArray& text);
    void clearFieldsOf(File file);

    std::array<FileState, FileCount> m_files;
    std::array<quint64, FieldCount> m_fields{};
    QList<Interface> m_interfaces;
    QByteArray m_buffer;  // the file being parsed, kept to spare an allocation per read
    CpuTimes m_previousCpu{};
    int m_cpuPercent = 0;
};
