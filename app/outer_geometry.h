#pragma once

#include "app/window_placement.h"
#include "app/x11_window.h"

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <functional>

class QWidget;

// The main window's outer rectangle, frame included: "Left" and "Top" name its top-left
// corner and the layout tables its size. Qt places the inner area, and a window manager
// may tell the frame it draws (_NET_FRAME_EXTENTS) only after the window is mapped, or
// change it when the native window is recreated. So the inner rectangle is derived from
// the outer one and the frame extents in use, and derived again whenever those change;
// the position is read back the same way, with the extents the window was placed with.
// Without a window manager the frame is empty and both rectangles are one.
class OuterGeometry {
public:
    explicit OuterGeometry(QWidget* window);

    // Where the outer top-left corner is now.
    QPoint position() const;
    // "Left"/"Top" as the next save writes them (see OuterPosition).
    QPoint savedPosition() const { return m_request.saved(position()); }
    // Puts the outer top-left corner at `topLeft`, brought onto a screen if it would be
    // on none.
    void moveTo(QPoint topLeft);

    QSize size() const { return m_size; }
    // The outer size, kept where the window is. Zero sizes leave a one-pixel window.
    void setSize(QSize outer);

    // Takes the frame extents of the current native window and places the inner
    // rectangle for them: after the frame changed or the native window was recreated.
    void refresh();
    // Runs a change that recreates the native window (new window flags) and puts the
    // outer rectangle back where it was.
    void keepThrough(const std::function<void()>& recreate);

    const QMargins& frame() const { return m_frame; }

private:
    void place(QPoint outerTopLeft);

    QWidget* m_window;
    QSize m_size;
    QMargins m_frame;
    OuterPosition m_request;
    FrameExtentsWatcher m_watcher;
};
