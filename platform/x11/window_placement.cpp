#include "platform/x11/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int CoordinateMin = std::numeric_limits<std::int16_t>::min();
constexpr int CoordinateMax = std::numeric_limits<std::int16_t>::max();

// Squared distance between two rectangles; 0 when they touch or overlap.
qint64 distanceSquared(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max<qint64>({0, qint64(b.left()) - a.right(), qint64(a.left()) - b.right()});
    const qint64 dy = std::max<qint64>({0, qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom()});
    return dx * dx + dy * dy;
}

// The top-left coordinate that keeps a span of `length` inside [low, low + room), as near
// to `wanted` as it can; a span longer than the room starts at its beginning.
int keepInside(int wanted, int length, int low, int room)
{
    const int highest = low + std::max(0, room - length);
    return std::clamp(wanted, low, highest);
}

} // namespace

QPoint PlaceOnScreens(QPoint outerTopLeft, QSize outerSize, const QList<QRect>& screens)
{
    const QPoint clamped(std::clamp(outerTopLeft.x(), CoordinateMin, CoordinateMax),
                         std::clamp(outerTopLeft.y(), CoordinateMin, CoordinateMax));
    // A window of no height (every read-out off, no title) still has its place.
    const QRect window(clamped, outerSize.expandedTo(QSize(1, 1)));
    const QRect* nearest = nullptr;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const QRect& screen : screens) {
        if (screen.isEmpty())
            continue;
        if (screen.intersects(window))
            return clamped;
        const qint64 distance = distanceSquared(window, screen);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &screen;
        }
    }
    if (!nearest)
        return clamped;
    return {keepInside(clamped.x(), window.width(), nearest->left(), nearest->width()),
            keepInside(clamped.y(), window.height(), nearest->top(), nearest->height())};
}

QPoint OuterPosition::request(QPoint requested, QSize outerSize, const QList<QRect>& screens)
{
    m_requested = requested;
    m_placed = PlaceOnScreens(requested, outerSize, screens);
    return m_placed;
}

QPoint OuterPosition::resize(QPoint actual, QSize outerSize, const QList<QRect>& screens)
{
    if (actual != m_placed)
        return actual;
    m_placed = PlaceOnScreens(m_requested, outerSize, screens);
    return m_placed;
}

void OuterPosition::movedByUser(QPoint actual)
{
    // Without a compositor a move anywhere is saved anyway; with one that hides where the
    // window is, the place reported is none on the screen.
    if (m_placer != WindowPlacer::Compositor)
        return;
    m_requested = actual;
    m_placed = actual;
}

void WindowMoves::placed(QPoint topLeft, bool answered)
{
    m_userMoving = false;
    m_target = topLeft;
    m_awaited = answered;
}

void WindowMoves::userMoveStarted()
{
    m_userMoving = true;
    letGo();
}

Mover WindowMoves::moved(QPoint topLeft)
{
    if (m_awaited) {
        if (topLeft == m_target)
            m_awaited = false;
        return Mover::Program;
    }
    return m_userMoving ? Mover::User : Mover::WindowManager;
}
