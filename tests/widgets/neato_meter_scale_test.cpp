#include "widgets/neato_meter_test_support.h"

#include <QFont>
#include <QImage>
#include <gtest/gtest.h>

#include <string>

namespace {

// Meters as the window has them (the battery gauge, the CPU strip) and with a frame and
// bevels, each without text.
struct ScaledMeter {
    const char* name;
    void (*configure)(TNeatoMeter&);
};

void PrintTo(const ScaledMeter& meter, std::ostream* out) { *out << meter.name; }

const ScaledMeter ScaledMeters[] = {
    {"BatteryGauge",
     [](TNeatoMeter& m) {
         makeGauge(m);
         m.setBitmap(codedPicture(24, 42));
         m.setBitmapDrawStyle(TNeatoMeter::dsTile);
     }},
    {"TileInvert",
     [](TNeatoMeter& m) {
         makeGauge(m);
         m.setBitmap(codedPicture(24, 42));
         m.setBitmapDrawStyle(TNeatoMeter::dsTileInvert);
     }},
    {"CpuStrip",
     [](TNeatoMeter& m) {
         m.resize(72, 2);
         m.setBackColor(clAqua);
         m.setForeColor(clRed);
         m.setShowPercent(false);
         m.setBevelType(TNeatoMeter::btNone);
         m.setCompleted(37);
     }},
    {"FrameAndBevels",
     [](TNeatoMeter& m) {
         m.resize(41, 17);
         m.setShowPercent(false);
         m.setBorderStyle(TMeterBase::bsSingle);
         m.setBevelType(TNeatoMeter::btRaised);
         m.setBevelDepth(3);
         m.setCompleted(61);
     }},
};

class MeterAtRatio : public ::testing::TestWithParam<ScaledMeter> {};

// At a whole ratio every rectangle and picture pixel of ratio 1 becomes an n x n block.
TEST_P(MeterAtRatio, WholeRatiosEnlargeTheRatioOnePicture)
{
    TNeatoMeter meter;
    GetParam().configure(meter);
    const QImage single = renderMeterAt(meter, 1.0);
    ASSERT_EQ(single, renderMeter(meter)) << "paintTo at ratio 1 is the widget's own picture";
    for (const int ratio : {2, 3}) {
        SCOPED_TRACE(ratio);
        QImage enlarged = single.scaled(single.size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        enlarged.setDevicePixelRatio(ratio);
        EXPECT_EQ(renderMeterAt(meter, ratio), enlarged);
    }
}

// At ratio 1.5 each device pixel shows the logical pixel under its centre (the one before
// on a tie, as Qt rounds): no gap between the fill and the rest, no blend.
TEST_P(MeterAtRatio, OneAndAHalfShowsTheLogicalPixelUnderEachCentre)
{
    TNeatoMeter meter;
    GetParam().configure(meter);
    const QImage single = renderMeterAt(meter, 1.0);
    const QImage scaled = renderMeterAt(meter, 1.5);
    EXPECT_EQ(scaled, sampledAtDeviceCentres(single, 1.5, scaled.size()));
}

INSTANTIATE_TEST_SUITE_P(Meters, MeterAtRatio, ::testing::ValuesIn(ScaledMeters),
                         [](const auto& info) { return std::string(info.param.name); });

// Text is drawn at the device's resolution, at the same logical size: at ratio 2 its
// glyphs have edges inside the 2 x 2 blocks of the logical pixels, which a ratio-1 text
// enlarged would not have.
TEST(MeterAtRatio, TextIsDrawnAtDeviceResolution)
{
    TNeatoMeter meter;
    meter.resize(90, 30);
    meter.setBevelType(TNeatoMeter::btNone);
    QFont font = meter.font();
    font.setPixelSize(16);
    meter.setFont(font);
    meter.setCompleted(100);  // white text on blue
    const QImage image = renderMeterAt(meter, 2.0);

    int textPixels = 0;
    int splitBlocks = 0;
    QRect textBounds;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb corner = image.pixel(x, y);
            for (const QPoint p : {QPoint(x, y), QPoint(x + 1, y), QPoint(x, y + 1), QPoint(x + 1, y + 1)}) {
                if (image.pixel(p) != rgb(clBlue)) {
                    ++textPixels;
                    textBounds |= QRect(p, QSize(1, 1));
                }
            }
            if (image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner || image.pixel(x + 1, y + 1) != corner)
                ++splitBlocks;
        }
    }
    ASSERT_GT(textPixels, 0) << "no text";
    EXPECT_GT(splitBlocks, 0) << "the text is a ratio-1 text enlarged";
    // The text "100%" keeps its logical size: about 16 logical pixels high, so 20 to 40
    // device rows, centred on the meter's middle.
    EXPECT_GE(textBounds.height(), 20);
    EXPECT_LE(textBounds.height(), 40);
    EXPECT_NEAR(textBounds.center().y(), image.height() / 2, 6);
}

} // namespace
