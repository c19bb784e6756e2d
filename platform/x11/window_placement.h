#pragma once

#include "platform/x11/window_placer.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the window's outer top-left corner ("Left", "Top") puts it on the screens.
//
// X11 keeps window positions in 16 bits, so a value past that range is clamped to it
// rather than left to wrap (32768 would become -32768). A window that then overlaps no
// screen at all (a monitor since removed, a hand-edited 5000) is brought onto the screen
// nearest to it, whole where it fits. A window on some screen, even in part, stays put.
QPoint PlaceOnScreens(QPoint outerTopLeft, QSize outerSize, const QList<QRect>& screens);

// The position the settings hold: "Left" and "Top" as they were asked for, while the
// window is where that request placed it; once the window is anywhere else (the user
// moved it), where it is. So a saved position that had to be brought back onto a screen
// is not overwritten just by starting the program.
//
// Where a compositor places the window, where it is says nothing of the user's wish: the
// saved position stays the request until the user moves the window (movedByUser), and
// where the compositor never tells where the window is, it stays the request for good.
class OuterPosition {
public:
    explicit OuterPosition(WindowPlacer placer = WindowPlacer::Program)
        : m_placer(placer)
    {
    }

    // Asks for the window at `requested`; returns where to put it.
    QPoint request(QPoint requested, QSize outerSize, const QList<QRect>& screens);
    // The window at `actual` takes a new size: placed again from the request while it is
    // where the request put it, so that it stays on the screen whole; else left as it is.
    QPoint resize(QPoint actual, QSize outerSize, const QList<QRect>& screens);
    // The user moved the window to `actual`, a place the window was seen at.
    void movedByUser(QPoint actual);
    // What "Left" and "Top" save for the window now at `actual`.
    QPoint saved(QPoint actual) const
    {
        return actual == m_placed || m_placer != WindowPlacer::Program ? m_requested : actual;
    }

private:
    WindowPlacer m_placer;
    QPoint m_requested;
    QPoint m_placed;
};
