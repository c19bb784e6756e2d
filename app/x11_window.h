#pragma once

#include <QMargins>

class QWidget;

// Window manager hints for the program's own top-level window on X11. On any other
// platform (Wayland, offscreen) these do nothing and report nothing.

// Keeps `window` out of the taskbar and the pager: adds _NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER to its _NET_WM_STATE. The hints are applied now (creating the
// native window if need be) and again whenever the window is shown or its native window
// is recreated, since a window manager drops the state of a withdrawn window and a new
// native window starts without it. Calling it again for the same window is harmless.
void SetSkipTaskbar(QWidget* window);

// The frame the window manager draws around `window` (_NET_FRAME_EXTENTS): left, top,
// right and bottom in pixels. Zero margins when no window manager has set it.
QMargins FrameExtents(QWidget* window);
