/*
 * Turns the text of a few /proc files into named numbers, each given out as a signed 32-bit view.
 * A name is looked up in the fixed table first and then among the network interfaces, which are
 * known only from reading net/dev. beginRefresh() merely marks the files stale; the first value()
 * that needs a file reads and parses it, and later ones are served from m_fields or m_interfaces
 * until the next refresh. A file that cannot be read leaves its values at zero. All files share
 * one buffer, and the parsers work on views into it, so a text must be parsed before the next file
 * is read.
 */
#include "platform/proc_statistics_source.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using File = ProcStatisticsSource::File;

// Each value is an index into m_fields, left unscoped so that the parsers can index with it
// directly. FieldEnd stays last: the constructor checks at compile time that it equals the size
// the class declares.
enum Field {
    CpuUsage,
    ContextSwitches,
    Interrupts,
    ProcessesCreated,
    ProcessesRunning,
    ProcessesBlocked,
    Threads,
    LoadAverage,
    MemAvailable,
    MemFree,
    MemCached,
    SwapUsed,
    MemDirty,
    PageFaults,
    MajorPageFaults,
    PagesSwappedIn,
    PagesSwappedOut,
    KBytesPagedIn,
    KBytesPagedOut,
    DiskKBytesRead,
    DiskKBytesWritten,
    DiskReads,
    DiskWrites,
    FieldEnd,
};

// One row of the fixed table. differentiate marks a running total, which value() hands out as it
// stands, so the rate per second is left to whoever compares two readings. file must be the one
// whose parser fills field, because it decides both which file value() reads and which fields are
// zeroed before that.
struct Definition {
    const char* name;
    const char* description;
    bool differentiate;
    File file;
    Field field;
};

// statistics() lists the rows in this order. A new row also needs its own Field and an assignment
// in the parser of its file; without the latter it reads as zero.
constexpr Definition Statistics[] = {
    {"KERNEL\\CPUUsage", "Processor busy time since the last reading, in percent of all processors", false, File::Stat, CpuUsage},
    {"KERNEL\\ContextSwitches", "Switches of the processors between tasks, per second", true, File::Stat, ContextSwitches},
    {"KERNEL\\Interrupts", "Hardware interrupts served, per second", true, File::Stat, Interrupts},
    {"KERNEL\\ProcessesCreated", "New processes and threads started, per second", true, File::Stat, ProcessesCreated},
    {"KERNEL\\ProcessesRunning", "Tasks running or ready to run at this moment", false, File::Stat, ProcessesRunning},
    {"KERNEL\\ProcessesBlocked", "Tasks waiting for the disk or other input and output at this moment", false, File::Stat, ProcessesBlocked},
    {"KERNEL\\Threads", "Threads of all processes on the system", false, File::Loadavg, Threads},
    {"KERNEL\\LoadAverage", "Tasks running or waiting, averaged over the last minute, in hundredths", false, File::Loadavg, LoadAverage},
    {"MEMORY\\Available", "Memory available to start programs without swapping, in KiB", false, File::Meminfo, MemAvailable},
    {"MEMORY\\Free", "Memory not used for anything, in KiB", false, File::Meminfo, MemFree},
    {"MEMORY\\Cached", "Memory holding copies of files, in KiB", false, File::Meminfo, MemCached},
    {"MEMORY\\SwapUsed", "Swap space in use, in KiB", false, File::Meminfo, SwapUsed},
    {"MEMORY\\Dirty", "Changed file data waiting to be written to disk, in KiB", false, File::Meminfo, MemDirty},
    {"VMM\\PageFaults", "Page faults, minor and major, per second", true, File::Vmstat, PageFaults},
    {"VMM\\MajorPageFaults", "Page faults that had to wait for the disk, per second", true, File::Vmstat, MajorPageFaults},
    {"VMM\\PagesSwappedIn", "Pages read back from swap, per second", true, File::Vmstat, PagesSwappedIn},
    {"VMM\\PagesSwappedOut", "Pages written out to swap, per second", true, File::Vmstat, PagesSwappedOut},
    {"VMM\\KBytesPagedIn", "KiB paged in from disk, per second", true, File::Vmstat, KBytesPagedIn},
    {"VMM\\KBytesPagedOut", "KiB paged out to disk, per second", true, File::Vmstat, KBytesPagedOut},
    {"DISK\\KBytesRead", "KiB read from all disks, per second", true, File::Diskstats, DiskKBytesRead},
    {"DISK\\KBytesWritten", "KiB written to all disks, per second", true, File::Diskstats, DiskKBytesWritten},
    {"DISK\\Reads", "Read requests completed by all disks, per second", true, File::Diskstats, DiskReads},
    {"DISK\\Writes", "Write requests completed by all disks, per second", true, File::Diskstats, DiskWrites},
};

// Indexed by the value of File, as is MadeInOnePiece below, so the three orders must change
// together.
const char* const FileNames[ProcStatisticsSource::FileCount] = {"stat", "loadavg", "meminfo", "vmstat", "diskstats", "net/dev"};
// The kernel makes these texts whole at each read from their start and hands out as much
// as the reader asks for; the others it makes a record at a time, a buffer of them per read.
constexpr bool MadeInOnePiece[ProcStatisticsSource::FileCount] = {true, true, true, false, false, false};

// An interface's statistics are named by prefix, interface and suffix, as in
// NET\eth0\BytesReceived. networkInfo() builds such names and findNetworkStatistic() takes them
// apart, both from these constants.
const QString NetworkPrefix = QStringLiteral("NET\\");
const QString BytesReceived = QStringLiteral("\\BytesReceived");
const QString BytesSent = QStringLiteral("\\BytesSent");

const QHash<QString, const Definition*>& definitionsByName()
{
    // Built at the first lookup and then kept. The pointers stay valid because the table they
    // point into has static storage, and a name that is not in the map yields a null pointer,
    // which the callers test for.
    static const QHash<QString, const Definition*> byName = [] {
        QHash<QString, const Definition*> map;
        for (const Definition& definition : Statistics)
            map.insert(QLatin1String(definition.name), &definition);
        return map;
    }();
    return byName;
}

StatisticInfo infoOf(const Definition& definition)
{
    return {QLatin1String(definition.name), QLatin1String(definition.description), definition.differentiate};
}

StatisticInfo networkInfo(const QString& interface, bool received)
{
    if (received)
        return {NetworkPrefix + interface + BytesReceived, QStringLiteral("Bytes received on %1, per second").arg(interface), true};
    return {NetworkPrefix + interface + BytesSent, QStringLiteral("Bytes sent on %1, per second").arg(interface), true};
}

// The low 32 bits as a signed number: the view of a counter that wraps as 32-bit counters do.
qint32 view32(quint64 value)
{
    // Differences survive the cut when they are taken modulo 2^32: 4294967290 is seen as -6 and
    // 4294967300 as 4, still 10 apart.
    return qint32(quint32(value));
}

// Reads a whole /proc file from its start through a descriptor kept open: the kernel
// makes the text anew at every read from offset 0, and keeping the file open spares the
// path lookup and the opening, a third of the cost of a refresh. The size of the text is
// not known before the read. A text made in one piece has come whole once a read leaves
// room in the buffer, so the buffer, kept at the size of the largest text, takes it in one
// read; the others, and any regular file, are read until a read finds the end. `reads`
// counts the read calls.
bool readWholeFile(int fd, QByteArray& text, bool madeInOnePiece, int& reads)
{
    if (text.capacity() < 4096)
        text.reserve(4096);
    // The whole allocation is offered to the read, not just the length of the text read before it.
    text.resize(text.capacity());
    qsizetype size = 0;
    for (;;) {
        // Besides making room, this keeps the request below from ever being for 0 bytes, which
        // would return 0 and pass for the end of the file.
        if (size == text.size())
            text.resize(text.size() * 2);
        // The offset is given explicitly, so the descriptor's own position plays no part and the
        // next refresh starts from 0 without seeking.
        const ssize_t got = ::pread(fd, text.data() + size, std::size_t(text.size() - size), off_t(size));
        ++reads;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            text.clear();
            return false;
        }
        if (got == 0)
            break;
        size += got;
        // With a buffer of 4096 bytes, a text of 1500 is complete after one call. One of exactly
        // 4096 leaves no room, so the buffer doubles and another read looks for more.
        if (madeInOnePiece && size < text.size())
            break;
    }
    text.resize(size);
    return true;
}

// Walks the lines of a file and the blank-separated words of a line.
class Lines {
public:
    // Keeps only a view: the text must outlive this object and each line taken from it, and must
    // not change meanwhile.
    explicit Lines(const QByteArray& text) : m_rest(text.constData(), std::size_t(text.size())) {}

    bool next(std::string_view& line)
    {
        if (m_rest.empty())
            return false;
        const std::size_t end = m_rest.find('\n');
        line = m_rest.substr(0, end);
        // A last line without a newline is still handed out, while a newline at the very end does
        // not produce an extra empty line.
        m_rest = end == std::string_view::npos ? std::string_view() : m_rest.substr(end + 1);
        return true;
    }

private:
    std::string_view m_rest;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Takes the word off the front of rest, so successive calls walk the columns: "  12 34" gives "12"
// and leaves " 34". At the end of the line the word is empty, which nextNumber() turns into 0, so
// a missing column reads as zero.
std::string_view nextWord(std::string_view& rest)
{
    std::size_t start = 0;
    while (start < rest.size() && isBlank(rest[start]))
        ++start;
    std::size_t end = start;
    while (end < rest.size() && !isBlank(rest[end]))
        ++end;
    const std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

// from_chars leaves value untouched when there is no digit at the start or the number does not
// fit, so both give 0. It stops at the first character that is not a digit: "12kB" gives 12.
quint64 toNumber(std::string_view word)
{
    quint64 value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value;
}

quint64 nextNumber(std::string_view& rest)
{
    return toNumber(nextWord(rest));
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool allDigits(std::string_view text)
{
    // The test for empty is needed because all_of is true of an empty range; "nvme0n1p" would
    // otherwise pass as a partition of "nvme0n1".
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A partition carries its disk's name and a number: "sda1" of "sda", "nvme0n1p2" of
// "nvme0n1" (a "p" after a disk name that ends in a digit).
bool isPartitionOf(std::string_view name, std::string_view disk)
{
    // The name must be longer than the disk's, which also guarantees that suffix.front() below has
    // a character to look at.
    if (disk.empty() || name.size() <= disk.size() || !startsWith(name, disk))
        return false;
    std::string_view suffix = name.substr(disk.size());
    // Without the "p" rule "nvme0n10" would pass as partition 0 of "nvme0n1" and its transfers
    // would be dropped. A disk such as "sdaa" is kept apart from "sda" by the digit test at the
    // end.
    if (disk.back() >= '0' && disk.back() <= '9') {
        if (suffix.front() != 'p')
            return false;
        suffix.remove_prefix(1);
    }
    return allDigits(suffix);
}

// Devices built on other disks, or on memory, would count the same transfers twice.
bool isVirtualBlockDevice(std::string_view name)
{
    return startsWith(name, "loop") || startsWith(name, "ram") || startsWith(name, "zram") || startsWith(name, "dm-")
           || startsWith(name, "md");
}

} // namespace

// Only the paths are fixed here; a file is opened by the first ensureRead() that wants it.
ProcStatisticsSource::ProcStatisticsSource(QString procRoot)
{
    static_assert(FieldEnd == FieldCount);
    for (int i = 0; i < FileCount; ++i)
        m_files[std::size_t(i)].path = QFile::encodeName(procRoot + QLatin1Char('/') + QLatin1String(FileNames[i]));
}

ProcStatisticsSource::~ProcStatisticsSource()
{
    for (const FileState& state : m_files) {
        if (state.fd >= 0)
            ::close(state.fd);
    }
}

// Takes the share of time spent neither idle nor waiting for input and output between two
// readings, rounded to the nearest percent, or -1 if no time was counted between them.
int ProcStatisticsSource::BusyPercent(const CpuTimes& previous, const CpuTimes& current)
{
    constexpr std::size_t Idle = 3;
    constexpr std::size_t IoWait = 4;
    quint64 all = 0;
    quint64 waiting = 0;
    for (std::size_t i = 0; i < current.size(); ++i) {
        // A counter that went backwards counts as no gain; the unsigned subtraction would
        // otherwise give a huge number.
        const quint64 gained = current[i] > previous[i] ? current[i] - previous[i] : 0;
        all += gained;
        if (i == Idle || i == IoWait)
            waiting += gained;
    }
    if (all == 0)
        return -1;
    // Adding half the divisor rounds: with 3 jiffies gained, 1 of them idle, (200 + 1) / 3 gives
    // 67. waiting is part of all, so the subtraction cannot go below zero.
    return int(((all - waiting) * 100 + all / 2) / all);
}

QList<StatisticInfo> ProcStatisticsSource::statistics()
{
    QList<StatisticInfo> list;
    for (const Definition& definition : Statistics)
        list.append(infoOf(definition));
    // The interfaces of this moment, not of the last refresh.
    m_files[std::size_t(File::NetDev)].fresh = false;
    // This replaces m_interfaces even in the middle of a refresh, so NET values asked for
    // afterwards come from this newer reading.
    ensureRead(File::NetDev);
    for (const Interface& interface : m_interfaces) {
        list.append(networkInfo(interface.name, true));
        list.append(networkInfo(interface.name, false));
    }
    return list;
}

// Names from the fixed table are answered without touching a file; a NET name may cause net/dev to
// be read, since it is known only while its interface is listed there.
std::optional<StatisticInfo> ProcStatisticsSource::info(const QString& name)
{
    if (const Definition* definition = definitionsByName().value(name))
        return infoOf(*definition);
    bool received = false;
    if (const Interface* interface = findNetworkStatistic(name, received))
        return networkInfo(interface->name, received);
    return std::nullopt;
}

// The pointer leads into m_interfaces and is good only until net/dev is read again, which clears
// the list. received is meaningful only when the result is not null.
const ProcStatisticsSource::Interface* ProcStatisticsSource::findNetworkStatistic(const QString& name, bool& received)
{
    if (!name.startsWith(NetworkPrefix))
        return nullptr;
    received = name.endsWith(BytesReceived);
    const QString& suffix = received ? BytesReceived : BytesSent;
    if (!name.endsWith(suffix))
        return nullptr;
    // For NET\eth0\BytesSent, 18 characters less 4 of prefix and 10 of suffix leave the 4 of
    // "eth0".
    const QStringView interface = QStringView(name).mid(NetworkPrefix.size(), name.size() - NetworkPrefix.size() - suffix.size());
    ensureRead(File::NetDev);
    for (const Interface& known : m_interfaces) {
        if (known.name == interface)
            return &known;
    }
    return nullptr;
}

// Reads nothing itself, so a file that no one asks about costs nothing in this round.
void ProcStatisticsSource::beginRefresh()
{
    for (FileState& file : m_files)
        file.fresh = false;
}

// An empty result means that the name is unknown. A known statistic whose file could not be read
// gives 0 instead.
std::optional<qint32> ProcStatisticsSource::value(const QString& name)
{
    if (const Definition* definition = definitionsByName().value(name)) {
        ensureRead(definition->file);
        return view32(m_fields[std::size_t(definition->field)]);
    }
    bool received = false;
    if (const Interface* interface = findNetworkStatistic(name, received))
        return view32(received ? interface->bytesReceived : interface->bytesSent);
    return std::nullopt;
}

void ProcStatisticsSource::ensureRead(File file)
{
    FileState& state = m_files[std::size_t(file)];
    if (state.fresh)
        return;
    // Set before the attempt, so that a file that fails is tried once per refresh and not once for
    // every statistic it holds.
    state.fresh = true;
    ++state.reads;
    // The parsers write only the keys they find, and parseDiskstats() adds to its fields, so old
    // values have to go first. This also makes a failed read show as zeros.
    clearFieldsOf(file);
    // The descriptor is kept for later refreshes; a failed open leaves it negative and is tried
    // again at the next one.
    if (state.fd < 0)
        state.fd = ::open(state.path.constData(), O_RDONLY | O_CLOEXEC);
    if (state.fd < 0 || !readWholeFile(state.fd, m_buffer, MadeInOnePiece[std::size_t(file)], state.systemReads))
        return;
    switch (file) {
    case File::Stat: parseStat(m_buffer); break;
    case File::Loadavg: parseLoadavg(m_buffer); break;
    case File::Meminfo: parseMeminfo(m_buffer); break;
    case File::Vmstat: parseVmstat(m_buffer); break;
    case File::Diskstats: parseDiskstats(m_buffer); break;
    case File::NetDev: parseNetDev(m_buffer); break;
    }
}

void ProcStatisticsSource::clearFieldsOf(File file)
{
    // m_previousCpu and m_cpuPercent are left alone: the next processor percentage is worked out
    // from them.
    for (const Definition& definition : Statistics) {
        if (definition.file == file)
            m_fields[std::size_t(definition.field)] = 0;
    }
    if (file == File::NetDev)
        m_interfaces.clear();
}

void ProcStatisticsSource::parseStat(const QByteArray& text)
{
    Lines lines(text);
    std::string_view line;
    bool cpuSeen = false;
    while (lines.next(line)) {
        std::string_view rest = line;
        const std::string_view key = nextWord(rest);
        // Only the total line has exactly this key; those of single processors, such as "cpu0", do
        // not match.
        if (key == "cpu") {
            CpuTimes current{};
            for (quint64& jiffies : current)
                jiffies = nextNumber(rest);
            const int percent = BusyPercent(m_previousCpu, current);
            // If no time was counted since the last reading, the earlier percentage stands rather
            // than dropping to 0.
            if (percent >= 0)
                m_cpuPercent = percent;
            m_previousCpu = current;
            cpuSeen = true;
        } else if (key == "intr") {
            // The first number is the total over all interrupts; the counts of the single ones
            // that follow it are ignored.
            m_fields[Interrupts] = nextNumber(rest);
        } else if (key == "ctxt") {
            m_fields[ContextSwitches] = nextNumber(rest);
        } else if (key == "processes") {
            m_fields[ProcessesCreated] = nextNumber(rest);
        } else if (key == "procs_running") {
            m_fields[ProcessesRunning] = nextNumber(rest);
        } else if (key == "procs_blocked") {
            m_fields[ProcessesBlocked] = nextNumber(rest);
        }
    }
    m_fields[CpuUsage] = cpuSeen ? quint64(m_cpuPercent) : 0;
}

void ProcStatisticsSource::parseLoadavg(const QByteArray& text)
{
    // "0.20 0.18 0.12 1/80 11206": the one-minute load, then running/all threads.
    std::string_view rest(text.constData(), std::size_t(text.size()));
    const std::string_view load = nextWord(rest);
    const std::size_t point = load.find('.');
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : load.substr(point + 1, 2);
    // Worked out in whole numbers: "12.34" gives 1200 + 34 = 1234. A single decimal counts as
    // tenths, so "1.5" gives 100 + 50 = 150.
    quint64 hundredths = toNumber(load.substr(0, point)) * 100;
    if (!fraction.empty())
        hundredths += toNumber(fraction) * (fraction.size() == 1 ? 10 : 1);
    m_fields[LoadAverage] = hundredths;
    // Passes over the five-minute and fifteen-minute loads to reach the task counts, where "1/80"
    // gives 80 threads.
    nextWord(rest);
    nextWord(rest);
    const std::string_view tasks = nextWord(rest);
    const std::size_t slash = tasks.find('/');
    if (slash != std::string_view::npos)
        m_fields[Threads] = toNumber(tasks.substr(slash + 1));
}

void ProcStatisticsSource::parseMeminfo(const QByteArray& text)
{
    quint64 swapTotal = 0;
    quint64 swapFree = 0;
    Lines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        std::string_view rest = line;
        // The key keeps its colon and is compared whole, so "SwapCached:" is not taken for
        // "Cached:".
        const std::string_view key = nextWord(rest);
        if (key == "MemAvailable:")
            m_fields[MemAvailable] = nextNumber(rest);
        else if (key == "MemFree:")
            m_fields[MemFree] = nextNumber(rest);
        else if (key == "Cached:")
            m_fields[MemCached] = nextNumber(rest);
        else if (key == "Dirty:")
            m_fields[MemDirty] = nextNumber(rest);
        else if (key == "SwapTotal:")
            swapTotal = nextNumber(rest);
        else if (key == "SwapFree:")
            swapFree = nextNumber(rest);
    }
    // Can be settled only after the loop, as it needs two lines of the file. The comparison keeps
    // the unsigned difference from wrapping.
    m_fields[SwapUsed] = swapTotal > swapFree ? swapTotal - swapFree : 0;
}

void ProcStatisticsSource::parseVmstat(const QByteArray& text)
{
    Lines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        std::string_view rest = line;
        const std::string_view key = nextWord(rest);
        if (key == "pgfault")
            m_fields[PageFaults] = nextNumber(rest);
        else if (key == "pgmajfault")
            m_fields[MajorPageFaults] = nextNumber(rest);
        else if (key == "pswpin")
            m_fields[PagesSwappedIn] = nextNumber(rest);
        else if (key == "pswpout")
            m_fields[PagesSwappedOut] = nextNumber(rest);
        else if (key == "pgpgin")
            m_fields[KBytesPagedIn] = nextNumber(rest);
        else if (key == "pgpgout")
            m_fields[KBytesPagedOut] = nextNumber(rest);
    }
}

void ProcStatisticsSource::parseDiskstats(const QByteArray& text)
{
    // "major minor name reads merged sectors-read ms writes merged sectors-written ...";
    // a sector here is always 512 bytes. Partitions follow their disk.
    std::vector<std::string_view> seen;
    quint64 sectorsRead = 0;
    quint64 sectorsWritten = 0;
    Lines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        std::string_view rest = line;
        nextWord(rest);
        nextWord(rest);
        const std::string_view name = nextWord(rest);
        if (name.empty())
            continue;
        // Works only because a disk is listed before its partitions: the name is compared with
        // those already seen. The views in seen point into text, which outlives them.
        const bool partition = std::any_of(seen.begin(), seen.end(), [name](std::string_view disk) { return isPartitionOf(name, disk); });
        seen.push_back(name);
        if (partition || isVirtualBlockDevice(name))
            continue;
        // The calls from here on must keep the order of the columns, each nextWord() skipping one
        // that is not used. Reads and writes are summed straight into the fields, which
        // ensureRead() has zeroed.
        m_fields[DiskReads] += nextNumber(rest);
        nextWord(rest);
        sectorsRead += nextNumber(rest);
        nextWord(rest);
        m_fields[DiskWrites] += nextNumber(rest);
        nextWord(rest);
        sectorsWritten += nextNumber(rest);
    }
    // Two sectors make one KiB. Halving the sum instead of each disk's share loses less: 3 and 5
    // sectors give 4 KiB, not 1 + 2.
    m_fields[DiskKBytesRead] = sectorsRead / 2;
    m_fields[DiskKBytesWritten] = sectorsWritten / 2;
}

void ProcStatisticsSource::parseNetDev(const QByteArray& text)
{
    // Two header lines, then "  eth0: rx-bytes rx-packets ... (8 receive fields) tx-bytes ...".
    Lines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        // The name is cut at the colon and not at a blank, because the first count may follow the
        // colon directly, as in "eth0:123".
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view name = line.substr(0, colon);
        // For a name of blanks only, the search returns npos; min() turns that into the whole
        // length, as removing more than the view holds is undefined.
        name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
        // Loopback traffic never leaves the machine, so "lo" is not listed; a "|" marks a header
        // line.
        if (name.empty() || name == "lo" || name.find('|') != std::string_view::npos)
            continue;
        std::string_view rest = line.substr(colon + 1);
        Interface interface;
        interface.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
        interface.bytesReceived = nextNumber(rest);
        // The received bytes were the first of eight receive columns; skipping the other seven
        // leads to the bytes sent.
        for (int skipped = 0; skipped < 7; ++skipped)
            nextWord(rest);
        interface.bytesSent = nextNumber(rest);
        m_interfaces.append(interface);
    }
}
