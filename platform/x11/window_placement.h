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

// Who moved the window to a place it is seen at.
enum class Mover {
    // The program itself: a report of one of its own placements, or of where the window was
    // before one.
    Program,
    // The user, by a drag started from inside the window.
    User,
    // The window manager or compositor: its placement policy, and the moves the user makes
    // through its title bar or keys, which reach the program just as its placement does.
    WindowManager,
};

// Tells who moved the window from the places it is reported at. A window manager answers
// placements one after another, and reports of where the window was may still be on their
// way when the next placement is asked for: while a placement is awaited, the window is
// not seen where it was last put, and a report of another place is such an echo. Once the
// window has arrived, or the placement is let go (a drag begins, or the window manager has
// had time enough), every other place is a move. A drag the user starts from inside the
// window is the user's until the program next places the window.
class WindowMoves {
public:
    // The program put the window at `topLeft`, which ends a drag of the user's; where
    // `answered`, the window manager reports the window there once it is.
    void placed(QPoint topLeft, bool answered);
    // The user began to drag the window from inside it.
    void userMoveStarted();
    // The last placement will not be answered, or no longer counts.
    void letGo() { m_awaited = false; }
    bool awaiting() const { return m_awaited; }
    // The window is seen at `topLeft`: who moved it there.
    Mover moved(QPoint topLeft);

private:
    QPoint m_target;
    bool m_awaited = false;
    bool m_userMoving = false;
};
