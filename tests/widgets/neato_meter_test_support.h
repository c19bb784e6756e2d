#pragma once

#include "widgets/coded_picture.h"
#include "widgets/neato_meter.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

// Paints a meter into a picture of its own size; the picture starts magenta so that any
// pixel the meter leaves unpainted stands out.
inline QImage renderMeter(TNeatoMeter& meter)
{
    QImage image(meter.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    meter.render(&image);
    return image;
}

// Paints a meter through paintTo into a picture at a device pixel ratio, starting magenta.
inline QImage renderMeterAt(const TNeatoMeter& meter, qreal ratio)
{
    QImage image(int(std::ceil(meter.width() * ratio)), int(std::ceil(meter.height() * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    meter.paintTo(painter);
    return image;
}

// A ratio-1 picture seen at `ratio`: each device pixel takes the colour of the logical
// pixel under its centre, and a centre on the edge between two takes the one before.
inline QImage sampledAtDeviceCentres(const QImage& single, qreal ratio, QSize device)
{
    QImage sampled(device, QImage::Format_RGB32);
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const QPoint logical(std::min(int(std::ceil((x + 0.5) / ratio)) - 1, single.width() - 1),
                                 std::min(int(std::ceil((y + 0.5) / ratio)) - 1, single.height() - 1));
            sampled.setPixel(x, y, single.pixel(logical));
        }
    }
    sampled.setDevicePixelRatio(ratio);
    return sampled;
}

// The opaque pixel value a colour paints.
inline QRgb rgb(TColor color)
{
    return ColorToRGB(color) | 0xFF000000u;
}

// Checks every pixel of image inside `area` against expected(x, y); reports the first
// five wrong pixels.
inline void expectPixels(const QImage& image, const QRect& area, const std::function<QRgb(int, int)>& expected)
{
    int wrong = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != expected(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << image.pixel(x, y)
                              << ", expected " << expected(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Checks every pixel of image against expected(x, y).
inline void expectPixels(const QImage& image, const std::function<QRgb(int, int)>& expected)
{
    expectPixels(image, image.rect(), expected);
}

// A meter configured as the window's battery gauge, but in plain colours: 25 x 40,
// bottom to top, 55 % filled, no bevel and no text.
inline void makeGauge(TNeatoMeter& meter)
{
    meter.resize(25, 40);
    meter.setBackColor(clAqua);
    meter.setForeColor(clBlack);
    meter.setShowPercent(false);
    meter.setBevelType(TNeatoMeter::btNone);
    meter.setDirection(TNeatoMeter::mdBottomToTop);
    meter.setCompleted(55);
}
