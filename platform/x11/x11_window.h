#pragma once

#include <QMargins>
#include <QObject>
#include <QtGlobal>
#include <functional>
#include <memory>

class QWidget;

// The native window `window` is shown in now, created if it does not exist yet. On X11
// this is the X window id. QWidget::winId() alone is not enough: a change of the window
// flags may replace the native window behind the same QWindow and leave winId() naming
// the destroyed one.
quintptr CurrentNativeWindow(QWidget* window);

// The same, but 0 while `window` has no native window: nothing is created.
quintptr ExistingNativeWindow(const QWidget* window);

// Window manager hints for the program's own top-level window on X11. On any other
// platform (Wayland, offscreen) the functions below do nothing and report nothing.

// Keeps `window` out of the taskbar and the pager: adds _NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER to its _NET_WM_STATE. The hints are applied now (creating the
// native window if need be) and again whenever the window is shown or its native window
// is recreated, since a window manager drops the state of a withdrawn window and a new
// native window starts without it. Calling it again for the same window is harmless.
void SetSkipTaskbar(QWidget* window);

// The frame the window manager draws around `window` (_NET_FRAME_EXTENTS): left, top,
// right and bottom in Qt's (scaled) pixels. Zero margins when no window manager has set it.
QMargins FrameExtents(QWidget* window);

// Calls `changed` whenever the window manager sets or changes _NET_FRAME_EXTENTS on the
// window's current native window: when it first frames the window (some window managers
// only after the window is mapped), and when a new native window or a new frame is given.
// The call comes from the event loop, after Qt has seen the change itself.
class FrameExtentsWatcher : public QObject {
public:
    FrameExtentsWatcher(QWidget* window, std::function<void()> changed);
    ~FrameExtentsWatcher() override;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};
