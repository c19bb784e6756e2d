#pragma once

#include "widgets/led_surface.h"

#include <xcb/xcb.h>

#include <vector>

// An X window of the surface's own, a child of the top-level window's X window over the
// widget, on the application's X connection. Changed cells go out at once as one
// PutImage of their rectangle, without a pass through the event loop or the backing
// store, and the window's exposes are answered from the frame. The window selects no
// input, so every mouse action goes on to the window beneath, as over any LED read-out.
// When Qt replaces the top-level's X window (a change of window flags does), the old
// child went with it and a new one is made at the next drawing.
//
// Every request goes out unchecked: libxcb keeps no record of it, however long the
// program runs without a reply from the server. Its errors come as events; those that
// name a window of a surface (gone with its parent, or destroyed by another client) are
// the surface's, which makes its window anew at the next drawing; any other error is left
// to Qt, which reports it.
class X11LedSurface final : public LedSurface {
public:
    // Null when the application does not run on X11 or the server's pixel format is not
    // 32-bit true colour in the byte order of this machine.
    static std::unique_ptr<LedSurface> create(QWidget& widget);
    ~X11LedSurface() override;

    X11LedSurface(const X11LedSurface&) = delete;
    X11LedSurface& operator=(const X11LedSurface&) = delete;

    void show(const QImage& frame, std::span<const QRect> changed) override;
    void painted(const QImage& frame, const QRegion& region) override;
    void placementChanged() override;

    // An Expose event of the window `window`, if it is one of ours.
    static void expose(xcb_window_t window, const QRect& rect);
    // A BadWindow or BadDrawable error naming `window`: true when it is, or was, the
    // window of a surface, which then makes a new one at its next drawing.
    static bool windowGone(xcb_window_t window);

private:
    X11LedSurface(QWidget& widget, xcb_connection_t* connection, const xcb_screen_t& screen, int maxRequestBytes);
    // The X window of the top-level now, or 0 while it has none.
    xcb_window_t currentParent() const;
    // Makes the window anew when the top-level's window is not the one it was made in.
    bool ensureWindow();
    void place();
    void put(std::span<const QRect> deviceRects);

    QWidget& m_widget;
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_visualid_t m_visual;
    xcb_colormap_t m_colormap;
    int m_maxRequestBytes;
    xcb_gcontext_t m_gc = 0;
    xcb_window_t m_parent = 0;
    xcb_window_t m_window = 0;
    xcb_window_t m_formerWindow = 0;  // gone; errors of requests still on their way name it
    bool m_mapped = false;
    const QImage* m_frame = nullptr;
    std::vector<quint32> m_rows;  // a rectangle narrower than the frame, row after row
};
