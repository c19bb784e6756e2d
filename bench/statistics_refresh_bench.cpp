// One statistics refresh: what Timer3 costs every second with the CPU bar and the read-out on.
#include "config/settings_model.h"
#include "perf/performance_monitor.h"
#include "platform/proc_statistics_source.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using File = ProcStatisticsSource::File;

const char* const FileLabels[ProcStatisticsSource::FileCount] = {"stat", "loadavg", "meminfo", "vmstat", "diskstats", "net/dev"};

QString fixtureRoot()
{
    // The build compiles this file by its absolute path, so the fixtures are found beside it.
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../tests/data/proc/laptop");
}

// Reads of each file per refresh, as counters beside the time.
void countReads(benchmark::State& state, const ProcStatisticsSource& source, const int (&before)[ProcStatisticsSource::FileCount])
{
    for (int file = 0; file < ProcStatisticsSource::FileCount; ++file)
        state.counters[std::string("reads ") + FileLabels[file]] =
            double(source.readCount(File(file)) - before[file]) / double(state.iterations());
}

// Every statistic read once: every source read and parsed.
void refreshEverything(benchmark::State& state, const QString& root)
{
    ProcStatisticsSource source(root);
    const QList<StatisticInfo> all = source.statistics();
    int before[ProcStatisticsSource::FileCount];
    for (int file = 0; file < ProcStatisticsSource::FileCount; ++file)
        before[file] = source.readCount(File(file));
    for (auto _ : state) {
        source.beginRefresh();
        for (const StatisticInfo& statistic : all)
            benchmark::DoNotOptimize(source.value(statistic.name));
    }
    countReads(state, source, before);
}

void BM_RefreshEveryStatisticOfThisMachine(benchmark::State& state)
{
    refreshEverything(state, QStringLiteral("/proc"));
}
BENCHMARK(BM_RefreshEveryStatisticOfThisMachine);

void BM_RefreshEveryStatisticOfTheLaptopFixture(benchmark::State& state)
{
    refreshEverything(state, fixtureRoot());
}
BENCHMARK(BM_RefreshEveryStatisticOfTheLaptopFixture);

// The floor under a refresh of everything: the kernel writing the six files, with no parsing.
void BM_ReadTheSixFilesWithoutParsing(benchmark::State& state)
{
    static char buffer[1 << 16];
    for (auto _ : state) {
        for (const char* name : FileLabels) {
            const int fd = ::open((std::string("/proc/") + name).c_str(), O_RDONLY | O_CLOEXEC);
            while (::read(fd, buffer, sizeof buffer) > 0)
                benchmark::DoNotOptimize(buffer);
            ::close(fd);
        }
    }
}
BENCHMARK(BM_ReadTheSixFilesWithoutParsing);

class NullView final : public PerformanceView {
public:
    void setCpuBarVisible(bool) override {}
    void setCpuBarCompleted(int percent) override { benchmark::DoNotOptimize(percent); }
    void setReadoutText(const QString& text) override { benchmark::DoNotOptimize(text); }
    void setReadoutShown(bool) override {}
    void setPerformanceKeyCaption(const QString&) override {}
    void showKeyChooser() override {}
};

// Timer3Timer as the window runs it: the bar and the read-out, on the key given.
void timer3(benchmark::State& state, const char* key)
{
    ProcStatisticsSource source;
    SettingsModel settings;
    settings.set({SettingId::CpuMeter}, true);
    settings.set({SettingId::PerformanceDisplay}, 1);
    settings.set({SettingId::PerformanceKey}, QLatin1String(key));
    settings.set({SettingId::PerformanceRefreshInterval}, 1);
    NullView view;
    PerformanceMonitor monitor(source, settings, view);
    int before[ProcStatisticsSource::FileCount] = {};
    for (auto _ : state)
        monitor.Timer3Timer();
    countReads(state, source, before);
}

void BM_Timer3TimerOnCpuUsage(benchmark::State& state)
{
    timer3(state, "KERNEL\\CPUUsage");
}
BENCHMARK(BM_Timer3TimerOnCpuUsage);

void BM_Timer3TimerOnDiskReads(benchmark::State& state)
{
    timer3(state, "DISK\\KBytesRead");
}
BENCHMARK(BM_Timer3TimerOnDiskReads);

} // namespace
