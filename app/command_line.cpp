#include "app/command_line.h"

#include "platform/power_actions.h"

std::optional<int> RunPowerSwitch(const QStringList& arguments, PowerActions& actions)
{
    if (arguments.isEmpty())
        return std::nullopt;
    const QString& first = arguments.first();
    if (first == QLatin1String("/N") || first == QLatin1String("/n")) {
        actions.suspend(false);
        return PowerSwitchExitCode;
    }
    if (first == QLatin1String("/U") || first == QLatin1String("/u")) {
        actions.powerOff(false);
        return PowerSwitchExitCode;
    }
    return std::nullopt;
}
