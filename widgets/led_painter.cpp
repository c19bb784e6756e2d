/*
 * Turns cell codes into solid rectangles of device pixels. LedPainter scales the segment table
 * once per style, then picks the segments and colours of each cell and draws each one as a line or
 * a polygon on a LedCanvas. The canvas breaks these shapes into clipped rows and passes them to
 * the virtual fill, the one step that differs between targets: ImageCanvas writes to memory,
 * PainterCanvas calls QPainter. Because clipping comes first, a fill gets coordinates inside the
 * canvas and does not check them.
 */
#include "widgets/led_painter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The nearest integer to numerator / denominator (denominator > 0), halves towards zero.
int roundHalfTowardZero(int numerator, int denominator)
{
    // The - 1 sends exact halves down: 2/4 gives (4 + 3) / 8 = 0, while 3/4 gives (6 + 3) / 8 = 1.
    // Working on the magnitude makes negative values mirror positive ones.
    const int magnitude = (2 * std::abs(numerator) + denominator - 1) / (2 * denominator);
    return numerator < 0 ? -magnitude : magnitude;
}

// Polygon pitches are multiples of segmentSize - 1, so at size 1 they would be 0 and all cells
// would fall on one spot.
bool usesLineGeometry(TLEDDrawMode mode, int segmentSize) { return mode == dmLine || segmentSize == 1; }

void drawSegment(LedCanvas& canvas, const LedStyle& style, const LedPainter::ScaledPoints& points, int segment,
                 QRgb color, QPoint origin)
{
    // Segments are numbered from 1. The line table holds two points for each, the polygon table a
    // fixed block of MaxPolygonPoints, of which only the first `count` are used.
    const int index = segment - 1;
    if (points.lineGeometry) {
        canvas.drawLine(origin + points.points[size_t(2 * index)], origin + points.points[size_t(2 * index + 1)],
                        style.segmentSize, color);
        return;
    }
    const qreal ratio = canvas.ratio();
    const int count = SegmentPointCounts[size_t(index)];
    std::array<QPointF, MaxPolygonPoints> vertices;
    for (int i = 0; i < count; ++i) {
        const QPoint& p = points.points[size_t(MaxPolygonPoints * index + i)];
        // The ratio is applied without rounding, so polygon edges follow device pixels: logical 3
        // at ratio 1.5 stays 4.5.
        vertices[size_t(i)] = QPointF((origin.x() + p.x()) * ratio, (origin.y() + p.y()) * ratio);
    }
    canvas.fillPolygon(vertices.data(), count, color);
}

} // namespace

int LedCellPitch(TLEDDrawMode mode, int segmentSize)
{
    // At size 3 this gives 24 for lines and 34 for polygons.
    return usesLineGeometry(mode, segmentSize) ? 8 * segmentSize : 17 * (segmentSize - 1);
}

int LedRowPitch(TLEDDrawMode mode, int segmentSize)
{
    return usesLineGeometry(mode, segmentSize) ? 20 * segmentSize : 30 * (segmentSize - 1);
}

void LedCanvas::fillSpan(int y, int x0, int x1, QRgb color)
{
    if (y < 0 || y >= m_height)
        return;
    // x1 is exclusive, so it is clipped to the width itself; a span wholly outside ends up empty
    // and is dropped.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width);
    if (x0 < x1)
        fill(x0, y, x1 - x0, 1, color);
}

void LedCanvas::fillPolygon(const QPointF* vertices, int count, QRgb color)
{
    // Scans row by row through the pixel centres and fills between pairs of edge crossings. It
    // needs at least one vertex.
    double top = vertices[0].y();
    double bottom = top;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, vertices[i].y());
        bottom = std::max(bottom, vertices[i].y());
    }
    // ceil(v - 0.5) is the first row whose centre is at or below v. A top of 2.5 starts at row 2,
    // and a bottom of 4.5 ends before row 4, so polygons that share an edge do not overlap.
    const int firstRow = std::max(0, int(std::ceil(top - 0.5)));
    const int endRow = std::min(m_height, int(std::ceil(bottom - 0.5)));
    for (int row = firstRow; row < endRow; ++row) {
        const double centre = row + 0.5;
        std::array<double, MaxPolygonPoints> crossings{};
        int crossingCount = 0;
        for (int i = 0; i < count && i < MaxPolygonPoints; ++i) {
            const QPointF& a = vertices[i];
            const QPointF& b = vertices[(i + 1) % count];
            // Taking one end of the edge and not the other counts a vertex on the centre line once
            // where the outline passes through, so crossings come in pairs. Horizontal edges never
            // match, which also keeps the division from having a zero divisor.
            if ((a.y() <= centre && centre < b.y()) || (b.y() <= centre && centre < a.y()))
                crossings[crossingCount++] = a.x() + (centre - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        }
        // An insertion sort from left to right, enough for at most MaxPolygonPoints values.
        for (int i = 1; i < crossingCount; ++i) {
            for (int j = i; j > 0 && crossings[size_t(j)] < crossings[size_t(j - 1)]; --j)
                std::swap(crossings[size_t(j)], crossings[size_t(j - 1)]);
        }
        // Same rounding as for the rows: crossings at 1.5 and 4.5 fill columns 1 to 3.
        for (int i = 0; i + 1 < crossingCount; i += 2)
            fillSpan(row, int(std::ceil(crossings[i] - 0.5)), int(std::ceil(crossings[i + 1] - 0.5)), color);
    }
}

int LedDeviceEdge(int logical, qreal ratio)
{
    // At ratio 1.5 logical pixels 0, 1, 2 and 3 begin at 0, 2, 3 and 5, so their widths alternate
    // between 2 and 1.
    return ratio == 1.0 ? logical : int(std::floor(logical * ratio + 0.5));
}

void LedCanvas::fillLogical(int x, int y, int width, int height, QRgb color)
{
    // Both ends go through LedDeviceEdge instead of scaling the width, so neighbouring rectangles
    // meet exactly.
    const int left = std::max(LedDeviceEdge(x, m_ratio), 0);
    const int top = std::max(LedDeviceEdge(y, m_ratio), 0);
    const int right = std::min(LedDeviceEdge(x + width, m_ratio), m_width);
    const int bottom = std::min(LedDeviceEdge(y + height, m_ratio), m_height);
    if (left < right && top < bottom)
        fill(left, top, right - left, bottom - top, color);
}

void LedCanvas::drawLine(QPoint from, QPoint to, int penWidth, QRgb color)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // The pen moves one pixel at a time along the longer axis, and the other coordinate is worked
    // out from that.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int length = xMajor ? std::abs(dx) : std::abs(dy);
    if (length == 0)
        return;
    // The pen's last position is the one whose far edge reaches the line's last point.
    const int positions = std::max(1, length - penWidth + 1);
    const int majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int minorDelta = xMajor ? dy : dx;
    // Centres the pen on the line; an even width has its extra pixel to the right and below, so
    // widths 3 and 4 both use 1.
    const int offset = (penWidth - 1) / 2;

    // Rows are logical here. The spare penWidth above and below keeps row - firstRow inside
    // m_rowSpans for lines in either direction.
    const int firstRow = std::min(from.y(), to.y()) - offset - penWidth;
    const int rowCount = std::abs(dy) + 2 * penWidth + 1;
    // An empty span: the first pen position replaces both ends, and rows the pen never touches
    // fail the test before fillLogical.
    m_rowSpans.assign(size_t(rowCount), {INT_MAX, INT_MIN});
    for (int t = 0; t < positions; ++t) {
        const int major = t * majorStep;
        // With a minor distance of 3 over a length of 6, steps 1, 2 and 3 give 0, 1 and 1.
        const int minor = roundHalfTowardZero(t * minorDelta, length);
        const int left = from.x() + (xMajor ? major : minor) - offset;
        const int top = from.y() + (xMajor ? minor : major) - offset;
        for (int row = top; row < top + penWidth; ++row) {
            auto& span = m_rowSpans[size_t(row - firstRow)];
            span.first = std::min(span.first, left);
            span.second = std::max(span.second, left + penWidth);
        }
    }
    for (int i = 0; i < rowCount; ++i) {
        const auto& span = m_rowSpans[size_t(i)];
        // Successive pen positions touch or overlap, so one span per row has no gaps and each row
        // is filled once.
        if (span.first < span.second)
            fillLogical(span.first, firstRow + i, span.second - span.first, 1, color);
    }
}

ImageCanvas::ImageCanvas(QImage& image, qreal ratio)
    : LedCanvas(ratio, image.width(), image.height()), m_image(image)
{
}

void ImageCanvas::fill(int x, int y, int width, int height, QRgb color)
{
    for (int row = y; row < y + height; ++row) {
        // The cast needs a 32-bit format. scanLine detaches a shared picture first, so other
        // copies keep their pixels.
        QRgb* line = reinterpret_cast<QRgb*>(m_image.scanLine(row)) + x;
        std::fill(line, line + width, color);
    }
}

PainterCanvas::PainterCanvas(QPainter& painter, qreal ratio, int deviceWidth, int deviceHeight)
    : LedCanvas(ratio, deviceWidth, deviceHeight), m_painter(painter)
{
}

void PainterCanvas::fill(int x, int y, int width, int height, QRgb color)
{
    const qreal r = ratio();
    // Dividing by the ratio cancels the painter's own scaling: device column 3 at ratio 2 is
    // passed as 1.5.
    m_painter.fillRect(QRectF(x / r, y / r, width / r, height / r), QColor::fromRgb(color));
}

namespace LedPainter {

ScaledPoints scalePoints(TLEDDrawMode mode, int segmentSize)
{
    ScaledPoints scaled;
    const int s = segmentSize;
    // Stored with the points, because it tells drawSegment how the array is laid out.
    scaled.lineGeometry = usesLineGeometry(mode, s);
    if (scaled.lineGeometry) {
        for (size_t i = 0; i < SegmentLines.size(); ++i)
            scaled.points[i] = QPoint(scaleCoordinate(SegmentLines[i].x, s), scaleCoordinate(SegmentLines[i].y, s));
    } else {
        for (size_t i = 0; i < SegmentPolygons.size(); ++i)
            scaled.points[i] = QPoint(scaleCoordinate(SegmentPolygons[i].x, s - 1),
                                      scaleCoordinate(SegmentPolygons[i].y, s - 1));
    }
    return scaled;
}

void drawCell(LedCanvas& canvas, const LedStyle& style, const ScaledPoints& points, quint16 code, QPoint origin)
{
    // Compared as a whole before any bit is tested, since this code is not a mask. Its segments 17
    // and 18 lie beyond the loop below, and no unlit segments are drawn with them.
    if (code == ColonCode) {
        drawSegment(canvas, style, points, 17, style.lit, origin);
        drawSegment(canvas, style, points, 18, style.lit, origin);
        return;
    }
    for (int segment = 1; segment <= 16; ++segment) {
        const bool on = code & segmentBit(segment);
        if (!on && segment >= 15)
            continue;  // unlit points and commas are not shown
        const QRgb color = on ? style.lit : style.unlit;
        // Saves work, but relies on the caller having already filled the cell with the background
        // colour.
        if (color == style.back)
            continue;
        drawSegment(canvas, style, points, segment, color, origin);
    }
}

} // namespace LedPainter
