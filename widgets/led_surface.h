#pragma once

#include <QImage>
#include <QRegion>

#include <memory>
#include <span>

class QWidget;

// Where the picture of an LED read-out or a meter reaches the screen. The read-out keeps
// its whole picture (the frame, in device pixels) and tells its surface which parts of it
// changed.
class LedSurface {
public:
    virtual ~LedSurface() = default;

    // These rectangles of device pixels of the frame changed; they reach the screen now or
    // at the next paint, and never while the widget is hidden. The frame outlives the
    // surface.
    virtual void show(const QImage& frame, std::span<const QRect> changed) = 0;

    // The widget has just painted `region` (logical pixels) from the frame through Qt.
    virtual void painted(const QImage& frame, const QRegion& region) = 0;

    // The widget moved, was resized, shown or hidden.
    virtual void placementChanged() = 0;
};

// The surface for `widget`: a window of its own on X11, otherwise Qt's backing store.
std::unique_ptr<LedSurface> CreateLedSurface(QWidget& widget);

// Device pixels of a frame to the logical pixels that cover them, and back.
QRegion LogicalRegion(const QRegion& device, qreal ratio);
QRegion DeviceRegion(const QRegion& logical, qreal ratio);
