#pragma once

#include "platform/x11/x11_root_wallpaper.h"

#include <QByteArray>
#include <functional>
#include <memory>

// A screen that shows the pixels the program sends it (a plain X server's root window)
// rather than a file it is told of. Used off the GUI thread, by one thread at a time;
// each call may wait for the screen.
class PictureScreen {
public:
    virtual ~PictureScreen() = default;

    // Shows what makePicture makes for the screen's size. makePicture is called once,
    // while the screen is held, or not at all when the screen cannot be served (which is
    // told once on standard error); an empty picture leaves the screen as it was.
    virtual void show(const std::function<RootPicture(int width, int height)>& makePicture) = 0;
    // Shows a picture file other than a JPEG (a BMP), read and scaled by the program. Only
    // a regular file is read, and its opening never waits.
    virtual void showFile(const QByteArray& path) = 0;
};

// Makes a picture file the desktop wallpaper. The change is announced to the desktop
// but its outcome is not reported: a desktop that refuses it, or that cannot be served,
// shows nothing.
class WallpaperSetter {
public:
    virtual ~WallpaperSetter() = default;

    // path: the name of a BMP or JPEG file as bytes (it need not be valid UTF-8); a
    // relative path is taken from the current directory. On the GUI thread; it does not
    // wait for the desktop.
    virtual void setWallpaper(const QByteArray& path) = 0;

    // For a desktop that takes pixels rather than a file, the screen that shows them;
    // null for the others. It may outlive the setter.
    virtual std::shared_ptr<PictureScreen> pictureScreen() { return nullptr; }
};
