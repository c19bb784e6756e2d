// The clock tick's own work: reading the local time of day and formatting it in the locale's
// long time format, the way the tick does it beside the way each reading asks the zone and
// each formatting parses the locale's format.
#include "base/clock.h"
#include "timekeeping/format_date_time.h"
#include "timekeeping/time_to_str.h"

#include <QDateTime>
#include <QLocale>

#include <benchmark/benchmark.h>

namespace {

const QLocale UsEnglish(QLocale::English, QLocale::UnitedStates);

void BM_TimeOfDayFromLocalDateTime(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QDateTime::currentDateTime().time());
}
BENCHMARK(BM_TimeOfDayFromLocalDateTime);

void BM_TimeOfDayWithOffsetOfTheMinute(benchmark::State& state)
{
    const SystemClock clock;
    LocalTimeOfDay local;
    for (auto _ : state)
        benchmark::DoNotOptimize(local.at(clock.msecsSinceEpoch()));
}
BENCHMARK(BM_TimeOfDayWithOffsetOfTheMinute);

void BM_TimeToStr(benchmark::State& state)
{
    int second = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TimeToStr(QTime(9, 5, second), UsEnglish));
        second = (second + 1) % 60;
    }
}
BENCHMARK(BM_TimeToStr);

void BM_LongTimeText(benchmark::State& state)
{
    LongTimeText text;
    QString out;
    int second = 0;
    for (auto _ : state) {
        text.format(QTime(9, 5, second), UsEnglish, out);
        benchmark::DoNotOptimize(out.constData());
        second = (second + 1) % 60;
    }
}
BENCHMARK(BM_LongTimeText);

} // namespace
