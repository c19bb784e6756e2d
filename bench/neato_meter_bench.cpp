/*
 * Measures how long a TNeatoMeter takes to render into an image, once as a thin plain bar whose
 * value changes and once as a tiled gauge with a fixed value. The meter and the image are set up
 * before the loop, so their creation is not timed.
 */
#include "tests/widgets/coded_picture.h"
#include "widgets/neato_meter.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// The CPU bar of the main window: 72 x 2, plain colours, no text.
void BM_PaintCpuBar(benchmark::State& state)
{
    TNeatoMeter meter;
    meter.resize(72, 2);
    meter.setBackColor(clAqua);
    meter.setForeColor(clRed);
    meter.setPercent(50);
    meter.setShowPercent(false);
    meter.setBevelType(TNeatoMeter::btNone);
    QImage target(meter.size(), QImage::Format_RGB32);
    int percent = 0;
    for (auto _ : state) {
        meter.setPercent(percent);
        // Stepping by 7 modulo 101 visits each value from 0 to 100 once before repeating: 0, 7,
        // ... 98, 4. No two successive renders have the same percent.
        percent = (percent + 7) % 101;
        meter.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintCpuBar);

// The battery gauge: 25 x 40, bottom to top, a tiled 24 x 42 picture.
void BM_PaintBatteryGauge(benchmark::State& state)
{
    TNeatoMeter meter;
    meter.resize(25, 40);
    meter.setBackColor(clAqua);
    meter.setForeColor(clBlack);
    meter.setCompleted(55);
    meter.setShowPercent(false);
    meter.setBevelType(TNeatoMeter::btNone);
    meter.setDirection(TNeatoMeter::mdBottomToTop);
    meter.setBitmap(codedPicture(24, 42));
    meter.setBitmapDrawStyle(TNeatoMeter::dsTile);
    QImage target(meter.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        meter.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintBatteryGauge);

} // namespace
