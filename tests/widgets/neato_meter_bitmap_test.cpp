#include "widgets/neato_meter_test_support.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The window's battery gauge: 25 x 40, bottom to top, a tiled 24 x 42 picture.
class BatteryGauge : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeGauge(m_meter);
        m_meter.setBitmap(m_picture);
        m_meter.setBitmapDrawStyle(TNeatoMeter::dsTile);
    }

    const QImage m_picture = codedPicture(24, 42);
    TNeatoMeter m_meter;
};

// The fill (0, 18, 25, 40) shows the picture's top rows from the fill's upper edge;
// the last column repeats the picture's first column.
TEST_F(BatteryGauge, TiledFillIsAnchoredAtItsUpperEdge)
{
    expectPixels(renderMeter(m_meter), [&](int x, int y) {
        return y < 18 ? rgb(clAqua) : m_picture.pixel(x % 24, y - 18);
    });
}

// dsTileInvert tiles the whole meter and shows the empty part inverted.
TEST_F(BatteryGauge, TileInvertShowsTheEmptyPartInverted)
{
    m_meter.setBitmapDrawStyle(TNeatoMeter::dsTileInvert);
    for (const int completed : {0, 55, 100}) {
        SCOPED_TRACE(completed);
        m_meter.setCompleted(completed);
        const int emptyRows = 40 - 40 * completed / 100;
        expectPixels(renderMeter(m_meter), [&](int x, int y) {
            const QRgb tile = m_picture.pixel(x % 24, y);
            return y < emptyRows ? (tile ^ 0x00FFFFFFu) : tile;
        });
    }
}

TEST_F(BatteryGauge, PictureTextIsDrawnInTheFontColourWithoutBackground)
{
    m_meter.setBitmapDrawStyle(TNeatoMeter::dsTileInvert);
    m_meter.setCompleted(100);
    QFont font = m_meter.font();
    font.setPixelSize(14);
    font.setBold(true);
    m_meter.setFont(font);
    m_meter.setCaption("XX");
    QPalette palette = m_meter.palette();
    const QRgb fontColour = qRgb(0xFF, 0, 0xFF);
    palette.setColor(QPalette::WindowText, QColor(fontColour));
    m_meter.setPalette(palette);

    const QImage image = renderMeter(m_meter);
    int textPixels = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 25; ++x) {
            if (image.pixel(x, y) == fontColour)
                ++textPixels;
            else
                ASSERT_EQ(image.pixel(x, y), m_picture.pixel(x % 24, y)) << x << ", " << y;
        }
    }
    EXPECT_GT(textPixels, 10);
}

// The picture, held without alpha, still fills the meter when given with transparency.
TEST_F(BatteryGauge, PictureWithAlphaIsHeldOpaque)
{
    QImage translucent(24, 42, QImage::Format_ARGB32);
    translucent.fill(qRgba(0x20, 0x40, 0x60, 0xFF));
    translucent.setPixel(0, 0, qRgba(0x20, 0x40, 0x60, 0x00));
    m_meter.setBitmap(translucent);
    EXPECT_FALSE(m_meter.bitmap().hasAlphaChannel());
    EXPECT_EQ(renderMeter(m_meter).pixel(3, 30), qRgb(0x20, 0x40, 0x60));
}

TEST(NeatoMeterBitmap, StretchScalesThePictureIntoTheFill)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    const QRgb corners[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)}, {qRgb(0, 0, 255), qRgb(255, 255, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            picture.setPixel(x, y, corners[y][x]);

    TNeatoMeter meter;
    meter.resize(20, 10);
    meter.setBevelType(TNeatoMeter::btNone);
    meter.setShowPercent(false);
    meter.setBackColor(clWhite);
    meter.setBitmap(picture);
    meter.setCompleted(50);
    // Fill (0, 0, 10, 10): each picture pixel covers a 5 x 5 square.
    expectPixels(renderMeter(meter), [&](int x, int y) {
        return x >= 10 ? rgb(clWhite) : corners[y / 5][x / 5];
    });
}

} // namespace
