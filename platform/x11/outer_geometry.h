#pragma once

#include "platform/x11/window_placement.h"
#include "platform/x11/x11_window.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>

class QWidget;

// The main window's outer rectangle, frame included: "Left" and "Top" name its top-left
// corner and the layout tables its size. Qt places the inner area, and a window manager
// may tell the frame it draws (_NET_FRAME_EXTENTS) only after the window is mapped, or
// change it when the native window is recreated. So the outer rectangle is what is kept,
// and the inner one is derived from it and the frame extents in use, again whenever those
// change. A move of the window (by the user, or by the window manager on its own) moves
// the outer rectangle, but only while the window is shown, not maximised, and has the
// frame it was placed with: while a window manager is still framing it, letting go of it
// or maximising it, the moves it reports say nothing about the outer corner. Without a window manager the frame is empty
// and both rectangles are one.
//
// Where a compositor places the window (a Wayland session), it does so whenever the
// window is mapped or asks for a size or a place, and those moves are not saved. The
// user's own move is the drag the window starts from inside itself (userMoveStarted):
// the moves reported from then until the program next places the window are saved.
// Moves by the compositor's own title bar or keys come to the program just as its
// placement does, and are not saved.
class OuterGeometry : public QObject {
public:
    explicit OuterGeometry(QWidget* window, WindowPlacer placer = CurrentWindowPlacer());

    // Where the outer top-left corner is now.
    QPoint position() const { return m_outer; }
    // "Left"/"Top" as the next save writes them (see OuterPosition).
    QPoint savedPosition() const { return m_request.saved(m_outer); }
    // Called whenever savedPosition() changes: after a move asked for, a resize that placed
    // the window again, or a move of the window by the user or the window manager.
    void setSavedPositionChanged(std::function<void()> changed) { m_savedPositionChanged = std::move(changed); }
    // Puts the outer top-left corner at `topLeft`, brought onto a screen if it would be
    // on none.
    void moveTo(QPoint topLeft);
    // The user began to drag the window from inside it.
    void userMoveStarted() { m_userMoving = true; }

    QSize size() const { return m_size; }
    // The outer size, kept where the window is. Zero sizes leave a one-pixel window.
    void setSize(QSize outer);

    // Takes the frame extents of the current native window and places the inner
    // rectangle for them: after the frame changed or the native window was recreated.
    void refresh();
    // Runs a change that recreates the native window (new window flags) and puts the
    // outer rectangle back where it was.
    void keepThrough(const std::function<void()>& recreate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void noteSavedPosition();

    QWidget* m_window;
    WindowPlacer m_placer;
    bool m_userMoving = false;
    QSize m_size;
    QPoint m_outer;
    QMargins m_frame;
    OuterPosition m_request;
    QPoint m_lastSaved;
    std::function<void()> m_savedPositionChanged;
    FrameExtentsWatcher m_watcher;
};
