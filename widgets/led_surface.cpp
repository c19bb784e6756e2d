/*
 * Converts regions between device and logical pixels, rounding outward, and chooses the surface
 * that shows a widget's picture.
 */
#include "widgets/led_surface.h"

#include "widgets/qt_led_surface.h"
#include "widgets/x11_led_surface.h"

#include <cmath>

namespace {

// Every rectangle scaled by `factor`, widened to whole pixels.
QRegion scaled(const QRegion& region, qreal factor)
{
    if (factor == 1.0)
        return region;
    QRegion result;
    for (const QRect& rect : region) {
        const QPoint topLeft(int(std::floor(rect.left() * factor)), int(std::floor(rect.top() * factor)));
        // QRect::right() is inclusive, so one is added before scaling and taken off afterwards: at
        // factor 0.5, columns 3..5 become 1..2.
        const QPoint end(int(std::ceil((rect.right() + 1) * factor)), int(std::ceil((rect.bottom() + 1) * factor)));
        result += QRect(topLeft, end - QPoint(1, 1));
    }
    return result;
}

} // namespace

QRegion LogicalRegion(const QRegion& device, qreal ratio) { return scaled(device, 1.0 / ratio); }

QRegion DeviceRegion(const QRegion& logical, qreal ratio) { return scaled(logical, ratio); }

std::unique_ptr<LedSurface> CreateLedSurface(QWidget& widget)
{
    // A null result falls through to the Qt surface, so the caller never receives null.
    if (auto surface = X11LedSurface::create(widget))
        return surface;
    return std::make_unique<QtLedSurface>(widget);
}
