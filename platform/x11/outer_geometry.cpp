#include "platform/x11/outer_geometry.h"

#include "platform/x11/screen_pixels.h"
#include "platform/x11/x11_connection.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace {

// Shown but not yet on the screen of an X server, where a window manager decides where a
// window it maps goes.
bool beingMapped(const QWidget* window)
{
    static const bool x11 = RunsOnX11();
    return x11 && window->isVisible() && !(window->windowHandle() && window->windowHandle()->isExposed());
}

QPoint topLeftOf(const QMargins& frame)
{
    return {frame.left(), frame.top()};
}

// Fixes the window's size, its minimum and its maximum, at `size`. The bound that would pass
// the other is moved last, so that the window manager never reads a minimum above the
// maximum (QWidget::setFixedSize moves the minimum first, also when the window grows).
void fixSize(QWidget* window, QSize size)
{
    window->setMaximumSize(window->maximumSize().expandedTo(size));
    window->setMinimumSize(size);
    window->setMaximumSize(size);
}

// Where the window itself is, in pixels of the screen: as the X server has it now, or, on
// a platform without one, as Qt has it.
QPoint currentTopLeft(const QWidget* window)
{
    return NativeTopLeft(window).value_or(ToScreenPixels(window->geometry().topLeft()));
}

constexpr int SizeRequestsAfterAChange = 3;

} // namespace

OuterGeometry::OuterGeometry(QWidget* window, WindowPlacer placer)
    : m_window(window)
    , m_placer(placer)
    , m_inside(window->size())
    , m_outer(ToScreenPixels(window->geometry().topLeft()))
    , m_request(placer)
    , m_lastSaved(savedPosition())
    , m_watcher(window, [this] { refresh(); })
{
    window->installEventFilter(this);
    m_echoTimeout.setSingleShot(true);
    m_echoTimeout.setInterval(std::chrono::seconds(2));
    connect(&m_echoTimeout, &QTimer::timeout, this, [this] { m_moves.letGo(); });
}

QSize OuterGeometry::outerSize() const
{
    const QSize inside = ToScreenPixels(m_inside, m_window->devicePixelRatioF());
    return {inside.width() + m_frame.left() + m_frame.right(), inside.height() + m_frame.top() + m_frame.bottom()};
}

void OuterGeometry::moveTo(QPoint topLeft)
{
    m_outer = m_request.request(topLeft, outerSize(), ScreenRectanglesInPixels());
    place();
    noteSavedPosition();
}

void OuterGeometry::setInsideSize(QSize inside)
{
    m_inside = inside;
    m_sizeRequestsLeft = SizeRequestsAfterAChange;
    m_outer = m_request.resize(m_outer, outerSize(), ScreenRectanglesInPixels());
    place();
    noteSavedPosition();
}

void OuterGeometry::refresh()
{
    m_frame = FrameExtents(m_window);
    m_sizeRequestsLeft = SizeRequestsAfterAChange;
    m_outer = m_request.resize(m_outer, outerSize(), ScreenRectanglesInPixels());
    place();
    noteSavedPosition();
}

void OuterGeometry::keepThrough(const std::function<void()>& recreate)
{
    recreate();
    refresh();
}

bool OuterGeometry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedHandle && event->type() == QEvent::Expose && m_awaitingExpose
        && m_watchedHandle->isExposed()) {
        m_awaitingExpose = false;
        QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
        return false;
    }
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Show) {
        // A hidden window (minimised to the tray) is moved about by the window manager that
        // lets go of it; it comes back where it was. Qt maps it at its own idea of the place
        // once the show is done: the exact place follows that, and again once it is on the
        // screen.
        place();
        QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
        watchExposure();
    } else if (event->type() == QEvent::Move && !m_placing) {
        windowMoved();
    } else if (event->type() == QEvent::Resize && !m_placing && m_window->isVisible()
               && m_window->size() != fixedSize() && m_sizeRequestsLeft > 0) {
        --m_sizeRequestsLeft;
        QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
    }
    return false;
}

void OuterGeometry::watchExposure()
{
    QWindow* handle = m_window->windowHandle();
    if (!handle)
        return;
    if (handle != m_watchedHandle) {
        if (m_watchedHandle)
            m_watchedHandle->removeEventFilter(this);
        m_watchedHandle = handle;
        handle->installEventFilter(this);
    }
    m_awaitingExpose = !handle->isExposed();
}

void OuterGeometry::windowMoved()
{
    const QPoint inside = currentTopLeft(m_window);
    const Mover mover = m_moves.moved(inside);
    if (beingMapped(m_window) && m_placer == WindowPlacer::Program) {
        // The window manager placing the window it maps by a policy of its own (a corner,
        // a free spot), or reporting a place from before: the window goes where it was
        // asked to be.
        if (inside != insideTopLeft())
            place();
        return;
    }
    if (mover == Mover::Program || !m_window->isVisible() || FrameExtents(m_window) != m_frame
        || (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    m_outer = inside - topLeftOf(m_frame);
    if (mover == Mover::User)
        m_request.movedByUser(m_outer);
    noteSavedPosition();
}

QSize OuterGeometry::fixedSize() const
{
    // A native window cannot be smaller than one pixel; a zero height keeps the window
    // alive for the tray menu. A fixed size also keeps a window manager's maximise from
    // resizing it.
    return m_inside.expandedTo(QSize(1, 1));
}

QPoint OuterGeometry::insideTopLeft() const
{
    return m_outer + topLeftOf(m_frame);
}

void OuterGeometry::noteSavedPosition()
{
    const QPoint saved = savedPosition();
    if (saved == m_lastSaved)
        return;
    m_lastSaved = saved;
    if (m_savedPositionChanged)
        m_savedPositionChanged();
}

void OuterGeometry::place()
{
    const QSize fixed = fixedSize();
    const QPoint inside = insideTopLeft();
    m_placing = true;  // the moves that follow report where the window was
    fixSize(m_window, fixed);
    m_window->setGeometry(QRect(FromScreenPixels(inside), fixed));
    m_placing = false;
    // Qt knows the place only in its own pixels, and a resize of its own goes to the place
    // it last heard of, which may be a report still on its way from before the last
    // placement: the last word on where the window goes is this one. A compositor answers
    // with a place of its own choosing, so no report there is an echo to wait for.
    const bool answered = MoveNativeWindow(m_window, inside) && m_placer == WindowPlacer::Program;
    m_moves.placed(inside, answered);
    if (answered)
        m_echoTimeout.start();
}
