/*
 * Looks for a power switch in the first argument only and by whole-string comparison, so "/N"
 * matches while "/Now" or a "/N" in second place does not, then passes the request on and returns
 * a fixed exit code.
 */
#include "app/command_line.h"

#include "platform/power_actions.h"

std::optional<PowerSwitch> ParsePowerSwitch(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    const QString& first = arguments.first();
    if (first == QLatin1String("/N") || first == QLatin1String("/n"))
        return PowerSwitch::Suspend;
    if (first == QLatin1String("/U") || first == QLatin1String("/u"))
        return PowerSwitch::PowerOff;
    return std::nullopt;
}

int RunPowerSwitch(PowerSwitch powerSwitch, PowerActions& actions)
{
    if (powerSwitch == PowerSwitch::Suspend)
        actions.suspend(false);
    else
        actions.powerOff(false);
    return PowerSwitchExitCode;
}
