#pragma once

#include <QStringList>
#include <optional>

class PowerActions;

// The exit code of a program run that only performs a power action.
inline constexpr int PowerSwitchExitCode = 1;

// Handles the power switches: a first argument of exactly "/N" or "/n" suspends,
// "/U" or "/u" powers off. Returns the exit code when a switch was given (the program
// then ends without a window, tray icon or settings), nothing otherwise.
// `arguments` are the program's arguments without the program name.
std::optional<int> RunPowerSwitch(const QStringList& arguments, PowerActions& actions);
