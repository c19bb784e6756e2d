#pragma once

#include "platform/x11/x11_root_wallpaper.h"

// A picture file (any format the program can read: BMP of every kind, JPEG, PNG), its
// name as bytes, scaled to cover the screen, keeping its proportions, and cut to it
// about the centre. Only a regular file is read, and its opening never waits; an empty
// picture when it cannot be read.
RootPicture LoadRootPicture(const QByteArray& path, int screenWidth, int screenHeight);
