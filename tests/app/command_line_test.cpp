/*
 * Checks how a power switch is read from the command line and what running it asks of the power
 * actions. A table drives the parser; a fake records the calls of the runner.
 */
#include "app/command_line.h"

#include "fakes/fake_power_actions.h"

#include <gtest/gtest.h>

namespace {

struct SwitchCase {
    QStringList arguments;
    std::optional<PowerSwitch> expected;
};

class PowerSwitchParsing : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(PowerSwitchParsing, OnlyAWholeFirstArgumentCounts)
{
    EXPECT_EQ(ParsePowerSwitch(GetParam().arguments), GetParam().expected);
}

// Letter case and later arguments do not matter, but "/N " and "/Nx" fail because the first
// argument must match whole.
INSTANTIATE_TEST_SUITE_P(CommandLines, PowerSwitchParsing, ::testing::Values(
    SwitchCase{{}, std::nullopt},
    SwitchCase{{"/N"}, PowerSwitch::Suspend},
    SwitchCase{{"/n", "extra"}, PowerSwitch::Suspend},
    SwitchCase{{"/U"}, PowerSwitch::PowerOff},
    SwitchCase{{"/u"}, PowerSwitch::PowerOff},
    SwitchCase{{"/N "}, std::nullopt},
    SwitchCase{{"/Nx"}, std::nullopt},
    SwitchCase{{"-n"}, std::nullopt},
    SwitchCase{{"N"}, std::nullopt},
    SwitchCase{{"x", "/U"}, std::nullopt},
    SwitchCase{{""}, std::nullopt}));

TEST(PowerSwitchRun, RequestsTheActionWithoutInteractionAndEndsWithCodeOne)
{
    FakePowerActions actions;
    EXPECT_EQ(RunPowerSwitch(PowerSwitch::Suspend, actions), 1);
    EXPECT_EQ(RunPowerSwitch(PowerSwitch::PowerOff, actions), 1);
    // False is passed both times, where the menu's commands pass true.
    EXPECT_EQ(actions.calls(), (QStringList{"Suspend(false)", "PowerOff(false)"}));
}

} // namespace
