/*
 * Checks the meter widget from four sides: the amounts it stores, the paint events its setters
 * cause, the changed pixels it hands to a surface, and the pixels it draws. Model tests read
 * values straight back, while repaint tests show a meter, let the first paints pass, zero a
 * counter and then count what a setter causes. Surface tests put a recording fake behind the meter
 * and compare the picture it was handed with a fresh render. A render is itself a paint that
 * reaches both the counter and the surface, so counts and frames must be read before rendering.
 * Painting tests compare the rendered image with a rule giving the expected colour at x, y.
 */
#include "widgets/neato_meter_test_support.h"

#include "fakes/fake_led_surface.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QVariant>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// --- the value model ---------------------------------------------------------------

TEST(NeatoMeterModel, NewMeterHasDeclaredValues)
{
    TNeatoMeter meter;
    // QVariant equality takes the stored type into account, so colours and enums are wrapped with
    // fromValue to match what property() returns. A name the meter doesn't have yields an invalid
    // QVariant, which equals none of these values, so a misspelt row fails.
    const struct {
        const char* name;
        QVariant value;
    } expected[] = {
        {"BackColor", QVariant::fromValue<TColor>(clWhite)},
        {"BorderStyle", QVariant::fromValue(TMeterBase::bsNone)},
        {"Caption", QString()},
        {"Completed", 50},
        {"ForeColor", QVariant::fromValue<TColor>(clBlue)},
        {"Percent", 50},
        {"ShowPercent", true},
        {"Total", 100},
        {"BevelDepth", 1},
        {"BevelType", QVariant::fromValue(TNeatoMeter::btInset)},
        {"BitmapDrawStyle", QVariant::fromValue(TNeatoMeter::dsStretch)},
        {"Direction", QVariant::fromValue(TNeatoMeter::mdLeftToRight)},
        {"Style", QVariant::fromValue(TNeatoMeter::msStandard)},
        {"UseFontColor", false},
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(meter.property(row.name), row.value);
    }
    EXPECT_TRUE(meter.bitmap().isNull());
    EXPECT_EQ(meter.size(), QSize(180, 25));
    EXPECT_TRUE(meter.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// One row of the model table. The steps in apply run on a new meter, which stands at 50 of 100,
// and the three numbers are what it must report afterwards.
struct ModelCase {
    const char* name;
    std::function<void(TMeterBase&)> apply;
    int completed;
    int total;
    int percent;
};

class NeatoMeterModelTable : public ::testing::TestWithParam<ModelCase> {};

TEST_P(NeatoMeterModelTable, KeepsInvariants)
{
    TNeatoMeter meter;
    GetParam().apply(meter);
    EXPECT_EQ(meter.completed(), GetParam().completed);
    EXPECT_EQ(meter.total(), GetParam().total);
    EXPECT_EQ(meter.percent(), GetParam().percent);
}

// Division truncates: 1 of 3 is 33 %, and 101 of 200 is 50 %. Setting Percent stores it as given:
// with Total 3, 70 % makes Completed 3 * 70 / 100 = 2, yet Percent stays 70 rather than becoming
// the 66 that 2 of 3 would give. Amounts above Total are cut, negative ones are kept. INT_MAX / 4
// falls just short of a quarter, hence 24, and a product below the int range ends at INT_MIN.
const ModelCase ModelCases[] = {
    {"OneOfThree", [](TMeterBase& m) { m.setTotal(3); m.setCompleted(1); }, 1, 3, 33},
    {"TotalZeroBecomesOne", [](TMeterBase& m) { m.setTotal(0); }, 1, 1, 100},
    {"TotalCutsCompleted", [](TMeterBase& m) { m.setTotal(20); }, 20, 20, 100},
    {"CompletedCutToTotal", [](TMeterBase& m) { m.setCompleted(150); }, 100, 100, 100},
    {"PercentCutTo100", [](TMeterBase& m) { m.setTotal(200); m.setPercent(250); }, 200, 200, 100},
    {"PercentSetsCompleted", [](TMeterBase& m) { m.setTotal(3); m.setPercent(70); }, 2, 3, 70},
    {"NegativeCompletedKept", [](TMeterBase& m) { m.setCompleted(-3); }, -3, 100, -3},
    {"NegativePercentKept", [](TMeterBase& m) { m.setPercent(-20); }, -20, 100, -20},
    {"UnchangedPercentOnSmallStep", [](TMeterBase& m) { m.setTotal(200); m.setCompleted(100); m.setCompleted(101); }, 101, 200, 50},
    // Completed * 100 no longer fits in 32 bits.
    {"LargeAmountsDoNotOverflow", [](TMeterBase& m) { m.setTotal(INT_MAX); m.setCompleted(INT_MAX / 4); }, INT_MAX / 4, INT_MAX, 24},
    {"LargeNegativePercentSaturates", [](TMeterBase& m) { m.setTotal(INT_MAX); m.setPercent(INT_MIN); }, INT_MIN, INT_MAX, INT_MIN},
};

// The case name becomes part of the test's name, so googletest needs it to be unique within the
// table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NeatoMeterModelTable, ::testing::ValuesIn(ModelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- repaint on change ---------------------------------------------------------------

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returning false lets the event travel on to the meter, so counting a paint doesn't stop it
    // from happening.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Handling one event can post another, such as a show leading to an update and that to a paint, so
// the queue is run several times instead of once.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A visible meter whose first paints are already over: the counter is zeroed after settling, so
// whatever it holds later was caused by the test itself.
struct ShownMeter {
    TNeatoMeter meter;
    PaintCounter counter;

    ShownMeter()
    {
        meter.installEventFilter(&counter);
        meter.show();
        settle();
        counter.paints = 0;
    }
};

TEST(NeatoMeterRepaint, ShownMeterPaints)
{
    TNeatoMeter meter;
    PaintCounter counter;
    meter.installEventFilter(&counter);
    meter.show();
    settle();
    EXPECT_GT(counter.paints, 0);
}

// One property and a value for it that differs from a new meter's.
struct SetterCase {
    const char* property;
    QVariant changed;
};

class NeatoMeterSetterTable : public ::testing::TestWithParam<SetterCase> {};

TEST_P(NeatoMeterSetterTable, RepaintsOnlyWhenTheValueChanges)
{
    ShownMeter shown;
    // The starting value is read from the meter rather than repeated here, so this half of the
    // test holds whatever the default is. setProperty returns false for a name that isn't a
    // declared property, which the assertion turns into a failure.
    const QVariant initial = shown.meter.property(GetParam().property);
    ASSERT_TRUE(shown.meter.setProperty(GetParam().property, initial));
    settle();
    EXPECT_EQ(shown.counter.paints, 0) << "same value repainted";

    ASSERT_TRUE(shown.meter.setProperty(GetParam().property, GetParam().changed));
    settle();
    EXPECT_GT(shown.counter.paints, 0) << "change not painted";
    // Reading the value back shows that the repaint came with the new value stored and not with a
    // clamped or converted one.
    EXPECT_EQ(shown.meter.property(GetParam().property), GetParam().changed);
}

// Each value must differ from the new meter's, or no paint would follow, and must lie within the
// property's limits, because the test expects to read it back unchanged.
const SetterCase SetterCases[] = {
    {"BackColor", QVariant::fromValue<TColor>(clAqua)},
    {"BorderStyle", QVariant::fromValue(TMeterBase::bsSingle)},
    {"Caption", QString("Hi")},
    {"Completed", 70},
    {"ForeColor", QVariant::fromValue<TColor>(clRed)},
    {"Percent", 20},
    {"ShowPercent", false},
    {"Total", 400},
    {"BevelDepth", 4},
    {"BevelType", QVariant::fromValue(TNeatoMeter::btRaised)},
    {"BitmapDrawStyle", QVariant::fromValue(TNeatoMeter::dsTileInvert)},
    {"Direction", QVariant::fromValue(TNeatoMeter::mdTopToBottom)},
    {"UseFontColor", true},
};

INSTANTIATE_TEST_SUITE_P(Properties, NeatoMeterSetterTable, ::testing::ValuesIn(SetterCases),
                         [](const auto& info) { return std::string(info.param.property); });

// The comparison has to be made after clamping: 150 is cut to the stored 100 and a depth of 11 to
// MaxBevelDepth, so neither call changes anything. Both limits are set first and their paints
// discarded.
TEST(NeatoMeterRepaint, ValuesThatClampToTheStoredOneDoNothing)
{
    ShownMeter shown;
    shown.meter.setCompleted(100);
    shown.meter.setBevelDepth(TNeatoMeter::MaxBevelDepth);
    settle();
    shown.counter.paints = 0;

    shown.meter.setCompleted(150);
    shown.meter.setBevelDepth(11);
    shown.meter.setMeterStyle(TNeatoMeter::msStandard);
    settle();
    EXPECT_EQ(shown.counter.paints, 0);
    EXPECT_EQ(shown.meter.completed(), 100);
    EXPECT_EQ(shown.meter.bevelDepth(), TNeatoMeter::MaxBevelDepth);
}

TEST(NeatoMeterRepaint, BitmapRepaintsOnNewPictureOnly)
{
    ShownMeter shown;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    shown.meter.setBitmap(picture);
    settle();
    EXPECT_GT(shown.counter.paints, 0);

    shown.counter.paints = 0;
    // Handing the meter its own picture back counts as no change.
    shown.meter.setBitmap(shown.meter.bitmap());
    settle();
    EXPECT_EQ(shown.counter.paints, 0);
}

// A step of Completed that keeps the whole percentage still moves the fill edge of a
// meter wider than 100 pixels; the meter must show it, not keep the old edge.
TEST(NeatoMeterRepaint, FillEdgeFollowsCompletedWhenPercentStays)
{
    ShownMeter shown;
    TNeatoMeter& meter = shown.meter;
    // With one column for each unit of Total, 101 of 200 fills columns 0 to 100, so column 100
    // turns blue. An edge worked out from the whole percentage, still 50, would leave that column
    // in the background colour.
    meter.resize(200, 4);
    meter.setBevelType(TNeatoMeter::btNone);
    meter.setShowPercent(false);
    meter.setTotal(200);
    meter.setCompleted(100);
    settle();
    shown.counter.paints = 0;

    meter.setCompleted(101);
    settle();
    EXPECT_EQ(meter.percent(), 50);
    EXPECT_GT(shown.counter.paints, 0);
    EXPECT_EQ(renderMeter(meter).pixel(100, 1), rgb(clBlue));
}

// --- a new value on its own way ---------------------------------------------------------

// The window's CPU bar, 72 x 2 and refreshed every second, on a surface that records what
// it is handed.
class CpuBarOnSurface : public ::testing::Test {
protected:
    // The surface goes in before the meter is shown so that it sees the very first paint, and the
    // size and look are set early so that this paint already has them. The records are cleared
    // last, leaving the tests only their own effects.
    void SetUp() override
    {
        meter.setSurface(std::make_unique<FakeLedSurface>(calls));
        meter.installEventFilter(&counter);
        meter.resize(72, 2);
        meter.setBevelType(TNeatoMeter::btNone);
        meter.setShowPercent(false);
        meter.setForeColor(clRed);
        meter.setBackColor(clAqua);
        meter.show();
        settle();
        ASSERT_FALSE(calls.painted.empty()) << "the first picture comes with the first paint";
        calls = {};
        counter.paints = 0;
    }

    // The fake surface writes into this object while the meter owns the surface, so it is declared
    // before the meter and destroyed after it. Assigning {} empties it in place and the surface
    // goes on recording into it. Regions sent without a paint are listed in shown, paints add to
    // painted, and lastFrame is the latest picture from either.
    FakeLedSurface::Calls calls;
    PaintCounter counter;
    TNeatoMeter meter;
};

TEST_F(CpuBarOnSurface, ANewValueSendsOnlyThePixelsBetweenTheEdgesWithoutARepaint)
{
    // 50 % fills 36 columns, 75 % 54: columns 36 to 53 change colour.
    meter.setCompleted(75);
    settle();
    ASSERT_EQ(calls.shown.size(), 1u);
    EXPECT_EQ(calls.shown[0], QRegion(36, 0, 18, 2));
    EXPECT_EQ(counter.paints, 0);
    // A render paints, and hands its picture over too: the one shown is taken first.
    QImage shown = calls.lastFrame;
    EXPECT_EQ(shown, renderMeter(meter));

    // The edge goes back from column 54 to 72 * 10 / 100 = 7, truncated, so 47 columns from 7 on
    // change. No settle() comes before the check: the setter hands the pixels over before it
    // returns.
    meter.setCompleted(10);
    ASSERT_EQ(calls.shown.size(), 2u);
    EXPECT_EQ(calls.shown[1], QRegion(7, 0, 47, 2));
    shown = calls.lastFrame;
    EXPECT_EQ(shown, renderMeter(meter));
}

TEST_F(CpuBarOnSurface, AValueThatMovesNoPixelOrRepeatsSendsNothing)
{
    // Both calls move the edge, so what they send is cleared before the real check. The paint
    // counter is left alone on purpose: its zero at the end covers these two changes as well.
    meter.setTotal(200);
    meter.setCompleted(100);
    settle();
    calls = {};
    // 100 and 101 of 200 both fill 36 of 72 columns.
    meter.setCompleted(101);
    meter.setCompleted(101);
    settle();
    EXPECT_TRUE(calls.shown.empty());
    EXPECT_EQ(counter.paints, 0);
}

// A colour affects pixels on both sides of the edge, so it goes through an ordinary paint and adds
// nothing to shown. The value set afterwards must be drawn from the new look, not from a picture
// kept in the old colour.
TEST_F(CpuBarOnSurface, ANewLookRepaintsTheWholeAndTheNextValueIsDrawnInIt)
{
    meter.setForeColor(clBlue);
    settle();
    EXPECT_TRUE(calls.shown.empty());
    EXPECT_EQ(counter.paints, 1);
    ASSERT_FALSE(calls.painted.empty());
    QImage shown = calls.lastFrame;
    EXPECT_EQ(shown, renderMeter(meter));

    meter.setCompleted(80);
    ASSERT_EQ(calls.shown.size(), 1u);
    shown = calls.lastFrame;
    EXPECT_EQ(shown, renderMeter(meter));
}

// Meters of every look take a new value without a repaint: the picture handed over equals
// the meter drawn afresh, and the rectangle handed over holds every pixel that changed.
TEST(MeterOnSurface, EveryLookTakesANewValueWithoutARepaint)
{
    QImage tile(3, 3, QImage::Format_RGB32);
    tile.fill(Qt::darkGreen);
    tile.setPixel(1, 1, qRgb(200, 10, 10));
    const struct {
        const char* look;
        std::function<void(TNeatoMeter&)> setUp;
    } looks[] = {
        {"plain with a border and a bevel",
         [](TNeatoMeter& m) {
             m.setBorderStyle(TMeterBase::bsSingle);
             m.setBevelDepth(2);
             m.setShowPercent(false);
         }},
        {"bottom to top, like the battery gauge",
         [](TNeatoMeter& m) {
             m.setDirection(TNeatoMeter::mdBottomToTop);
             m.setShowPercent(false);
         }},
        {"right to left without a bevel",
         [](TNeatoMeter& m) {
             m.setDirection(TNeatoMeter::mdRightToLeft);
             m.setBevelType(TNeatoMeter::btNone);
             m.setShowPercent(false);
         }},
        {"with the percentage", [](TNeatoMeter& m) { m.setShowPercent(true); }},
        {"with tiles",
         [&tile](TNeatoMeter& m) {
             m.setBitmap(tile);
             m.setBitmapDrawStyle(TNeatoMeter::dsTile);
             m.setShowPercent(false);
         }},
    };
    for (const auto& look : looks) {
        FakeLedSurface::Calls calls;
        PaintCounter counter;
        TNeatoMeter meter;
        meter.setSurface(std::make_unique<FakeLedSurface>(calls));
        meter.installEventFilter(&counter);
        meter.resize(40, 30);
        look.setUp(meter);
        meter.show();
        settle();
        counter.paints = 0;
        // Starting from 50, the values move the edge forwards and backwards and reach both ends,
        // and no two neighbours are equal, so each step has something to send.
        for (int value : {80, 15, 100, 0}) {
            // Rendering counts as a paint and reaches the surface, so the picture from before the
            // change is taken first and the records are cleared after it.
            const QImage before = renderMeter(meter);
            calls = {};
            counter.paints = 0;
            meter.setCompleted(value);
            settle();
            EXPECT_EQ(counter.paints, 0) << look.look << " at " << value;
            ASSERT_EQ(calls.shown.size(), 1u) << look.look << " at " << value;
            const QImage shown = calls.lastFrame;  // a render paints, and hands its picture over too
            const QImage after = renderMeter(meter);
            EXPECT_EQ(shown, after) << look.look << " at " << value;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    // The check runs one way: a changed pixel must lie in the region, but the
                    // region may also hold unchanged ones. A new percentage text, for instance,
                    // can change pixels away from the fill edge.
                    if (before.pixel(x, y) != after.pixel(x, y)) {
                        EXPECT_TRUE(calls.shown[0].contains(QPoint(x, y)))
                            << look.look << " at " << value << ": " << x << "," << y;
                    }
                }
            }
        }
    }
}

// --- plain-colour painting ------------------------------------------------------------

TEST(NeatoMeterPaint, BatteryGaugeFillsBottomRows)
{
    TNeatoMeter meter;
    makeGauge(meter);
    // 40 * 55 / 100 = 22 rows filled: (0, 18, 25, 40); empty (0, 0, 25, 18).
    expectPixels(renderMeter(meter), meter.rect(),
                 [](int, int y) { return y >= 18 ? rgb(clBlack) : rgb(clAqua); });
}

// 1 of 3 in an inner rectangle 100 pixels wide fills 100 * 1 / 3 = 33 columns.
TEST(NeatoMeterPaint, FillIsMeasuredInTheInnerRectangle)
{
    TNeatoMeter meter;
    meter.resize(102, 5);
    meter.setShowPercent(false);
    meter.setBevelType(TNeatoMeter::btNone);
    meter.setBorderStyle(TMeterBase::bsSingle);
    meter.setTotal(3);
    meter.setCompleted(1);
    const QImage image = renderMeter(meter);
    // The frame takes columns 0 and 101, so the inner ones are 1 to 100 and the 33 filled ones end
    // at x = 33. Row 2 is the middle of the five, clear of the frame.
    for (int x = 1; x <= 100; ++x)
        EXPECT_EQ(image.pixel(x, 2), x <= 33 ? rgb(clBlue) : rgb(clWhite)) << x;
}

TEST(NeatoMeterPaint, FullMeterHasNoEmptyPart)
{
    TNeatoMeter meter;
    makeGauge(meter);
    // 150 is cut to Total, so the fill covers the whole height.
    meter.setCompleted(150);
    expectPixels(renderMeter(meter), meter.rect(), [](int, int) { return rgb(clBlack); });
}

// A negative amount, or a negative Total that makes Percent exceed 100, keeps the
// fill inside the frame.
TEST(NeatoMeterPaint, OutOfRangeAmountsStayInsideTheFrame)
{
    // -50 of 100 gives a negative length, which must draw as no fill at all. -8 of -4 gives 200 %,
    // which must stop at the inner rectangle. Total has to be set first: it cuts the initial 50 to
    // -4, and -8 is then below the limit and kept.
    const struct {
        int total;
        int completed;
        QRgb inner;
    } cases[] = {{100, -50, rgb(clWhite)}, {-4, -8, rgb(clBlue)}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.completed);
        TNeatoMeter meter;
        meter.resize(20, 6);
        meter.setShowPercent(false);
        meter.setBevelType(TNeatoMeter::btNone);
        meter.setBorderStyle(TMeterBase::bsSingle);
        meter.setTotal(row.total);
        meter.setCompleted(row.completed);
        const QImage image = renderMeter(meter);
        const QRgb frame = rgb(SystemColorBase + 6);
        expectPixels(image, meter.rect(), [&](int x, int y) {
            const bool edge = x == 0 || y == 0 || x == 19 || y == 5;
            return edge ? frame : row.inner;
        });
    }
}

// A direction and the rectangle that must be filled at 25 %; the far edges show up as 20 - 5 = 15
// for right to left and 10 - 2 = 8 for bottom to top.
struct DirectionCase {
    TNeatoMeter::TMeterDirection direction;
    QRect filled;
};

class NeatoMeterDirectionTable : public ::testing::TestWithParam<DirectionCase> {};

// A 20 x 10 meter at 25 %: a = 5 columns, c = 2 rows (10 * 25 / 100, truncated).
TEST_P(NeatoMeterDirectionTable, FillStartsAtItsEdge)
{
    TNeatoMeter meter;
    meter.resize(20, 10);
    meter.setBevelType(TNeatoMeter::btNone);
    meter.setShowPercent(false);
    meter.setBackColor(clWhite);
    meter.setForeColor(clRed);
    meter.setDirection(GetParam().direction);
    meter.setCompleted(25);
    const QRect filled = GetParam().filled;
    expectPixels(renderMeter(meter), meter.rect(),
                 [&](int x, int y) { return filled.contains(x, y) ? rgb(clRed) : rgb(clWhite); });
}

INSTANTIATE_TEST_SUITE_P(Directions, NeatoMeterDirectionTable,
                         ::testing::Values(DirectionCase{TNeatoMeter::mdLeftToRight, QRect(0, 0, 5, 10)},
                                           DirectionCase{TNeatoMeter::mdRightToLeft, QRect(15, 0, 5, 10)},
                                           DirectionCase{TNeatoMeter::mdTopToBottom, QRect(0, 0, 20, 2)},
                                           DirectionCase{TNeatoMeter::mdBottomToTop, QRect(0, 8, 20, 2)}));

// Distinct palette colours, so frame, shadow and highlight can be told apart.
class NeatoMeterBevel : public ::testing::TestWithParam<TNeatoMeter::TBevelType> {
protected:
    // The palette belongs to the whole application, so it is saved here and put back in TearDown;
    // otherwise later tests would draw with these colours.
    void SetUp() override
    {
        m_saved = QApplication::palette();
        QPalette palette = m_saved;
        palette.setColor(QPalette::WindowText, QColor(0x10, 0x20, 0x30));
        palette.setColor(QPalette::Dark, QColor(0x40, 0x40, 0x40));
        palette.setColor(QPalette::Light, QColor(0xE0, 0xE0, 0xE0));
        QApplication::setPalette(palette);
    }
    void TearDown() override { QApplication::setPalette(m_saved); }

    QPalette m_saved;
};

// One frame pixel and three rings leave the inner rectangle 4 pixels smaller on every side.
TEST_P(NeatoMeterBevel, DepthThreeWithSingleBorder)
{
    const bool raised = GetParam() == TNeatoMeter::btRaised;
    const QRgb frame = qRgb(0x10, 0x20, 0x30);
    const QRgb shadow = qRgb(0x40, 0x40, 0x40);
    const QRgb highlight = qRgb(0xE0, 0xE0, 0xE0);
    const QRgb a = raised ? shadow : highlight;  // bottom row and right column
    const QRgb b = raised ? highlight : shadow;  // top row and left column
    const int w = 14;
    const int h = 12;

    TNeatoMeter meter;
    meter.resize(w, h);
    meter.setBorderStyle(TMeterBase::bsSingle);
    meter.setBevelType(GetParam());
    meter.setBevelDepth(3);
    meter.setShowPercent(false);
    meter.setCompleted(100);
    meter.setForeColor(clRed);

    expectPixels(renderMeter(meter), meter.rect(), [&](int x, int y) -> QRgb {
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
            return frame;
        // Each ring lies one pixel further in, and the four ranges don't overlap, so every corner
        // has one owner: both bottom corners take a, both top corners take b. The third ring has
        // its right column at 10 and its bottom row at 8, which leaves x 4 to 9 and y 4 to 7 for
        // the fill.
        for (int ring = 1; ring <= 3; ++ring) {
            const int left = ring, top = ring, right = w - 1 - ring, bottom = h - 1 - ring;
            if (y == bottom && x >= left && x <= right - 1)
                return a;
            if (x == right && y >= top + 1 && y <= bottom)
                return a;
            if (y == top && x >= left + 1 && x <= right)
                return b;
            if (x == left && y >= top && y <= bottom - 1)
                return b;
        }
        return rgb(clRed);
    });
}

INSTANTIATE_TEST_SUITE_P(Types, NeatoMeterBevel, ::testing::Values(TNeatoMeter::btInset, TNeatoMeter::btRaised));

TEST(NeatoMeterPaint, NoBevelWhenTypeNoneOrDepthZero)
{
    // Either setting alone must remove the bevel, so each is tried with the other at its default.
    // The full meter is then blue right up to its border.
    for (const bool typeNone : {true, false}) {
        TNeatoMeter meter;
        meter.resize(10, 6);
        meter.setShowPercent(false);
        meter.setCompleted(100);
        if (typeNone)
            meter.setBevelType(TNeatoMeter::btNone);
        else
            meter.setBevelDepth(0);
        expectPixels(renderMeter(meter), meter.rect(), [](int, int) { return rgb(clBlue); });
    }
}

// --- text ---------------------------------------------------------------------------

TNeatoMeter* textMeter(int completed)
{
    // The meter has no parent, so the caller owns it; the tests put it in a unique_ptr at once.
    // Without a bevel or border the inner width is the full 120 pixels, which puts the fill edge
    // of a half-full meter at x = 60.
    auto* meter = new TNeatoMeter;
    meter->resize(120, 24);
    QFont font = meter->font();
    font.setPixelSize(18);
    font.setBold(true);
    meter->setFont(font);
    meter->setBevelType(TNeatoMeter::btNone);
    meter->setCaption("MWMWMWMW");
    meter->setBackColor(clWhite);
    meter->setForeColor(clBlue);
    meter->setCompleted(completed);
    return meter;
}

// At the fill edge the text changes from BackColor (over the fill) to ForeColor (over
// the rest): left of the edge the half meter looks like the full one, right of it like
// the empty one.
TEST(NeatoMeterText, ColourChangesExactlyAtTheFillEdge)
{
    std::unique_ptr<TNeatoMeter> full(textMeter(100));
    std::unique_ptr<TNeatoMeter> none(textMeter(0));
    std::unique_ptr<TNeatoMeter> half(textMeter(50));
    const QImage fullImage = renderMeter(*full);
    const QImage noneImage = renderMeter(*none);
    const QImage halfImage = renderMeter(*half);

    int glyphPixelsLeft = 0;
    int glyphPixelsRight = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 120; ++x) {
            // Over the blue fill only glyphs are white, and over the white rest only glyphs are
            // blue. The counts make sure that text lies on both sides of x = 60; on blank halves
            // the comparison below would prove nothing about the text.
            glyphPixelsLeft += x < 60 && fullImage.pixel(x, y) == rgb(clWhite);
            glyphPixelsRight += x >= 60 && noneImage.pixel(x, y) == rgb(clBlue);
        }
    }
    ASSERT_GT(glyphPixelsLeft, 20) << "caption not drawn over the fill";
    ASSERT_GT(glyphPixelsRight, 20) << "caption not drawn over the empty part";

    expectPixels(halfImage, half->rect(),
                 [&](int x, int y) { return x < 60 ? fullImage.pixel(x, y) : noneImage.pixel(x, y); });
}

TEST(NeatoMeterText, PercentTextIsDrawnUnlessSwitchedOff)
{
    std::unique_ptr<TNeatoMeter> meter(textMeter(0));
    // With an empty caption the percentage is drawn instead. A negative value fills nothing, so
    // the text stands on white in ForeColor and a single blue pixel is enough to prove it.
    meter->setCaption(QString());
    meter->setCompleted(-3);
    const QImage withText = renderMeter(*meter);
    bool textSeen = false;
    for (int y = 0; y < 24 && !textSeen; ++y)
        for (int x = 0; x < 120 && !textSeen; ++x)
            textSeen = withText.pixel(x, y) == rgb(clBlue);
    EXPECT_TRUE(textSeen) << "\"-3%\" not drawn";

    meter->setShowPercent(false);
    expectPixels(renderMeter(*meter), meter->rect(), [](int, int) { return rgb(clWhite); });
}

TEST(NeatoMeterText, UseFontColorDrawsBothHalvesInTheFontColour)
{
    std::unique_ptr<TNeatoMeter> meter(textMeter(50));
    QPalette palette = meter->palette();
    // The font colour is the palette's WindowText. Green is neither the fill nor the background,
    // so it can be recognised on both sides of the edge.
    palette.setColor(QPalette::WindowText, QColor(0, 0x80, 0));
    meter->setPalette(palette);
    meter->setUseFontColor(true);
    const QImage image = renderMeter(*meter);
    int left = 0;
    int right = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 120; ++x) {
            const QRgb p = image.pixel(x, y);
            const QRgb ground = x < 60 ? rgb(clBlue) : rgb(clWhite);
            // A pixel is either exactly the font colour or exactly the ground on its side of x =
            // 60, so a blended glyph edge, or text left in ForeColor or BackColor on the opposite
            // ground, fails the test.
            if (p == qRgb(0, 0x80, 0))
                (x < 60 ? left : right)++;
            else
                ASSERT_EQ(p, ground) << x << ", " << y;
        }
    }
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);
}

} // namespace
