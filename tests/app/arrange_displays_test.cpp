#include "app/arrange_displays.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct LayoutRow {
    bool clock;
    bool battery;
    bool cpu;
    int heightWithTitle;
    int heightWithoutTitle;
    int cpuBarTop;
};

// The window's height table: every combination of the three display options.
constexpr LayoutRow Rows[] = {
    {true, true, false, 65, 40, 20},
    {true, true, true, 65, 40, 20},
    {true, false, false, 45, 20, 20},
    {true, false, true, 47, 22, 20},
    {false, true, false, 45, 20, 20},
    {false, true, true, 47, 22, 20},
    {false, false, false, 25, 0, 20},
    {false, false, true, 27, 2, 0},
};

class ArrangeDisplaysTable : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(ArrangeDisplaysTable, HeightsAndTops)
{
    const LayoutRow row = GetParam();
    for (const bool noTitle : {false, true}) {
        SCOPED_TRACE(noTitle ? "no title" : "title");
        const DisplayLayout layout = ArrangeDisplays({row.clock, row.battery, row.cpu, noTitle});
        EXPECT_EQ(layout.outerHeight, noTitle ? row.heightWithoutTitle : row.heightWithTitle);
        EXPECT_EQ(layout.cpuBarTop, row.cpuBarTop);
        EXPECT_EQ(layout.clockHeight, row.clock ? 20 : 0);
        EXPECT_EQ(layout.labelTop, row.clock ? 22 : 0);
        EXPECT_EQ(layout.labelHeight, row.battery ? 20 : 0);
    }
}

std::string rowName(const ::testing::TestParamInfo<LayoutRow>& info)
{
    const LayoutRow& row = info.param;
    return std::string(row.clock ? "Clock" : "NoClock") + (row.battery ? "Battery" : "NoBattery")
        + (row.cpu ? "Cpu" : "NoCpu");
}

INSTANTIATE_TEST_SUITE_P(AllOptions, ArrangeDisplaysTable, ::testing::ValuesIn(Rows), rowName);

} // namespace
