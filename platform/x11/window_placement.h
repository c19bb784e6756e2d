#pragma once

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
class OuterPosition {
public:
    // Asks for the window at `requested`; returns where to put it.
    QPoint request(QPoint requested, QSize outerSize, const QList<QRect>& screens);
    // The window at `actual` takes a new size: placed again from the request while it is
    // where the request put it, so that it stays on the screen whole; else left as it is.
    QPoint resize(QPoint actual, QSize outerSize, const QList<QRect>& screens);
    // What "Left" and "Top" save for the window now at `actual`.
    QPoint saved(QPoint actual) const { return actual == m_placed ? m_requested : actual; }

private:
    QPoint m_requested;
    QPoint m_placed;
};

// Tells the window's own placements from moves by the user or the window manager. A window
// manager answers placements one after another, and reports of where the window was may
// still be on their way when the next placement is asked for: until the window is seen
// where it was last put, a report of another place is such an echo and moves nothing. Once
// the window has arrived, or the placement is let go (the user begins to drag it, or the
// window manager has had time enough), every other place is a move.
class PlacementEcho {
public:
    // The window was asked to go to `topLeft`.
    void placed(QPoint topLeft);
    // The window is seen at `topLeft`: true when someone else moved it there.
    bool movedBySomeoneElse(QPoint topLeft);
    // The last placement will not be answered, or no longer counts.
    void letGo() { m_awaited = false; }
    bool awaiting() const { return m_awaited; }

private:
    QPoint m_target;
    bool m_awaited = false;
};
