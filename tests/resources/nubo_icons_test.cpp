#include "resources/nubo_icons.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

namespace {

// Counts the pixels that the artwork covers: anything not fully transparent.
int paintedPixels(const QImage& image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    return painted;
}

class NuboIconTest : public ::testing::TestWithParam<const char*> {};

TEST_P(NuboIconTest, DrawsAtEveryTraySize)
{
    const QString name = QString::fromLatin1(GetParam());
    const QIcon& icon = NuboIcon(name);
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 22, 32, 48}) {
        for (qreal ratio : {1.0, 2.0}) {
            const QImage image = icon.pixmap(QSize(size, size), ratio).toImage();
            ASSERT_EQ(image.width(), qRound(size * ratio)) << size << "@" << ratio;
            const int pixels = image.width() * image.height();
            const int painted = paintedPixels(image);
            // Neither blank nor a solid square: the artwork fills part of the icon.
            EXPECT_GT(painted, pixels / 4) << size << "@" << ratio;
            EXPECT_LT(painted, pixels) << size << "@" << ratio;
        }
    }
}

TEST_P(NuboIconTest, SameNameGivesTheSameObject)
{
    const QString name = QString::fromLatin1(GetParam());
    EXPECT_EQ(&NuboIcon(name), &NuboIcon(QString(name)));
}

INSTANTIATE_TEST_SUITE_P(Names, NuboIconTest, ::testing::Values("mainicon", "B1", "B2", "B3", "BFULL", "POWER"));

TEST(NuboIcons, IconsDifferFromEachOther)
{
    const char* names[] = {"mainicon", "B1", "B2", "B3", "BFULL", "POWER"};
    for (const char* a : names) {
        for (const char* b : names) {
            if (a != b) {
                EXPECT_NE(NuboIcon(QString::fromLatin1(a)).pixmap(32).toImage(),
                          NuboIcon(QString::fromLatin1(b)).pixmap(32).toImage())
                    << a << " " << b;
            }
        }
    }
}

TEST(NuboIcons, UnknownNameGivesTheMainIcon)
{
    EXPECT_EQ(&NuboIcon(QStringLiteral("NOSUCH")), &NuboIcon(QStringLiteral("mainicon")));
    EXPECT_EQ(&NuboIcon(QString()), &NuboIcon(QStringLiteral("mainicon")));
    EXPECT_EQ(&NuboIcon(QStringLiteral("b1")), &NuboIcon(QStringLiteral("mainicon")));
}

TEST(NuboIcons, BatteryTileIsAnOpaque24By42Picture)
{
    const QImage tile = BatteryTilePicture();
    ASSERT_EQ(tile.size(), QSize(24, 42));
    EXPECT_FALSE(tile.hasAlphaChannel());
    // The left and right edge columns match, since a 25-pixel gauge repeats the left column
    // beside the right one.
    for (int y = 0; y < tile.height(); ++y)
        EXPECT_EQ(tile.pixel(0, y), tile.pixel(23, y)) << y;
    // The top row marks the edge of the fill: darker than the cell body below it.
    EXPECT_LT(qGray(tile.pixel(12, 0)), qGray(tile.pixel(12, 3)));
}

TEST(NuboIcons, PlugPictureIsSharpAtDoubleRatio)
{
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap plug = PlugPicture(ratio);
        EXPECT_EQ(plug.deviceIndependentSize(), QSizeF(32, 32)) << ratio;
        EXPECT_EQ(plug.width(), qRound(32 * ratio)) << ratio;
    }
    const QImage image = PlugPicture(2.0).toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "transparent around the plug";
    // An edge on an even unit lands between device pixels at ratio 2: no half-covered pixel.
    int partial = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            partial += alpha > 0 && alpha < 255;
        }
    EXPECT_LT(partial, image.width() * image.height() / 20);
}

} // namespace
