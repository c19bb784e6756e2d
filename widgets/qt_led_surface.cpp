#include "widgets/qt_led_surface.h"

#include <QWidget>

void QtLedSurface::show(const QImage& frame, const QRegion& changed)
{
    m_widget.update(LogicalRegion(changed, frame.devicePixelRatio()));
}
