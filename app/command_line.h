#pragma once

#include <QStringList>
#include <optional>

class PowerActions;

// The exit code of a program run that only performs a power action.
inline constexpr int PowerSwitchExitCode = 1;

enum class PowerSwitch { Suspend, PowerOff };

// The power switch of a command line, if any: a first argument of exactly "/N" or "/n"
// suspends, "/U" or "/u" powers off; nothing else counts. `arguments` are the program's
// arguments without the program name.
std::optional<PowerSwitch> ParsePowerSwitch(const QStringList& arguments);

// Requests the action and returns the exit code. The program then ends without a window,
// tray icon or settings, whatever the system answered.
int RunPowerSwitch(PowerSwitch powerSwitch, PowerActions& actions);
