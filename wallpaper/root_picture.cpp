#include "wallpaper/root_picture.h"

#include <QImage>

#include <cstring>

RootPicture LoadRootPicture(const QString& path, int screenWidth, int screenHeight)
{
    const QImage picture(path);
    if (picture.isNull() || screenWidth <= 0 || screenHeight <= 0)
        return {};
    const QImage scaled = picture.scaled(screenWidth, screenHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage screen = scaled
                              .copy((scaled.width() - screenWidth) / 2, (scaled.height() - screenHeight) / 2,
                                    screenWidth, screenHeight)
                              .convertToFormat(QImage::Format_RGB32);
    RootPicture root{QByteArray(qsizetype(screenWidth) * screenHeight * 4, Qt::Uninitialized), screenWidth, screenHeight};
    for (int y = 0; y < screenHeight; ++y)
        std::memcpy(root.pixels.data() + qsizetype(y) * screenWidth * 4, screen.constScanLine(y), std::size_t(screenWidth) * 4);
    return root;
}
