#pragma once

#include "platform/x11/x11_root_wallpaper.h"

// A picture file (any format the program can read: BMP of every kind, JPEG, PNG)
// scaled to cover the screen, keeping its proportions, and cut to it about the centre.
RootPicture LoadRootPicture(const QString& path, int screenWidth, int screenHeight);
