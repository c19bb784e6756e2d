#pragma once

#include "platform/x11/pixel_buffer.h"

#include <QByteArray>
#include <functional>

// A picture for the root window: width x height pixels of 32 bits, 0x00RRGGBB in native
// byte order, rows of width * 4 bytes, top row first.
struct RootPicture {
    PixelBuffer pixels;
    int width = 0;
    int height = 0;
};

// Reads a picture file (its name as bytes) and scales it to fill a screen of the given
// size; an empty picture when the file cannot be read.
using RootPictureLoader = std::function<RootPicture(const QByteArray& path, int screenWidth, int screenHeight)>;

enum class RootWallpaperResult {
    Set,
    NoDisplay,        // the X server cannot be reached
    UnsupportedDepth, // a root window of other than 24 or 32 bits per pixel
    PictureUnreadable,
};

// Sets the background of the default screen's root window of `display` (an X display
// name; empty: $DISPLAY) to the picture that makePicture makes for the screen's size, as
// X11 desktops without a wallpaper service of their own expect: a pixmap that outlives
// this connection (RetainPermanent), named by the root properties _XROOTPMAP_ID and
// ESETROOT_PMAP_ID so that terminals and panels can show it through. A previous pixmap
// set the same way is freed. makePicture is called while the connection is open, and
// not at all when the server cannot be reached or has an unsupported depth. Blocks until
// the picture is on the server.
RootWallpaperResult SetRootWallpaper(const QByteArray& display,
                                     const std::function<RootPicture(int screenWidth, int screenHeight)>& makePicture);
