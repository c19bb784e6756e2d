#pragma once

#include <QString>

// Makes a picture file the desktop wallpaper. The change is announced to the desktop
// but its outcome is not reported: a desktop that refuses it, or that cannot be served,
// shows nothing.
class WallpaperSetter {
public:
    virtual ~WallpaperSetter() = default;

    // path: a BMP or JPEG file; a relative path is taken from the current directory.
    virtual void setWallpaper(const QString& path) = 0;
};
