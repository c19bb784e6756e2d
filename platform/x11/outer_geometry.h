#pragma once

#include "platform/x11/window_placement.h"
#include "platform/x11/window_placer.h"
#include "platform/x11/x11_window.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <functional>

class QWidget;
class QWindow;

// The main window's place and size. "Left" and "Top" name the top-left corner of the whole
// window, frame and title included, in pixels of the screen; the layout gives the size of
// the inside, in Qt's (scaled) pixels, which keeps its read-outs whole whatever frame the
// window manager draws around it. The outer size is that inside and the frame.
//
// The window is put inside the frame, so where it goes depends on the frame (_NET_FRAME_EXTENTS),
// which a window manager may tell only after the window is mapped, or change when the native
// window is recreated: the outer corner is what is kept, and the window is placed again from
// it whenever the frame changes. A move of the window moves the outer corner, but only while
// the window is shown, not maximised, and has the frame it was placed with, and not while a
// placement of the program's own is still being answered (see WindowMoves). Without a
// window manager the frame is empty.
//
// Where the program places the window (an X server of its own), a move by the user or by
// the window manager is the new place to save. Where a compositor places it (a Wayland
// session), it does so whenever the window is mapped or asks for a size or a place, the
// place asked for at most a hint: the program follows where the window went without
// answering the moves of the map with a placement, awaits no echo of its own, and saves
// only the user's own move, the drag the window starts from inside itself
// (userMoveStarted). Moves by the compositor's own title bar or keys come to the program
// just as its placement does, and are not saved.
class OuterGeometry : public QObject {
public:
    explicit OuterGeometry(QWidget* window, WindowPlacer placer = CurrentWindowPlacer());

    // Where the outer top-left corner is now, in pixels of the screen.
    QPoint position() const { return m_outer; }
    // "Left"/"Top" as the next save writes them (see OuterPosition).
    QPoint savedPosition() const { return m_request.saved(m_outer); }
    // Called whenever savedPosition() changes: after a move asked for, a resize that placed
    // the window again, or a move of the window by the user or the window manager.
    void setSavedPositionChanged(std::function<void()> changed) { m_savedPositionChanged = std::move(changed); }
    // Puts the outer top-left corner at `topLeft` (pixels of the screen), brought onto a
    // screen if it would be on none.
    void moveTo(QPoint topLeft);
    // The user began to drag the window from inside it: the places that follow are the
    // user's, until the program places the window again.
    void userMoveStarted() { m_moves.userMoveStarted(); }

    // The inside, in Qt's pixels. Zero sizes leave a one-pixel window.
    QSize insideSize() const { return m_inside; }
    // A new inside, the outer corner kept where it is.
    void setInsideSize(QSize inside);
    // The whole window, frame included, in pixels of the screen.
    QSize outerSize() const;

    // Takes the frame extents of the current native window and places the window inside
    // them again: after the frame changed or the native window was recreated.
    void refresh();
    // Runs a change that recreates the native window (new window flags) and puts the
    // window back where it was.
    void keepThrough(const std::function<void()>& recreate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void windowMoved();
    void watchExposure();
    QPoint insideTopLeft() const;  // where the window itself goes, pixels of the screen
    QSize fixedSize() const;
    void noteSavedPosition();

    QWidget* m_window;
    WindowPlacer m_placer;
    QSize m_inside;
    QPoint m_outer;
    QMargins m_frame;
    OuterPosition m_request;
    WindowMoves m_moves;
    // A window manager that does not put the window where it was asked (it keeps it clear
    // of a panel, say) never answers the placement; after this long its moves count.
    QTimer m_echoTimeout;
    QPoint m_lastSaved;
    bool m_placing = false;
    // Shown, and not yet on the screen: a window manager that is still framing the window
    // may give it the place and size it read when the window was mapped, over the ones
    // asked for since. Once the window is on the screen, they are asked for again.
    bool m_awaitingExpose = false;
    // A window manager may also answer a new size with the one that the size hints it read
    // before allowed (fluxbox, framing the window as its size changes). The size is asked for
    // again a few times after each change; more would fight one that never gives it.
    int m_sizeRequestsLeft = 0;
    QPointer<QWindow> m_watchedHandle;
    std::function<void()> m_savedPositionChanged;
    FrameExtentsWatcher m_watcher;
};
