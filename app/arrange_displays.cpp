#include "app/arrange_displays.h"

namespace {

constexpr int ReadoutHeight = 20;
constexpr int ReadoutGap = 2;         // the CPU bar's strip under the clock
constexpr int CpuBarHeight = 2;

} // namespace

DisplayLayout ArrangeDisplays(const DisplayOptions& options)
{
    DisplayLayout layout;
    layout.clockHeight = options.clock ? ReadoutHeight : 0;
    layout.labelTop = options.clock ? ReadoutHeight + ReadoutGap : 0;
    layout.labelHeight = options.batteryPerformance ? ReadoutHeight : 0;

    // Down to the bottom of the lowest read-out, which lies below the clock's strip.
    layout.insideHeight = layout.labelHeight > 0 ? layout.labelTop + layout.labelHeight : layout.clockHeight;
    // With both read-outs shown the bar fits in the gap between them; otherwise it
    // needs a strip of its own.
    if (options.cpuMeter && !(options.clock && options.batteryPerformance))
        layout.insideHeight += CpuBarHeight;

    const bool barAlone = !options.clock && !options.batteryPerformance && options.cpuMeter;
    layout.cpuBarTop = barAlone ? 0 : ReadoutHeight;
    return layout;
}
