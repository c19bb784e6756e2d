#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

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

// Keeps `window` out of the taskbar and the pager, and above other windows while it has
// Qt::WindowStaysOnTopHint: adds _NET_WM_STATE_SKIP_TASKBAR, _NET_WM_STATE_SKIP_PAGER (and
// _NET_WM_STATE_ABOVE) to its _NET_WM_STATE. The states are applied now (creating the
// native window if need be) and again whenever the window is shown or its native window is
// recreated, since a window manager drops the state of a withdrawn window and a new native
// window starts without it. Calling it again for the same window is harmless.
void KeepWindowStates(QWidget* window);

// The frame the window manager draws around `window` (_NET_FRAME_EXTENTS): left, top,
// right and bottom in pixels of the screen. Zero margins when no window manager has set it.
QMargins FrameExtents(QWidget* window);

// Where the top-left corner of `window` itself (inside its frame) is on the screen now, in
// pixels of the screen, as the X server has it; nothing before the native window exists.
std::optional<QPoint> NativeTopLeft(const QWidget* window);

// Asks for the top-left corner of `window` itself at `topLeft`, in pixels of the screen:
// Qt can place a window only in its own pixels, which at a scale of 2 miss every odd pixel
// of the screen. False, and nothing done, before the native window exists.
bool MoveNativeWindow(QWidget* window, QPoint topLeft);

class WindowPropertyFilter;

// Calls `changed` whenever the window manager sets or changes _NET_FRAME_EXTENTS on the
// window's current native window: when it first frames the window (some window managers
// only after the window is mapped), and when a new native window or a new frame is given.
// The call comes from the event loop, after Qt has seen the change itself.
class FrameExtentsWatcher : public QObject {
public:
    FrameExtentsWatcher(QWidget* window, std::function<void()> changed);
    ~FrameExtentsWatcher() override;

private:
    std::unique_ptr<WindowPropertyFilter> m_filter;
};

// Calls `iconified` when the window manager iconifies `window` (its minimise button or
// command), on the event loop, and keeps Qt from taking the window for minimised: the
// program hides the window in the tray instead, and a window Qt took for minimised would
// be mapped again by Qt the moment the mark is cleared, before Qt has written its states
// (stay on top) for the window manager to read.
class IconifyWatcher : public QObject {
public:
    IconifyWatcher(QWidget* window, std::function<void()> iconified);
    ~IconifyWatcher() override;

private:
    std::unique_ptr<WindowPropertyFilter> m_filter;
};
