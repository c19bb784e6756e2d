#pragma once

#include "widgets/led_gadget.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>

#include <cmath>
#include <span>

// Paints a gadget into a picture of its own size at the given device pixel ratio; the
// picture starts magenta so that any pixel the gadget leaves unpainted stands out.
inline QImage renderGadget(const TLEDGadget& gadget, qreal ratio = 1.0)
{
    QImage image(int(std::ceil(gadget.width() * ratio)), int(std::ceil(gadget.height() * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(qRgb(255, 0, 255));
    QPainter painter(&image);
    gadget.paintTo(painter);
    return image;
}

// The region of rectangles a frame reports changed.
inline QRegion regionOf(std::span<const QRect> rects)
{
    QRegion region;
    for (const QRect& rect : rects)
        region += rect;
    return region;
}

// Lets queued update requests turn into paint events.
inline void settleEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Any LED control with a count of the paint events it received.
template <typename Base>
class PaintCounting : public Base {
public:
    using Base::Base;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        Base::paintEvent(event);
    }
};
