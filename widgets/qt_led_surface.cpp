/*
 * Gathers changed device pixels into one logical region and leaves painting to QWidget::update().
 */
#include "widgets/qt_led_surface.h"

#include <QWidget>

void QtLedSurface::show(const QImage& frame, std::span<const QRect> changed)
{
    QRegion device;
    for (const QRect& rect : changed)
        device += rect;
    m_widget.update(LogicalRegion(device, frame.devicePixelRatio()));
}
