/*
 * Checks the statistics that ProcStatisticsSource reads from the text files of a /proc directory.
 * Most tests point it at fixture directories with known numbers; ProcRoot lets one root change its
 * text between samples, for values that depend on the previous read. Each round starts with
 * beginRefresh, after which a file is read when first asked for and then reused until the next
 * refresh. The last test reads the kernel's own /proc and can check only ranges and read counts.
 */
#include "platform/proc_statistics_source.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using File = ProcStatisticsSource::File;

QString fixture(const char* name)
{
    // NUBO_TEST_DATA_DIR must be a string literal, since it is joined with "/proc/" at compile
    // time.
    return QStringLiteral(NUBO_TEST_DATA_DIR "/proc/") + QLatin1String(name);
}

// A /proc root the test fills from fixture directories, one sample after another.
class ProcRoot {
public:
    // Opening a file for writing does not create its directory, so "net" must exist before a
    // sample with net/dev is copied.
    ProcRoot() { QDir(m_dir.path()).mkdir(QStringLiteral("net")); }

    QString path() const { return m_dir.path(); }

    // Gives every file of the root the text of the fixture's file of the same name. Like a
    // file of /proc, each stays the same file while its text changes.
    void takeSample(const char* fixtureName)
    {
        const QString from = fixture(fixtureName);
        QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile source(files.next());
            // The path relative to the fixture is kept, so net/dev lands in the root's own "net"
            // directory.
            QFile target(m_dir.filePath(QDir(from).relativeFilePath(source.fileName())));
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << source.fileName().toStdString();
            // Truncating rewrites the existing file in place, so a reader that kept it open would
            // see the new text, as it would with /proc.
            ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate)) << target.fileName().toStdString();
            ASSERT_EQ(target.write(source.readAll()), source.size());
        }
    }

private:
    QTemporaryDir m_dir;
};

// Records a failure when the name has no value, then returns -1 so that the test can go on to its
// other checks.
qint32 valueOf(ProcStatisticsSource& source, const char* name)
{
    const std::optional<qint32> value = source.value(QString::fromLatin1(name));
    EXPECT_TRUE(value.has_value()) << name;
    return value.value_or(-1);
}

struct ValueCase {
    const char* name;
    qint32 expected;
};

// Lies in the namespace of ValueCase so that GoogleTest finds it by argument-dependent lookup and
// prints the name instead of raw bytes.
void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProcValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ProcValue, IsReadFromItsFile)
{
    ProcStatisticsSource source(fixture("laptop"));
    // Starts the round of reading that the value below belongs to.
    source.beginRefresh();
    EXPECT_EQ(valueOf(source, GetParam().name), GetParam().expected);
}

// One test per statistic, all against the "laptop" fixture. Byte counters keep their low 32 bits:
// 5000000000 - 4294967296 = 705032704, and 4294967000 turns into -296 as a signed number.
INSTANTIATE_TEST_SUITE_P(
    Laptop, ProcValue,
    ::testing::Values(
        // The first read compares with the time since boot: 1600 busy of 10000 jiffies.
        ValueCase{"KERNEL\\CPUUsage", 16},
        ValueCase{"KERNEL\\ContextSwitches", 987654},
        ValueCase{"KERNEL\\Interrupts", 123456},  // the total, not the first source's count
        ValueCase{"KERNEL\\ProcessesCreated", 4321},
        ValueCase{"KERNEL\\ProcessesRunning", 3},
        ValueCase{"KERNEL\\ProcessesBlocked", 1},
        ValueCase{"KERNEL\\Threads", 412},
        ValueCase{"KERNEL\\LoadAverage", 125},
        ValueCase{"MEMORY\\Available", 9000000},
        ValueCase{"MEMORY\\Free", 2000000},
        ValueCase{"MEMORY\\Cached", 5000000},
        ValueCase{"MEMORY\\SwapUsed", 500000},
        ValueCase{"MEMORY\\Dirty", 1234},
        ValueCase{"VMM\\PageFaults", 5555555},
        ValueCase{"VMM\\MajorPageFaults", 66},
        ValueCase{"VMM\\PagesSwappedIn", 3},
        ValueCase{"VMM\\PagesSwappedOut", 4},
        ValueCase{"VMM\\KBytesPagedIn", 111},
        ValueCase{"VMM\\KBytesPagedOut", 222},
        // sda, nvme0n1 and sr0; their partitions, the loop and the mapped device would count twice.
        ValueCase{"DISK\\KBytesRead", 40020},
        ValueCase{"DISK\\KBytesWritten", 60000},
        ValueCase{"DISK\\Reads", 4005},
        ValueCase{"DISK\\Writes", 6000},
        // 5000000000 bytes, handed out as its low 32 bits.
        ValueCase{"NET\\eth0\\BytesReceived", 705032704},
        ValueCase{"NET\\eth0\\BytesSent", qint32(quint32(4294967000u))},
        ValueCase{"NET\\wlan0\\BytesReceived", 777},
        ValueCase{"NET\\wlan0\\BytesSent", 888}),
    [](const ::testing::TestParamInfo<ValueCase>& info) {
        // GoogleTest allows only letters, digits and underscores in such names, so
        // NET\\eth0\\BytesSent becomes NET_eth0_BytesSent.
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QLatin1Char('\\'), QLatin1Char('_'));
        return name.toStdString();
    });

TEST(ProcStatistics, ListsEveryStatisticWithADescriptionAndNoLoopback)
{
    ProcStatisticsSource source(fixture("laptop"));
    const QList<StatisticInfo> list = source.statistics();
    QStringList names;
    for (const StatisticInfo& statistic : list) {
        names << statistic.name;
        EXPECT_FALSE(statistic.description.isEmpty()) << statistic.name.toStdString();
        // The list and the single look-up agree.
        const auto info = source.info(statistic.name);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->description, statistic.description);
        EXPECT_EQ(info->differentiate, statistic.differentiate);
    }
    // 23 fixed statistics plus two for each of eth0 and wlan0.
    EXPECT_EQ(list.size(), 27);
    EXPECT_TRUE(names.contains(QStringLiteral("KERNEL\\CPUUsage")));
    EXPECT_TRUE(names.contains(QStringLiteral("NET\\wlan0\\BytesSent")));
    EXPECT_FALSE(names.contains(QStringLiteral("NET\\lo\\BytesReceived")));
    // Returns how many entries were removed, so 0 means that no name is listed twice. It changes
    // the list and therefore comes last.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

TEST(ProcStatistics, CountersDifferentiateAndLevelsDoNot)
{
    // A counter is useful as its change between two readings, while a level is shown as it stands;
    // the flag tells the two apart.
    ProcStatisticsSource source(fixture("laptop"));
    for (const char* counter : {"KERNEL\\ContextSwitches", "VMM\\PageFaults", "DISK\\KBytesRead", "NET\\eth0\\BytesReceived"})
        EXPECT_TRUE(source.info(QLatin1String(counter))->differentiate) << counter;
    for (const char* level : {"KERNEL\\CPUUsage", "KERNEL\\ProcessesRunning", "MEMORY\\Free", "KERNEL\\LoadAverage"})
        EXPECT_FALSE(source.info(QLatin1String(level))->differentiate) << level;
}

TEST(ProcStatistics, NamesThisMachineDoesNotPublishHaveNoValue)
{
    ProcStatisticsSource source(fixture("laptop"));
    source.beginRefresh();
    // Names must match exactly: the list holds the loopback, an absent interface, an unknown
    // field, wrong case, a trailing backslash, an empty name and an empty interface name.
    for (const char* name : {"NET\\lo\\BytesReceived", "NET\\eth9\\BytesSent", "NET\\eth0\\Packets", "kernel\\cpuusage",
                             "KERNEL\\CPUUsage\\", "", "NET\\\\BytesSent"}) {
        EXPECT_FALSE(source.value(QLatin1String(name)).has_value()) << name;
        EXPECT_FALSE(source.info(QLatin1String(name)).has_value()) << name;
    }
}

TEST(ProcStatistics, MissingFilesGiveZeroForTheirStatistics)
{
    // The fixed statistics exist even without their files and read as 0. Interface names come from
    // the file itself, so without it eth0 has no value at all.
    ProcStatisticsSource source(fixture("empty"));
    source.beginRefresh();
    for (const char* name : {"KERNEL\\CPUUsage", "KERNEL\\Threads", "MEMORY\\Free", "VMM\\PageFaults", "DISK\\Reads"})
        EXPECT_EQ(valueOf(source, name), 0) << name;
    EXPECT_FALSE(source.value(QStringLiteral("NET\\eth0\\BytesReceived")).has_value());
    // Without /proc/net/dev the list still holds the fixed statistics.
    EXPECT_EQ(source.statistics().size(), 23);
}

TEST(ProcStatistics, CpuUsageIsTheBusyShareSinceTheLastRead)
{
    ProcRoot root;
    root.takeSample("laptop");
    ProcStatisticsSource source(root.path());
    // With no earlier sample the first reading covers the time since boot, and it becomes the base
    // for the next one.
    source.beginRefresh();
    EXPECT_EQ(valueOf(source, "KERNEL\\CPUUsage"), 16);

    // 600 user + 200 system + 100 softirq busy, 400 idle + 100 iowait: 900 of 1400.
    root.takeSample("laptop-later");
    source.beginRefresh();
    // 900 / 1400 is 64.3 %, given as 64.
    EXPECT_EQ(valueOf(source, "KERNEL\\CPUUsage"), 64);
    // Asked again in the same refresh: the same reading, not a new comparison.
    EXPECT_EQ(valueOf(source, "KERNEL\\CPUUsage"), 64);

    // No jiffies passed: the last percentage stays.
    source.beginRefresh();
    EXPECT_EQ(valueOf(source, "KERNEL\\CPUUsage"), 64);
}

TEST(ProcStatistics, IowaitThatFallsWhenAProcessorGoesOfflineGainsNothing)
{
    ProcRoot root;
    root.takeSample("laptop");
    ProcStatisticsSource source(root.path());
    source.beginRefresh();
    // The result is not needed, but reading it stores the sample that the next one is compared
    // with. Without it the second reading would again cover the time since boot.
    valueOf(source, "KERNEL\\CPUUsage");

    // user +300, system +100, idle +300, iowait 400 -> 300: 400 busy of 700, not of 600.
    root.takeSample("cpu-offline");
    source.beginRefresh();
    // A count that falls adds 0 instead of a negative amount: 400 / 700 gives 57, whereas
    // subtracting the lost 100 would give 400 / 600, or 67.
    EXPECT_EQ(valueOf(source, "KERNEL\\CPUUsage"), 57);
}

TEST(ProcStatistics, BusyPercentOfTwoSamples)
{
    using Times = ProcStatisticsSource::CpuTimes;
    // The fourth count is idle time, the fifth iowait and the eighth steal; the cases below change
    // one or two of them at a time.
    const Times start{100, 0, 100, 700, 100, 0, 0, 0};
    // -1 means that no time passed and no share can be formed, which differs from 0, an idle
    // processor.
    EXPECT_EQ(ProcStatisticsSource::BusyPercent(start, start), -1);
    EXPECT_EQ(ProcStatisticsSource::BusyPercent(start, {200, 0, 100, 700, 100, 0, 0, 0}), 100);
    EXPECT_EQ(ProcStatisticsSource::BusyPercent(start, {100, 0, 100, 800, 100, 0, 0, 0}), 0);
    EXPECT_EQ(ProcStatisticsSource::BusyPercent(start, {100, 0, 100, 700, 200, 0, 0, 0}), 0);  // iowait is not busy
    // One busy jiffy of three is 33.3 % and gives 33; in the next case two of three are 66.7 % and
    // give 67, so the result is rounded to the nearest whole.
    EXPECT_EQ(ProcStatisticsSource::BusyPercent(start, {101, 0, 100, 702, 100, 0, 0, 0}), 33);
    EXPECT_EQ(ProcStatisticsSource::BusyPercent(start, {102, 0, 100, 701, 100, 0, 0, 0}), 67);
    EXPECT_EQ(ProcStatisticsSource::BusyPercent(start, {100, 0, 100, 700, 100, 0, 0, 50}), 100);  // steal is busy
    // Every count fell (a wrong sample): nothing gained, no time passed.
    EXPECT_EQ(ProcStatisticsSource::BusyPercent(start, {0, 0, 0, 0, 0, 0, 0, 0}), -1);
}

TEST(ProcStatistics, ACounterPastTwoTo32StillRisesByItsTrueAmount)
{
    ProcRoot root;
    root.takeSample("laptop");
    ProcStatisticsSource source(root.path());
    source.beginRefresh();
    const qint32 before = valueOf(source, "NET\\eth0\\BytesSent");  // 4294967000 = 2^32 - 296
    root.takeSample("laptop-later");
    source.beginRefresh();
    const qint32 after = valueOf(source, "NET\\eth0\\BytesSent");   // 4294968000 = 2^32 + 704
    EXPECT_EQ(before, -296);
    EXPECT_EQ(after, 704);
    // Unsigned subtraction wraps at 2^32, so 704 - (2^32 - 296) comes out as 1000, the true rise,
    // although the counter passed the limit in between.
    EXPECT_EQ(qint32(quint32(after) - quint32(before)), 1000);
}

TEST(ProcStatistics, EachFileIsReadOncePerRefreshAndOnlyWhenAsked)
{
    ProcStatisticsSource source(fixture("laptop"));
    const QList<StatisticInfo> all = source.statistics();
    // Listing the statistics needs the interface names, so net/dev is read even before the first
    // refresh.
    ASSERT_EQ(source.readCount(File::NetDev), 1);

    source.beginRefresh();
    EXPECT_EQ(valueOf(source, "MEMORY\\Free"), 2000000);
    // Only meminfo has been read since the refresh; the single read of net/dev is the one made for
    // the list above.
    for (int file = 0; file < ProcStatisticsSource::FileCount; ++file)
        EXPECT_EQ(source.readCount(File(file)), file == int(File::Meminfo) || file == int(File::NetDev) ? 1 : 0) << file;

    // Asking for everything twice within one refresh must not cause a second read of the same
    // file.
    for (int pass = 0; pass < 2; ++pass) {
        for (const StatisticInfo& statistic : all) {
            source.info(statistic.name);
            source.value(statistic.name);
        }
    }
    // net/dev stands at 2, once for the list and once in this refresh. The others stand at 1, for
    // meminfo the read made for MEMORY\\Free.
    for (int file = 0; file < ProcStatisticsSource::FileCount; ++file)
        EXPECT_EQ(source.readCount(File(file)), file == int(File::NetDev) ? 2 : 1) << file;

    source.beginRefresh();
    valueOf(source, "KERNEL\\CPUUsage");
    // Only the file asked for is read again: beginRefresh makes old texts stale but reads nothing
    // itself, so meminfo stays at 1.
    EXPECT_EQ(source.readCount(File::Stat), 2);
    EXPECT_EQ(source.readCount(File::Meminfo), 1);
}

TEST(ProcStatistics, ReadsTheRunningKernel)
{
    if (!QFile::exists(QStringLiteral("/proc/stat")))
        GTEST_SKIP() << "no /proc on this machine";
    // Without an argument the source reads the machine's own /proc, whose numbers are unknown
    // here, so only their ranges are checked.
    ProcStatisticsSource source;
    source.beginRefresh();
    const qint32 busy = valueOf(source, "KERNEL\\CPUUsage");
    EXPECT_GE(busy, 0);
    EXPECT_LE(busy, 100);
    EXPECT_GT(valueOf(source, "KERNEL\\Threads"), 0);
    EXPECT_GT(valueOf(source, "MEMORY\\Available"), 0);
    EXPECT_GT(valueOf(source, "KERNEL\\ContextSwitches"), 0);

    // The kernel makes these texts whole at each read: one read call each takes them.
    const struct {
        File file;
        const char* statistic;
    } wholeTexts[] = {{File::Stat, "KERNEL\\CPUUsage"}, {File::Loadavg, "KERNEL\\Threads"}, {File::Meminfo, "MEMORY\\Free"}};
    for (const auto& text : wholeTexts) {
        // The count also includes the reads made earlier in this test, so the difference across
        // one refresh is what must be 1.
        const int before = source.systemReadCount(text.file);
        source.beginRefresh();
        valueOf(source, text.statistic);
        EXPECT_EQ(source.systemReadCount(text.file) - before, 1) << text.statistic;
    }
}

} // namespace
