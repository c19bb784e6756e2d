// One battery update reads the power source; on laptops without UPower that is the
// sysfs tree, read on every update and every poll.
#include "platform/sysfs_power_source.h"

#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

// The real tree when the machine has one, else nothing to measure.
void BM_SysfsReadMachineTree(benchmark::State& state)
{
    if (QDir(SysfsPowerSource::defaultRoot()).isEmpty()) {
        state.SkipWithError("no power supplies on this machine");
        return;
    }
    SysfsPowerSource source(SysfsPowerSource::defaultRoot(), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(source.read());
}
BENCHMARK(BM_SysfsReadMachineTree);

void BM_SysfsReadTwoBatteries(benchmark::State& state)
{
    // The build compiles this file by its absolute path, so the fixtures are found beside it.
    const QString tree = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../tests/data/battery/two-batteries");
    SysfsPowerSource source(tree, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(source.read());
}
BENCHMARK(BM_SysfsReadTwoBatteries);

} // namespace
