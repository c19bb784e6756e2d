#pragma once

#include <QString>

// The directory of the running program file, symbolic links resolved, ending in "/".
// NUBO.INI, the WAV files and NuboWall.bmp live there. Empty only when neither /proc
// nor the application object can tell.
QString ProgramDirectory();
