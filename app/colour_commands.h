#pragma once

#include "app/window_commands.h"
#include "widgets/color.h"

#include <functional>
#include <optional>

class SettingsModel;

// The colour dialog: the colour chosen, starting from `initial`, or nothing when the user
// cancels.
using ColourPicker = std::function<std::optional<TColor>(TColor initial)>;

// The colour command of `item`: a choice asks the picker, starting from the colour its
// setting holds, and stores what was chosen; a reset gives its read-out's three settings
// the reset colours. The read-outs follow their settings.
void RunColourCommand(ColorItem item, SettingsModel& settings, const ColourPicker& pick);
