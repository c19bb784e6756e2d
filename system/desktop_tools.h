#pragma once

#include "platform/launcher.h"

#include <vector>

// The desktop tools that stand in for the system's volume control and date and time
// settings, in the order they are tried: the first one on PATH is started.
const std::vector<ProgramCall>& VolumeControlTools();
const std::vector<ProgramCall>& DateTimeSettingsTools();
