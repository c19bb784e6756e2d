#include "wallpaper/root_picture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A BMP of two colours, left and right, under a name that is not valid UTF-8: read by its
// bytes and scaled to cover the screen.
TEST(RootPicture, BitmapIsReadByTheBytesOfItsNameAndCoversTheScreen)
{
    QTemporaryDir dir;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(0xff0000);
    for (int y = 0; y < 20; ++y) {
        for (int x = 20; x < 40; ++x)
            image.setPixel(x, y, 0x0000ff);
    }
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("plain.bmp"))));
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xe9.bmp";
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("plain.bmp"))).constData(), name.constData()), 0);

    const RootPicture picture = LoadRootPicture(name, 8, 8);
    ::unlink(name.constData());  // QTemporaryDir cannot name it
    ASSERT_EQ(picture.width, 8);
    ASSERT_EQ(picture.height, 8);
    const auto* pixels = reinterpret_cast<const quint32*>(picture.pixels.constData());
    EXPECT_EQ(pixels[0], 0xff0000u);
    EXPECT_EQ(pixels[7 * 8 + 7], 0x0000ffu);
}

// Opening a FIFO to read would wait for a writer for ever.
TEST(RootPicture, OnlyARegularFileIsRead)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo.bmp")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_TRUE(LoadRootPicture(fifo, 8, 8).pixels.isEmpty());
    EXPECT_TRUE(LoadRootPicture(QFile::encodeName(dir.path()), 8, 8).pixels.isEmpty());
    EXPECT_TRUE(LoadRootPicture("/dev/zero", 8, 8).pixels.isEmpty());
}

}  // namespace
