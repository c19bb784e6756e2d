/*
 * Converts a point by finding the screen that holds it and scaling only its offset from that
 * screen's corner. A point on no screen goes by the primary one, and without any screen it comes
 * back unchanged.
 */
#include "platform/x11/screen_pixels.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

QRect inPixels(const QScreen* screen)
{
    const QRect geometry = screen->geometry();
    return {geometry.topLeft(), ToScreenPixels(geometry.size(), screen->devicePixelRatio())};
}

// The screen a point lies on, in the scale of `rectangleOf`; else the primary screen (or
// none before the application has one).
template <typename Rectangle>
const QScreen* screenHolding(QPoint point, Rectangle rectangleOf)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (rectangleOf(screen).contains(point))
            return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

QPoint ToScreenPixels(QPoint point)
{
    const QScreen* screen = screenHolding(point, [](const QScreen* s) { return s->geometry(); });
    if (!screen)
        return point;
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    // On a screen starting at x = 1920 with a ratio of 2, Qt's 2020 lies 100 from the corner and
    // becomes 1920 + 200 = 2120.
    return origin + QPoint(qRound((point.x() - origin.x()) * ratio), qRound((point.y() - origin.y()) * ratio));
}

QPoint FromScreenPixels(QPoint point)
{
    // The lookup needs rectangles in pixels: a screen 960 wide to Qt at a ratio of 2 would miss x
    // = 1500.
    const QScreen* screen = screenHolding(point, inPixels);
    if (!screen)
        return point;
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    return origin + QPoint(qRound((point.x() - origin.x()) / ratio), qRound((point.y() - origin.y()) / ratio));
}

QSize ToScreenPixels(QSize size, qreal devicePixelRatio)
{
    return {qRound(size.width() * devicePixelRatio), qRound(size.height() * devicePixelRatio)};
}

QList<QRect> ScreenRectanglesInPixels()
{
    QList<QRect> rectangles;
    for (const QScreen* screen : QGuiApplication::screens())
        rectangles << inPixels(screen);
    return rectangles;
}
