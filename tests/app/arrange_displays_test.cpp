#include "app/arrange_displays.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct LayoutRow {
    bool clock;
    bool battery;
    bool cpu;
    int insideHeight;
    int cpuBarTop;
};

// The window's height table: every combination of the three display options. The inside
// is the height without a title; the title and the frame are the window manager's.
constexpr LayoutRow Rows[] = {
    {true, true, false, 42, 20},
    {true, true, true, 42, 20},
    {true, false, false, 20, 20},
    {true, false, true, 22, 20},
    {false, true, false, 20, 20},
    {false, true, true, 22, 20},
    {false, false, false, 0, 20},
    {false, false, true, 2, 0},
};

class ArrangeDisplaysTable : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(ArrangeDisplaysTable, HeightsAndTops)
{
    const LayoutRow row = GetParam();
    const DisplayLayout layout = ArrangeDisplays({row.clock, row.battery, row.cpu});
    EXPECT_EQ(layout.insideHeight, row.insideHeight);
    EXPECT_EQ(layout.cpuBarTop, row.cpuBarTop);
    EXPECT_EQ(layout.clockHeight, row.clock ? 20 : 0);
    EXPECT_EQ(layout.labelTop, row.clock ? 22 : 0);
    EXPECT_EQ(layout.labelHeight, row.battery ? 20 : 0);
}

std::string rowName(const ::testing::TestParamInfo<LayoutRow>& info)
{
    const LayoutRow& row = info.param;
    return std::string(row.clock ? "Clock" : "NoClock") + (row.battery ? "Battery" : "NoBattery")
        + (row.cpu ? "Cpu" : "NoCpu");
}

INSTANTIATE_TEST_SUITE_P(AllOptions, ArrangeDisplaysTable, ::testing::ValuesIn(Rows), rowName);

} // namespace
