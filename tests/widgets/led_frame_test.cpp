#include "widgets/led_frame.h"
#include "widgets/led_label.h"

#include "fakes/fake_led_surface.h"
#include "widgets/led_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Look {
    const char* name;
    TLEDDrawMode mode;
    int segmentSize;
    qreal ratio;
    TColor unlit;
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.name; }

const Look Looks[] = {
    {"Size1", dmPolygon, 1, 1.0, UnlitGreen},
    {"Size2", dmPolygon, 2, 1.0, UnlitGreen},
    {"Size3Ratio2", dmPolygon, 3, 2.0, UnlitGreen},
    {"Size2Ratio1_5", dmPolygon, 2, 1.5, UnlitGreen},
    {"Size1Ratio2", dmPolygon, 1, 2.0, UnlitGreen},
    {"Size1Ratio1_5", dmPolygon, 1, 1.5, UnlitGreen},
    {"Lines2Ratio1_25", dmLine, 2, 1.25, UnlitGreen},
    {"Lines3", dmLine, 3, 1.0, UnlitGreen},
    {"UnlitLikeBack", dmPolygon, 2, 1.0, clBlack},
};

// Captions in the order a read-out is given them: clock seconds, wraps, joined points and
// commas, points after a line break (drawn over the cell already there), cut text.
const std::vector<QString> Captions = {
    "12:34:56", "12:34:57", "12:34:59", "12:35:00", "12:35:00", "", "1..2", "12.5,7", "ABCD.E",
    "AB\r\nCD", "A\n.", ":\n.", "A\n.\n,", "1.:", "9:05:03 AM", " 9:05:03", ".5", "88888888",
};

struct LabelOf {
    explicit LabelOf(const Look& look)
    {
        label.setDrawMode(look.mode);
        label.setSegmentSize(look.segmentSize);
        label.setColumns(4);
        label.setRows(2);
        label.setUnlitColor(look.unlit);
    }
    LedStyle style(qreal ratio) const
    {
        return {label.drawMode(), label.segmentSize(), ColorToRGB(label.backColor()), ColorToRGB(label.unlitColor()),
                ColorToRGB(label.litColor()), ratio};
    }
    TLEDLabel label;
};

QSize deviceSizeOf(const QWidget& widget, qreal ratio)
{
    return {int(std::ceil(widget.width() * ratio)), int(std::ceil(widget.height() * ratio))};
}

class FrameLook : public ::testing::TestWithParam<Look> {};

// Each caption in turn is drawn over the frame of the one before; the frame must equal the
// picture drawn afresh, and the change it reports must cover every pixel that differs.
TEST_P(FrameLook, EveryChangeGivesTheFreshPicture)
{
    const Look& look = GetParam();
    LabelOf reference(look);
    LedFrame frame;
    QImage previous;
    for (const QString& caption : Captions) {
        SCOPED_TRACE(caption.toStdString());
        reference.label.setCaption(caption);
        const QImage fresh = renderGadget(reference.label, look.ratio);
        const QRegion changed = regionOf(frame.update(reference.style(look.ratio),
                                                      deviceSizeOf(reference.label, look.ratio),
                                                      LayOutCaption(caption, 2, 4, look.mode, look.segmentSize)));
        ASSERT_EQ(frame.image(), fresh);
        if (!previous.isNull()) {
            for (int y = 0; y < fresh.height(); ++y) {
                for (int x = 0; x < fresh.width(); ++x) {
                    const bool unreported = fresh.pixel(x, y) != previous.pixel(x, y) && !changed.contains(QPoint(x, y));
                    ASSERT_FALSE(unreported) << "pixel " << x << "," << y << " changed unreported";
                }
            }
        }
        previous = fresh;
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, FrameLook, ::testing::ValuesIn(Looks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LedFrame, ANewSecondRedrawsOnlyItsCells)
{
    TLEDLabel label;
    label.setSegmentSize(1);
    label.setColumns(8);
    const LedStyle style{dmPolygon, 1, qRgb(0, 0, 0), qRgb(0, 0x40, 0), qRgb(0, 255, 0), 1.0};
    const auto cellsOf = [](const char* text) { return LayOutCaption(text, 1, 8, dmPolygon, 1); };
    const QSize size(72, 20);
    LedFrame frame;
    const auto changedBy = [&](const LedStyle& look, const char* text) {
        return regionOf(frame.update(look, size, cellsOf(text)));
    };
    EXPECT_EQ(changedBy(style, "12:34:56"), QRegion(0, 0, 72, 20)) << "the first picture is whole";
    // Cells stand at x = 1 + 8 * column; the last is cut at the control's right edge.
    EXPECT_EQ(changedBy(style, "12:34:57"), QRegion(57, 0, 8, 20));
    EXPECT_EQ(changedBy(style, "12:34:57"), QRegion());
    EXPECT_EQ(changedBy(style, "12:35:00"), QRegion(33, 0, 8, 20) + QRegion(49, 0, 16, 20));
    EXPECT_EQ(changedBy(style, "12:35:0"), QRegion(57, 0, 8, 20)) << "a blank cell is a change too";
    const LedStyle red{dmPolygon, 1, qRgb(0, 0, 0), qRgb(0, 0x40, 0), qRgb(255, 0, 0), 1.0};
    EXPECT_EQ(changedBy(red, "12:35:0"), QRegion(0, 0, 72, 20)) << "a new colour redraws all";
}

// At ratio 1.5 a logical column x takes the device columns whose centres lie in 1.5 x to
// 1.5 (x + 1) (a centre on the edge goes to the column before): the changed cells are sent,
// not the whole read-out.
TEST(LedFrame, ANewSecondAtRatioOneAndAHalfRedrawsOnlyItsCells)
{
    const LedStyle style{dmPolygon, 1, qRgb(0, 0, 0), qRgb(0, 0x40, 0), qRgb(0, 255, 0), 1.5};
    const QSize size(108, 30);
    LedFrame frame;
    EXPECT_EQ(regionOf(frame.update(style, size, LayOutCaption("12:34:56", 1, 8, dmPolygon, 1))),
              QRegion(0, 0, 108, 30));
    // The last cell, logical columns 57 to 64: device columns 86 to 97.
    EXPECT_EQ(regionOf(frame.update(style, size, LayOutCaption("12:34:57", 1, 8, dmPolygon, 1))),
              QRegion(86, 0, 12, 30));
}

TEST(LedFrame, NoMemoryForThePictureReportsNothing)
{
    LedFrame frame;
    const LedStyle style{dmPolygon, 2, 0, 0, 0, 1.0};
    EXPECT_TRUE(frame.update(style, QSize(1 << 20, 1 << 20), LayOutCaption("1", 1, 1, dmPolygon, 2)).empty());
    EXPECT_TRUE(frame.image().isNull());
}

// ---------------------------------------------------------------- the read-out and its surface

// A shown label whose surface only records: a new caption goes to the surface at once as
// the rectangle of the changed cells, with no paint; a new look goes through a paint.
class LabelOnSurface : public ::testing::Test {
protected:
    void SetUp() override
    {
        label.setSurface(std::make_unique<FakeLedSurface>(calls));
        label.setSegmentSize(1);
        label.setColumns(8);
        label.setCaption("12:34:56");
        label.show();
        settleEvents();
        ASSERT_FALSE(calls.painted.empty()) << "the first picture comes with the first paint";
        calls = {};
        label.paints = 0;
    }

    FakeLedSurface::Calls calls;
    PaintCounting<TLEDLabel> label;
};

TEST_F(LabelOnSurface, ANewCaptionSendsOnlyTheChangedCells)
{
    label.setCaption("12:34:57");
    settleEvents();
    ASSERT_EQ(calls.shown.size(), 1u);
    EXPECT_EQ(calls.shown[0], QRegion(57, 0, 8, 20));
    EXPECT_EQ(label.paints, 0);
    EXPECT_EQ(calls.lastFrame, renderGadget(label));

    label.setCaption("12:34:57");
    EXPECT_EQ(calls.shown.size(), 1u) << "the same caption sends nothing";
}

TEST_F(LabelOnSurface, ANewLookRepaintsTheWhole)
{
    label.setLitColor(clRed);
    settleEvents();
    EXPECT_TRUE(calls.shown.empty());
    EXPECT_EQ(label.paints, 1);
    ASSERT_FALSE(calls.painted.empty());
    EXPECT_EQ(calls.lastFrame, renderGadget(label));

    label.setCaption("12:34:58");
    ASSERT_EQ(calls.shown.size(), 1u);
    EXPECT_EQ(calls.lastFrame, renderGadget(label)) << "the cells after a new look are drawn in it";
}

TEST_F(LabelOnSurface, MovesAndVisibilityReachTheSurface)
{
    label.move(5, 5);
    label.hide();
    label.show();
    EXPECT_GE(calls.placements, 3);
}

// Through Qt's backing store: the widget repaints only the changed cells, and what it paints
// is the fresh picture.
TEST(LedLabelOnQt, RepaintsOnlyTheChangedCells)
{
    struct RegionRecording : TLEDLabel {
        std::vector<QRegion> regions;
        void paintEvent(QPaintEvent* event) override
        {
            regions.push_back(event->region());
            TLEDLabel::paintEvent(event);
        }
    } label;
    label.setSegmentSize(1);
    label.setColumns(8);
    label.setCaption("12:34:56");
    label.show();
    settleEvents();
    label.regions.clear();

    label.setCaption("12:35:00");
    settleEvents();
    ASSERT_EQ(label.regions.size(), 1u);
    EXPECT_EQ(label.regions[0], QRegion(33, 0, 8, 20) + QRegion(49, 0, 16, 20));
    EXPECT_EQ(label.grab().toImage().convertToFormat(QImage::Format_RGB32), renderGadget(label));
}

} // namespace
