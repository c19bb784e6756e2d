#pragma once

#include <QImage>

// A picture in which every pixel has its own colour (for sizes up to 25 x 42), so a
// painted or copied pixel tells where in the picture it came from.
inline QImage codedPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 10, y * 6, 0x55));
    return picture;
}
