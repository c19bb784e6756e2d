#pragma once

#include <QByteArray>
#include <cstddef>
#include <functional>

// Memory for pixels in a mapping of its own, given back to the system when it is freed.
// A screen-sized picture is made at every change, often on a thread that ends with it;
// from the allocator it would stay in that thread's reserve, megabytes of resident
// memory kept for good.
class PixelBuffer {
public:
    PixelBuffer() = default;
    explicit PixelBuffer(std::size_t bytes);  // zero-filled; empty when it cannot be had
    ~PixelBuffer();
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;

    char* data() { return m_data; }
    const char* constData() const { return m_data; }
    qsizetype size() const { return qsizetype(m_size); }
    bool isEmpty() const { return m_size == 0; }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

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
