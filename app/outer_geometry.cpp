#include "app/outer_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QList<QRect> screenRectangles()
{
    QList<QRect> rectangles;
    for (const QScreen* screen : QGuiApplication::screens())
        rectangles << screen->geometry();
    return rectangles;
}

} // namespace

OuterGeometry::OuterGeometry(QWidget* window)
    : m_window(window)
    , m_size(window->size())
    , m_watcher(window, [this] { refresh(); })
{
}

QPoint OuterGeometry::position() const
{
    return m_window->geometry().topLeft() - QPoint(m_frame.left(), m_frame.top());
}

void OuterGeometry::moveTo(QPoint topLeft)
{
    place(m_request.request(topLeft, m_size, screenRectangles()));
}

void OuterGeometry::setSize(QSize outer)
{
    const QPoint topLeft = position();
    m_size = outer;
    place(m_request.resize(topLeft, m_size, screenRectangles()));
}

void OuterGeometry::refresh()
{
    const QPoint topLeft = position();
    m_frame = FrameExtents(m_window);
    place(topLeft);
}

void OuterGeometry::keepThrough(const std::function<void()>& recreate)
{
    const QPoint topLeft = position();
    recreate();
    m_frame = FrameExtents(m_window);
    place(topLeft);
}

void OuterGeometry::place(QPoint outerTopLeft)
{
    const QSize inner(m_size.width() - m_frame.left() - m_frame.right(),
                      m_size.height() - m_frame.top() - m_frame.bottom());
    // A native window cannot be smaller than one pixel; a zero height keeps the window
    // alive for the tray menu. A fixed size also keeps a window manager's maximise from
    // resizing it.
    const QSize fixed = inner.expandedTo(QSize(1, 1));
    m_window->setFixedSize(fixed);
    m_window->setGeometry(QRect(outerTopLeft + QPoint(m_frame.left(), m_frame.top()), fixed));
}
