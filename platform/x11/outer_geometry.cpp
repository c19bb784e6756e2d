#include "platform/x11/outer_geometry.h"

#include "platform/x11/x11_connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QList<QRect> screenRectangles()
{
    QList<QRect> rectangles;
    for (const QScreen* screen : QGuiApplication::screens())
        rectangles << screen->geometry();
    return rectangles;
}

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

} // namespace

OuterGeometry::OuterGeometry(QWidget* window, WindowPlacer placer)
    : m_window(window)
    , m_placer(placer)
    , m_size(window->size())
    , m_outer(window->geometry().topLeft())
    , m_request(placer)
    , m_lastSaved(savedPosition())
    , m_watcher(window, [this] { refresh(); })
{
    window->installEventFilter(this);
}

void OuterGeometry::moveTo(QPoint topLeft)
{
    m_outer = m_request.request(topLeft, m_size, screenRectangles());
    place();
    noteSavedPosition();
}

void OuterGeometry::setSize(QSize outer)
{
    m_size = outer;
    m_outer = m_request.resize(m_outer, m_size, screenRectangles());
    place();
    noteSavedPosition();
}

void OuterGeometry::refresh()
{
    m_frame = FrameExtents(m_window);
    place();
}

void OuterGeometry::keepThrough(const std::function<void()>& recreate)
{
    recreate();
    refresh();
}

bool OuterGeometry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    // A hidden window (minimised to the tray) is moved about by the window manager that
    // lets go of it; it comes back where it was.
    if (event->type() == QEvent::Show) {
        place();
    } else if (event->type() == QEvent::Move && beingMapped(m_window) && m_placer == WindowPlacer::Program) {
        // The window manager placing the window it maps by a policy of its own (a corner,
        // a free spot): the window goes where it was asked to be.
        if (m_window->geometry().topLeft() != m_outer + topLeftOf(FrameExtents(m_window)))
            place();
    } else if (event->type() == QEvent::Move && m_window->isVisible() && FrameExtents(m_window) == m_frame
               && !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        m_outer = m_window->geometry().topLeft() - topLeftOf(m_frame);
        if (m_userMoving)
            m_request.movedByUser(m_outer);
        noteSavedPosition();
    }
    return false;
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
    const QSize inner(m_size.width() - m_frame.left() - m_frame.right(),
                      m_size.height() - m_frame.top() - m_frame.bottom());
    // A native window cannot be smaller than one pixel; a zero height keeps the window
    // alive for the tray menu. A fixed size also keeps a window manager's maximise from
    // resizing it.
    const QSize fixed = inner.expandedTo(QSize(1, 1));
    // What a compositor does next answers this; a drag of the user's is over.
    m_userMoving = false;
    const QPoint outer = m_outer;  // the moves that follow report the new inner place
    m_window->setFixedSize(fixed);
    m_window->setGeometry(QRect(outer + topLeftOf(m_frame), fixed));
    m_outer = outer;
}
