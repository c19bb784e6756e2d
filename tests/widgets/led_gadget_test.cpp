#include "widgets/led_font.h"
#include "widgets/led_label.h"

#include "widgets/led_test_support.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QPalette>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

const QRgb Back = qRgb(0, 0, 0);
const QRgb Lit = qRgb(0, 255, 0);
const QRgb Unlit = qRgb(0, 0x40, 0);

// At SegmentSize 1 (cell pitch 8, row pitch 20, first cell at x = 1) one pixel that only
// segment i covers, relative to the cell origin. Segments 15 and 16 share (7,14); the
// comma alone reaches (7,15). The colon dots sit on pixels of segments 4 and 11.
constexpr std::array<QPoint, 19> Probe = {{
    {},
    {3, 2}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 6}, {3, 8}, {5, 8}, {2, 10},
    {3, 11}, {4, 11}, {5, 11}, {6, 11}, {3, 14}, {7, 14}, {7, 15}, {4, 5}, {4, 9},
}};

QPoint cellOrigin(int column, int row) { return {1 + 8 * column, 20 * row}; }

QRgb pixelAt(const QImage& image, QPoint origin, QPoint offset)
{
    const QPoint p = origin + offset;
    return image.pixel(p);
}

// What one cell at SegmentSize 1 must show: a mask of lit segments 1..16, ColonCode, or
// NotDrawn for a cell that shows only the background.
constexpr int NotDrawn = -1;

void expectCell(const QImage& image, int column, int row, int expected)
{
    SCOPED_TRACE("cell " + std::to_string(column) + "," + std::to_string(row));
    const QPoint origin = cellOrigin(column, row);
    if (expected == NotDrawn) {
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(pixelAt(image, origin, {x, y}), Back) << x << "," << y;
        return;
    }
    if (expected == ColonCode) {
        EXPECT_EQ(pixelAt(image, origin, Probe[17]), Lit);
        EXPECT_EQ(pixelAt(image, origin, Probe[18]), Lit);
        // A line leaves out its last point: each dot is one pixel.
        EXPECT_EQ(pixelAt(image, origin, {4, 6}), Back);
        EXPECT_EQ(pixelAt(image, origin, {4, 10}), Back);
        for (int segment = 1; segment <= 16; ++segment) {
            if (segment == 4 || segment == 11)
                continue;
            EXPECT_EQ(pixelAt(image, origin, Probe[size_t(segment)]), Back) << "segment " << segment;
        }
        return;
    }
    const auto lit = [&](int segment) { return (expected & segmentBit(segment)) != 0; };
    for (int segment = 1; segment <= 14; ++segment)
        EXPECT_EQ(pixelAt(image, origin, Probe[size_t(segment)]), lit(segment) ? Lit : Unlit) << "segment " << segment;
    // Unlit points and commas are not drawn at all.
    EXPECT_EQ(pixelAt(image, origin, Probe[15]), lit(15) || lit(16) ? Lit : Back) << "point";
    EXPECT_EQ(pixelAt(image, origin, Probe[16]), lit(16) ? Lit : Back) << "comma";
}

void expectCells(const QImage& image, int columns, const std::vector<int>& cells)
{
    for (size_t i = 0; i < cells.size(); ++i)
        expectCell(image, int(i) % columns, int(i) / columns, cells[i]);
}

// A label at SegmentSize 1 with the given cells.
struct SmallLabel {
    explicit SmallLabel(int columns = 4, int rows = 1)
    {
        label.setSegmentSize(1);
        label.setColumns(columns);
        label.setRows(rows);
    }
    QImage show(const QString& caption)
    {
        label.setCaption(caption);
        return renderGadget(label);
    }
    TLEDLabel label;
};

quint16 litMask(std::initializer_list<int> segments)
{
    quint16 mask = 0;
    for (const int s : segments)
        mask |= segmentBit(s);
    return mask;
}

// ---------------------------------------------------------------- the font

struct FontRow {
    char character;
    std::initializer_list<int> segments;  // as the font table lists them
};

const FontRow FontRows[] = {
    {'*', {3, 4, 5, 7, 8, 10, 11, 12}}, {'+', {4, 7, 8, 11}}, {',', {16}}, {'-', {7, 8}},
    {'.', {15}}, {'/', {5, 10}}, {'0', {1, 2, 5, 6, 9, 10, 13, 14}}, {'1', {4, 11}},
    {'2', {1, 6, 7, 8, 9, 14}}, {'3', {1, 6, 7, 8, 13, 14}}, {'4', {2, 6, 7, 8, 13}},
    {'5', {1, 2, 7, 8, 13, 14}}, {'6', {1, 2, 7, 8, 9, 13, 14}}, {'7', {1, 6, 13}},
    {'8', {1, 2, 6, 7, 8, 9, 13, 14}}, {'9', {1, 2, 6, 7, 8, 13, 14}}, {'<', {5, 12}},
    {'>', {3, 10}}, {'\\', {3, 12}}, {'A', {1, 2, 6, 7, 8, 9, 13}}, {'B', {1, 4, 6, 8, 11, 13, 14}},
    {'C', {1, 2, 9, 14}}, {'D', {1, 4, 6, 11, 13, 14}}, {'E', {1, 2, 7, 8, 9, 14}},
    {'F', {1, 2, 7, 8, 9}}, {'G', {1, 2, 8, 9, 13, 14}}, {'H', {2, 6, 7, 8, 9, 13}},
    {'I', {1, 4, 11, 14}}, {'J', {6, 9, 13, 14}}, {'K', {2, 5, 7, 9, 12}}, {'L', {2, 9, 14}},
    {'M', {2, 3, 5, 6, 9, 13}}, {'N', {2, 3, 6, 9, 12, 13}}, {'O', {1, 2, 6, 9, 13, 14}},
    {'P', {1, 2, 6, 7, 8, 9}}, {'Q', {1, 2, 6, 9, 12, 13, 14, 15}}, {'R', {1, 2, 6, 7, 8, 9, 12}},
    {'S', {1, 2, 7, 12, 14}}, {'T', {1, 4, 11}}, {'U', {2, 6, 9, 13, 14}}, {'V', {2, 5, 9, 10}},
    {'W', {2, 6, 9, 10, 12, 13}}, {'X', {3, 5, 10, 12}}, {'Y', {3, 5, 11}}, {'Z', {1, 5, 10, 14}},
};

class FontAtSizeOne : public ::testing::TestWithParam<FontRow> {};

TEST_P(FontAtSizeOne, LightsExactlyItsSegments)
{
    const FontRow& row = GetParam();
    const quint16 mask = litMask(row.segments);
    EXPECT_EQ(charMask(char32_t(row.character)), mask) << "mask column disagrees with the segment column";

    SmallLabel small;
    const QImage image = small.show(QString(QChar(row.character)));
    // A leading point or comma is given a blank cell to join, so it shows in the first cell.
    expectCells(image, 4, {mask, 0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(EveryCharacter, FontAtSizeOne, ::testing::ValuesIn(FontRows),
                         [](const auto& info) { return "code" + std::to_string(int(info.param.character)); });

TEST(LedFont, ColonShowsOnlyItsTwoDots)
{
    SmallLabel small;
    expectCells(small.show(":"), 4, {ColonCode, 0, 0, 0});
}

TEST(LedFont, LowerCaseLooksLikeUpperCase)
{
    SmallLabel small(8);
    const QImage lower = small.show("abcdefgh");
    EXPECT_EQ(lower, small.show("ABCDEFGH"));
    for (char c = 'i'; c <= 'z'; ++c)
        EXPECT_EQ(small.show(QString(QChar(c))), small.show(QString(QChar(c - 32)))) << c;
}

TEST(LedFont, CharactersOutsideTheFontAreBlankCells)
{
    SmallLabel small;
    const QImage empty = small.show("");
    expectCells(empty, 4, {0, 0, 0, 0});
    for (const QString& text : {QStringLiteral("%= "), QStringLiteral("\t#\u00e9?"), QStringLiteral("\U0001F600")})
        EXPECT_EQ(small.show(text), empty) << text.toStdString();
}

// Every pixel of a blank cell at SegmentSize 1: segments 1 to 14 unlit, lines without
// their last points, diagonal half steps kept on the side of the first point.
TEST(LedFont, BlankCellPixelsAtSizeOne)
{
    const char* const picture[20] = {
        "........", "........", "..####..", "..#.#.#.", "..#.#.#.", "..#####.", "..#####.",
        "........", "..####..", "..#.#.#.", "..#.#.#.", "..#####.", "..#####.", "........",
        "..####..", "........", "........", "........", "........", "........",
    };
    SmallLabel small;
    const QImage image = small.show("");
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(image.pixel(1 + x, y), picture[y][x] == '#' ? Unlit : Back) << x << "," << y;
        EXPECT_EQ(image.pixel(0, y), Back);  // left of the first cell
    }
}

TEST(LedFont, DecimalPointIsOnePixelAtSizeOne)
{
    SmallLabel small;
    const QImage image = small.show("8.");
    const QPoint origin = cellOrigin(0, 0);
    EXPECT_EQ(pixelAt(image, origin, {7, 14}), Lit);
    for (const QPoint p : {QPoint(6, 14), QPoint(7, 13), QPoint(7, 15)})
        EXPECT_EQ(pixelAt(image, origin, p), Back) << p.x() << "," << p.y();
}

// ---------------------------------------------------------------- layout

struct LayoutRow {
    const char* name;
    QString caption;
    int columns;
    int rows;
    std::vector<int> cells;  // row by row
};

quint16 m(char c) { return charMask(char32_t(c)); }

std::vector<LayoutRow> layoutRows()
{
    const quint16 point = m('.');
    return {
        {"PointJoinsItsCell", "12.5", 4, 1, {m('1'), quint16(m('2') | point), m('5'), 0}},
        {"LeadingPointGetsACell", ".5", 4, 1, {point, m('5'), 0, 0}},
        {"SecondPointTakesACell", "1..2", 4, 1, {quint16(m('1') | point), point, m('2'), 0}},
        {"CommaJoinsToo", "7,", 4, 1, {quint16(m('7') | m(',')), 0, 0, 0}},
        {"PointOnAColonStaysAColon", ":.", 4, 1, {ColonCode, 0, 0, 0}},
        {"TextBeyondTheCellsIsCut", " 9:05:03 AM", 8, 1,
         {0, m('9'), ColonCode, m('0'), m('5'), ColonCode, m('0'), m('3')}},
        {"PointJoinsTheLastCell", "ABCD.E", 4, 1, {m('A'), m('B'), m('C'), quint16(m('D') | point)}},
        {"CrLfBreaksTheLine", "AB\r\nCD", 4, 2, {m('A'), m('B'), 0, 0, m('C'), m('D'), 0, 0}},
        {"LineFeedAloneDoesNothing", "A\nB", 4, 1, {m('A'), m('B'), 0, 0}},
        {"CrOnTheLastRowEndsTheDisplay", "AB\rCD", 4, 1, {m('A'), m('B'), 0, 0}},
        {"TextWrapsIntoTheNextRow", "ABCDEF", 4, 2, {m('A'), m('B'), m('C'), m('D'), m('E'), m('F'), 0, 0}},
        {"ShortTextPadsTheLaterRows", "A", 2, 3, {m('A'), 0, 0, 0, 0, 0}},
        // Six characters fill the 2 x 3 cells by count, so the third row is not padded.
        {"LongTextLeavesUnusedRowsBare", "AB\r\n\n\n", 2, 3, {m('A'), m('B'), 0, 0, NotDrawn, NotDrawn}},
        {"FullLastRowStopsWithoutBlanks", "ABCDE", 2, 2, {m('A'), m('B'), m('C'), m('D')}},
    };
}

class Layout : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(Layout, Cells)
{
    const LayoutRow& row = GetParam();
    SmallLabel small(row.columns, row.rows);
    expectCells(small.show(row.caption), row.columns, row.cells);
}

INSTANTIATE_TEST_SUITE_P(Examples, Layout, ::testing::ValuesIn(layoutRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutEdges, PointAfterALineBreakJoinsTheCellLeftOfTheRow)
{
    SmallLabel small(4, 2);
    const QImage image = small.show("AB\r\n.C");
    // The joined cell starts one pitch left of the row (x = -7): only its point, at
    // x = -7 + 7, falls inside the control.
    EXPECT_EQ(image.pixel(0, 20 + 14), Lit);
    expectCells(image, 4, {m('A'), m('B'), 0, 0, m('C'), 0, 0, 0});
}

// ---------------------------------------------------------------- colours

TEST(LedColours, UnlitLikeTheBackgroundShowsOnlyLitSegments)
{
    SmallLabel small;
    small.label.setUnlitColor(clBlack);
    const QImage image = small.show("1");
    const QPoint origin = cellOrigin(0, 0);
    EXPECT_EQ(pixelAt(image, origin, Probe[4]), Lit);
    EXPECT_EQ(pixelAt(image, origin, Probe[11]), Lit);
    for (const int segment : {1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 14})
        EXPECT_EQ(pixelAt(image, origin, Probe[size_t(segment)]), Back) << segment;
}

TEST(LedColours, LitLikeTheBackgroundHidesLitSegments)
{
    SmallLabel small;
    small.label.setLitColor(0x000000);
    const QImage image = small.show("1.");
    const QPoint origin = cellOrigin(0, 0);
    EXPECT_EQ(pixelAt(image, origin, Probe[4]), Back);
    EXPECT_EQ(pixelAt(image, origin, Probe[15]), Back);
    EXPECT_EQ(pixelAt(image, origin, Probe[1]), Unlit);
}

TEST(LedColours, SystemColoursCompareByTheirResolvedValue)
{
    SmallLabel small;
    const QRgb face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button).rgb();
    small.label.setBackColor(clBtnFace);
    small.label.setUnlitColor(TColor(qRed(face) | (qGreen(face) << 8) | (qBlue(face) << 16)));
    const QImage image = small.show("1");
    EXPECT_EQ(pixelAt(image, cellOrigin(0, 0), Probe[1]), face);
    EXPECT_EQ(pixelAt(image, cellOrigin(0, 0), Probe[4]), Lit);
    EXPECT_EQ(image.pixel(0, 0), face);
}

// ---------------------------------------------------------------- geometry and size

TEST(LedGeometry, CoordinatesRoundToNearestHalvesToEven)
{
    const std::pair<double, int> cases[] = {{3.5, 4}, {4.5, 4}, {7.5, 8}, {10.5, 10}, {2.8, 3},
                                            {7.8, 8}, {20.2, 20}, {25.2, 25}, {5.5, 6}, {8.5, 8}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(scaleCoordinate(value, 1), expected) << value;
    EXPECT_EQ(scaleCoordinate(3.5, 2), 7);
    EXPECT_EQ(scaleCoordinate(2.8, 3), 8);
    EXPECT_EQ(scaleCoordinate(10.5, 3), 32);
}

TEST(LedGeometry, NewGadgetKeepsItsSizeUntilAGeometryPropertyChanges)
{
    TLEDLabel label;
    EXPECT_EQ(label.size(), QSize(75, 31));
    label.setColumns(4);
    label.setSegmentSize(2);
    label.setDrawMode(dmPolygon);
    EXPECT_EQ(label.size(), QSize(75, 31));
    label.setColumns(5);
    EXPECT_EQ(label.size(), QSize(85, 30));
}

struct SizeRow {
    TLEDDrawMode mode;
    int segmentSize;
    int columns;
    int rows;
    QSize size;
};

class AutomaticSize : public ::testing::TestWithParam<SizeRow> {};

TEST_P(AutomaticSize, FollowsTheGeometry)
{
    const SizeRow& row = GetParam();
    TLEDLabel label;
    label.setDrawMode(row.mode);
    label.setSegmentSize(row.segmentSize);
    label.setColumns(row.columns + 1);
    label.setColumns(row.columns);
    label.setRows(row.rows);
    EXPECT_EQ(label.size(), row.size);
}

INSTANTIATE_TEST_SUITE_P(
    AllThreeCases, AutomaticSize,
    ::testing::Values(SizeRow{dmPolygon, 2, 4, 1, {68, 30}}, SizeRow{dmPolygon, 3, 8, 2, {272, 120}},
                      SizeRow{dmPolygon, 16, 1, 1, {255, 450}}, SizeRow{dmPolygon, 1, 4, 1, {36, 20}},
                      SizeRow{dmLine, 1, 4, 2, {36, 40}}, SizeRow{dmLine, 2, 4, 1, {58, 40}},
                      SizeRow{dmLine, 3, 5, 2, {114, 120}}));

TEST(LedGeometry, SizeTwoToOneSwitchesToTheLineGeometry)
{
    TLEDLabel label;
    label.setColumns(3);
    ASSERT_EQ(label.size(), QSize(51, 30));
    label.setSegmentSize(1);
    EXPECT_EQ(label.size(), QSize(27, 20));
    label.setCaption("1");
    // The line geometry: segment 4 of the first cell runs down x = 1 + 4.
    EXPECT_EQ(renderGadget(label).pixel(5, 4), Lit);
}

TEST(LedGeometry, SegmentSizeIsClampedToItsRange)
{
    TLEDLabel label;
    label.setSegmentSize(0);
    EXPECT_EQ(label.segmentSize(), 1);
    label.setSegmentSize(40);
    EXPECT_EQ(label.segmentSize(), 16);
}

TEST(LedGeometry, PolygonCellsAtSizeTwo)
{
    TLEDLabel label;
    label.setColumns(5);
    label.setColumns(4);
    label.setCaption("8.8,:8");
    const QImage image = renderGadget(label);
    ASSERT_EQ(image.size(), QSize(68, 30));
    for (const int x : {2, 19, 53}) {
        SCOPED_TRACE(x);
        // Top bar (2,2) (3,1) (11,1) (12,2) (11,3) (3,3): rows 1 and 2.
        EXPECT_EQ(image.pixel(x + 7, 1), Lit);
        EXPECT_EQ(image.pixel(x + 7, 2), Lit);
        EXPECT_EQ(image.pixel(x + 7, 3), Back);
        EXPECT_EQ(image.pixel(x + 11, 1), Back);  // the bevelled corner
        EXPECT_EQ(image.pixel(x + 7, 26), Lit);   // bottom bar
        EXPECT_EQ(image.pixel(x + 3, 14), Lit);   // middle left half bar
        EXPECT_EQ(image.pixel(x + 1, 14), Back);
        EXPECT_EQ(image.pixel(x - 1, 14), Back);
    }
    // Cell 0 carries the point (14,25)-(16,27): pixels 14..15 x 25..26.
    for (const QPoint p : {QPoint(16, 25), QPoint(17, 26), QPoint(16, 26)})
        EXPECT_EQ(image.pixel(p), Lit);
    EXPECT_EQ(image.pixel(18, 25), Back);
    EXPECT_EQ(image.pixel(16, 27), Back);
    // Cell 1 carries the comma, whose tail runs down towards (13,30).
    EXPECT_EQ(image.pixel(19 + 15, 26), Lit);
    EXPECT_EQ(image.pixel(19 + 14, 27), Lit);
    EXPECT_EQ(image.pixel(19 + 13, 28), Lit);
    EXPECT_EQ(image.pixel(19 + 15, 27), Back);
    // Cell 2 is the colon: dots (6,10)-(8,12) and (6,16)-(8,18), nothing else.
    EXPECT_EQ(image.pixel(36 + 6, 10), Lit);
    EXPECT_EQ(image.pixel(36 + 7, 17), Lit);
    EXPECT_EQ(image.pixel(36 + 7, 12), Back);
    EXPECT_EQ(image.pixel(36 + 7, 2), Back);
    EXPECT_EQ(image.pixel(36 + 3, 14), Back);
    EXPECT_EQ(image.pixel(36 + 7, 26), Back);
    EXPECT_EQ(image.pixel(52, 2), Back);
}

// The polygon geometry at every size and at two device pixel ratios against an independent
// point-in-polygon test: a device pixel is unlit exactly when its centre lies inside one
// of the 14 scaled segment polygons (pixels whose centre lies on an edge are not judged).
class PolygonGeometry : public ::testing::TestWithParam<std::tuple<int, qreal>> {};

TEST_P(PolygonGeometry, PixelCentresInsideTheSegments)
{
    const auto [size, ratio] = GetParam();
    TLEDLabel label;
    label.setColumns(1);
    label.setSegmentSize(size);
    const QImage image = renderGadget(label, ratio);
    const int k = size - 1;

    std::vector<QPolygonF> polygons;
    for (int segment = 1; segment <= 14; ++segment) {
        QPolygonF polygon;
        for (int i = 0; i < SegmentPointCounts[size_t(segment - 1)]; ++i) {
            const LedPoint& p = SegmentPolygons[size_t(6 * (segment - 1) + i)];
            polygon << QPointF((size + scaleCoordinate(p.x, k)) * ratio, scaleCoordinate(p.y, k) * ratio);
        }
        polygons.push_back(polygon);
    }
    const auto onEdge = [&](QPointF c) {
        for (const QPolygonF& polygon : polygons) {
            for (int i = 0; i < polygon.size(); ++i) {
                const QPointF a = polygon[i];
                const QPointF b = polygon[(i + 1) % polygon.size()];
                const double cross = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
                const bool within = std::min(a.x(), b.x()) <= c.x() && c.x() <= std::max(a.x(), b.x())
                    && std::min(a.y(), b.y()) <= c.y() && c.y() <= std::max(a.y(), b.y());
                if (within && std::abs(cross) < 1e-9)
                    return true;
            }
        }
        return false;
    };
    int judged = 0;
    int mismatches = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            if (onEdge(centre))
                continue;
            bool inside = false;
            for (const QPolygonF& polygon : polygons)
                inside = inside || polygon.containsPoint(centre, Qt::OddEvenFill);
            ++judged;
            if (image.pixel(x, y) != (inside ? Unlit : Back) && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << (inside ? " should be unlit" : " should be background");
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(judged, image.width() * image.height() / 2);
}

INSTANTIATE_TEST_SUITE_P(EverySize, PolygonGeometry,
                         ::testing::Combine(::testing::Range(2, 17), ::testing::Values(1.0, 2.0)));

// The line geometry at every size: pen width S, the first cell at x = S.
class LineGeometry : public ::testing::TestWithParam<int> {};

TEST_P(LineGeometry, LinesOfPenWidthS)
{
    const int s = GetParam();
    TLEDLabel label;
    label.setDrawMode(dmLine);
    label.setSegmentSize(s);
    label.setColumns(3);
    label.setCaption("1");
    const QImage image = renderGadget(label);
    const int offset = (s - 1) / 2;  // the pen is centred on the line
    // Segment 4, lit: a vertical of width s from (4s, 3s) down to (4s, 7s), its end left out.
    const int left = s + 4 * s - offset;
    const int top = 3 * s - offset;
    for (int x = left; x < left + s; ++x) {
        EXPECT_EQ(image.pixel(x, top), Lit) << x;
        EXPECT_EQ(image.pixel(x, top - 1), Unlit) << x;  // the top bar, right above
        EXPECT_EQ(image.pixel(x, top + 2 * s), Lit) << x;
        EXPECT_EQ(image.pixel(x, top + 4 * s), Back) << x;
    }
    EXPECT_EQ(image.pixel(left - 1, top), Back);
    EXPECT_EQ(image.pixel(left + s, top), Back);
    // Segment 1, unlit: the top bar at y = 2s.
    EXPECT_EQ(image.pixel(s + 4 * s, 2 * s - offset), Unlit);
    // The second cell starts one pitch (8s) on.
    EXPECT_EQ(image.pixel(left + 8 * s, 5 * s), Unlit);
    EXPECT_EQ(image.pixel(0, 0), Back);
}

INSTANTIATE_TEST_SUITE_P(EverySize, LineGeometry, ::testing::Range(1, 17));

TEST(LedGeometry, LineWidthCutsTheLastCell)
{
    TLEDLabel label;
    label.setDrawMode(dmLine);
    label.setCaption("8888");
    ASSERT_EQ(label.size(), QSize(58, 40));
    // The fourth cell's right-hand verticals stand at x = 2 + 3 * 16 + 12 = 62, outside.
    const QImage image = renderGadget(label);
    EXPECT_EQ(image.pixel(2 + 3 * 16 + 4, 2 * 2), Lit);  // its top bar starts inside
}

// ---------------------------------------------------------------- painting

TEST(LedPainting, OnScreenAndOffScreenGiveTheSamePicture)
{
    for (const qreal ratio : {1.0, 2.0}) {
        for (const int size : {1, 2, 3}) {
            TLEDLabel label;
            label.setSegmentSize(size);
            label.setColumns(6);
            label.setRows(2);
            label.setCaption("12.5:AB\r\n,X*");
            const QImage offScreen = renderGadget(label, ratio);
            label.setDrawOnScreen(true);
            EXPECT_EQ(renderGadget(label, ratio), offScreen) << "size " << size << " ratio " << ratio;
        }
    }
}

TEST(LedPainting, HighDensityDrawsCrispAtDeviceResolution)
{
    TLEDLabel label;
    label.setColumns(4);
    label.setColumns(3);
    label.setCaption("8.:");
    const QImage image = renderGadget(label, 2.0);
    ASSERT_EQ(image.size(), QSize(102, 60));
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_EQ(colours, (std::set<QRgb>{Back, Lit, Unlit}));

    // Not a doubled 1x picture: the diagonal edges step by single device pixels.
    const QImage single = renderGadget(label, 1.0);
    QImage doubled = single.scaled(single.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    doubled.setDevicePixelRatio(2.0);
    EXPECT_NE(image, doubled);
    // The decimal point (14,25)-(16,27) covers device pixels 2 * (2 + 14) .. 2 * (2 + 16) - 1.
    EXPECT_EQ(image.pixel(32, 50), Lit);
    EXPECT_EQ(image.pixel(35, 53), Lit);
    EXPECT_EQ(image.pixel(36, 50), Back);
    EXPECT_EQ(image.pixel(31, 50), Back);
}

// The line geometry (the main window's read-outs) on a denser screen: each logical pixel of
// the ratio-1 picture becomes the device pixels whose centres lie inside it, so at a whole
// ratio the picture is the ratio-1 picture enlarged, every segment twice as thick at
// ratio 2, and at any ratio it has no gap and no colour but the three of the read-out.
struct ScaledLook {
    const char* name;
    TLEDDrawMode mode;
    int segmentSize;
    qreal ratio;
};

void PrintTo(const ScaledLook& look, std::ostream* out) { *out << look.name; }

const ScaledLook ScaledLooks[] = {
    {"Size1Ratio2", dmPolygon, 1, 2.0},  {"Size1Ratio3", dmPolygon, 1, 3.0},
    {"Size1Ratio1_5", dmPolygon, 1, 1.5}, {"Size1Ratio1_25", dmPolygon, 1, 1.25},
    {"Lines2Ratio2", dmLine, 2, 2.0},    {"Lines3Ratio1_5", dmLine, 3, 1.5},
};

// The ratio-1 picture seen at `ratio`: each device pixel takes the colour of the logical
// pixel under its centre (the one before on a tie); a centre beyond the picture sees the
// background.
QImage sampledAtDeviceCentres(const QImage& single, qreal ratio, QSize device)
{
    QImage sampled(device, QImage::Format_RGB32);
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const QPoint logical(int(std::ceil((x + 0.5) / ratio)) - 1, int(std::ceil((y + 0.5) / ratio)) - 1);
            sampled.setPixel(x, y, single.rect().contains(logical) ? single.pixel(logical) : Back);
        }
    }
    sampled.setDevicePixelRatio(ratio);
    return sampled;
}

class ScaledLines : public ::testing::TestWithParam<ScaledLook> {};

TEST_P(ScaledLines, TheRatioOnePictureEnlarged)
{
    const ScaledLook& look = GetParam();
    TLEDLabel label;
    label.setDrawMode(look.mode);
    label.setSegmentSize(look.segmentSize);
    label.setColumns(8);
    label.setRows(2);
    // Every segment, lit and unlit, with diagonals, points, a comma and a colon.
    label.setCaption("8*:MW,X.\r\n0KNV/<>Z");
    const QImage single = renderGadget(label, 1.0);
    const QImage scaled = renderGadget(label, look.ratio);
    EXPECT_EQ(scaled, sampledAtDeviceCentres(single, look.ratio, scaled.size()));
    if (look.ratio == std::floor(look.ratio)) {
        QImage enlarged = single.scaled(single.size() * int(look.ratio), Qt::IgnoreAspectRatio,
                                        Qt::FastTransformation);
        enlarged.setDevicePixelRatio(look.ratio);
        EXPECT_EQ(scaled, enlarged) << "not the ratio-1 picture enlarged";
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, ScaledLines, ::testing::ValuesIn(ScaledLooks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LedPainting, SegmentsAtRatioTwoAreTwiceAsThick)
{
    TLEDLabel label;
    label.setSegmentSize(1);
    label.setColumns(1);
    label.setCaption("8");
    const QImage image = renderGadget(label, 2.0);
    // The top bar, (2,2) to (6,2) from the cell at x = 1: device rows 4 and 5, columns 6 to 13.
    for (int x = 6; x < 14; ++x) {
        EXPECT_EQ(image.pixel(x, 3), Back) << x;
        EXPECT_EQ(image.pixel(x, 4), Lit) << x;
        EXPECT_EQ(image.pixel(x, 5), Lit) << x;
    }
    // The upper left upright, (2,3) to (2,7): device columns 6 and 7, rows 6 to 13, lit
    // where the unlit diagonal (2,3) to (4,7) does not cross it.
    for (int y = 10; y < 14; ++y) {
        EXPECT_EQ(image.pixel(5, y), Back) << y;
        EXPECT_EQ(image.pixel(6, y), Lit) << y;
        EXPECT_EQ(image.pixel(7, y), Lit) << y;
    }
}

TEST(LedPainting, ShownWidgetPaintsTheSamePicture)
{
    TLEDLabel label;
    label.setSegmentSize(1);
    label.setCaption("AB.1");
    label.show();
    settleEvents();
    EXPECT_EQ(label.grab().toImage().convertToFormat(QImage::Format_RGB32), renderGadget(label));
}

TEST(LedPainting, MouseGoesThroughToTheWindow)
{
    TLEDLabel label;
    EXPECT_TRUE(label.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Setters repaint only when the value changes; DrawOnScreen always repaints.
struct SetterRow {
    const char* name;
    void (*change)(TLEDLabel&);
    bool repaints;
};

const SetterRow SetterRows[] = {
    {"SameBackColor", [](TLEDLabel& l) { l.setBackColor(clBlack); }, false},
    {"NewBackColor", [](TLEDLabel& l) { l.setBackColor(clBlue); }, true},
    {"SameLitColor", [](TLEDLabel& l) { l.setLitColor(clLime); }, false},
    {"NewLitColor", [](TLEDLabel& l) { l.setLitColor(clRed); }, true},
    {"SameUnlitColor", [](TLEDLabel& l) { l.setUnlitColor(UnlitGreen); }, false},
    {"NewUnlitColor", [](TLEDLabel& l) { l.setUnlitColor(clAqua); }, true},
    {"SameDrawOnScreen", [](TLEDLabel& l) { l.setDrawOnScreen(false); }, true},
    {"SameDrawMode", [](TLEDLabel& l) { l.setDrawMode(dmPolygon); }, false},
    {"NewDrawMode", [](TLEDLabel& l) { l.setDrawMode(dmLine); }, true},
    {"SameSegmentSize", [](TLEDLabel& l) { l.setSegmentSize(2); }, false},
    {"SameColumns", [](TLEDLabel& l) { l.setColumns(4); }, false},
    {"NewColumns", [](TLEDLabel& l) { l.setColumns(3); }, true},
    {"SameRows", [](TLEDLabel& l) { l.setRows(1); }, false},
    {"SameCaption", [](TLEDLabel& l) { l.setCaption("12"); }, false},
    {"NewCaption", [](TLEDLabel& l) { l.setCaption("13"); }, true},
};

class Setters : public ::testing::TestWithParam<SetterRow> {};

TEST_P(Setters, RepaintOnlyOnChange)
{
    PaintCounting<TLEDLabel> label;
    label.setCaption("12");
    label.show();
    settleEvents();
    ASSERT_GT(label.paints, 0);
    const int before = label.paints;
    GetParam().change(label);
    settleEvents();
    EXPECT_EQ(label.paints > before, GetParam().repaints);
}

INSTANTIATE_TEST_SUITE_P(Each, Setters, ::testing::ValuesIn(SetterRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
