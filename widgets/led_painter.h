#pragma once

#include "widgets/led_font.h"

#include <QPoint>
#include <QRgb>
#include <QSize>

#include <array>
#include <utility>
#include <vector>

class QImage;
class QPainter;

enum TLEDDrawMode {
    dmPolygon = 0,  // filled polygons; at SegmentSize 1 the line geometry is used instead
    dmLine = 1,     // solid lines of pen width SegmentSize
};

// How the cells of one read-out look: the geometry and the resolved colours.
struct LedStyle {
    TLEDDrawMode drawMode = dmPolygon;
    int segmentSize = 2;
    QRgb back = 0;
    QRgb unlit = 0;
    QRgb lit = 0;
    qreal ratio = 1.0;  // device pixels per logical pixel

    bool operator==(const LedStyle&) const = default;
};

// Pitches of the cell grid in logical pixels.
int LedCellPitch(TLEDDrawMode mode, int segmentSize);
int LedRowPitch(TLEDDrawMode mode, int segmentSize);

// The device pixel column (or row) at which logical pixel `logical` begins: a logical pixel
// covers the device pixels whose centres lie inside it, a centre on the edge between two
// going to the one before, as Qt rounds the rectangles and pictures around the read-outs.
// At a whole ratio n a logical pixel is an n x n block; at any ratio the logical pixels
// tile the device without gap or overlap.
int LedDeviceEdge(int logical, qreal ratio);

// A drawing surface in device pixels, clipped to its extent.
class LedCanvas {
public:
    LedCanvas(qreal ratio, int deviceWidth, int deviceHeight)
        : m_ratio(ratio), m_width(deviceWidth), m_height(deviceHeight) {}
    virtual ~LedCanvas() = default;

    qreal ratio() const { return m_ratio; }

    void fillAll(QRgb color) { fill(0, 0, m_width, m_height, color); }
    // Device pixels x0 .. x1 - 1 of row y.
    void fillSpan(int y, int x0, int x1, QRgb color);
    void fillPolygon(const QPointF* vertices, int count, QRgb color);
    // A line in logical pixels, each drawn as the device pixels it covers.
    void drawLine(QPoint from, QPoint to, int penWidth, QRgb color);

protected:
    virtual void fill(int x, int y, int width, int height, QRgb color) = 0;

private:
    // The device pixels of a rectangle of logical pixels.
    void fillLogical(int x, int y, int width, int height, QRgb color);

    qreal m_ratio;
    int m_width;
    int m_height;
    // Per device row, the columns a line covers; kept between lines to save allocations.
    std::vector<std::pair<int, int>> m_rowSpans;
};

// An RGB32 picture as a canvas; the picture outlives the canvas.
class ImageCanvas final : public LedCanvas {
public:
    ImageCanvas(QImage& image, qreal ratio);

protected:
    void fill(int x, int y, int width, int height, QRgb color) override;

private:
    QImage& m_image;
};

// Straight onto a painter's device, device pixel by device pixel.
class PainterCanvas final : public LedCanvas {
public:
    PainterCanvas(QPainter& painter, qreal ratio, int deviceWidth, int deviceHeight);

protected:
    void fill(int x, int y, int width, int height, QRgb color) override;

private:
    QPainter& m_painter;
};

// The rasteriser of LED cells. It keeps no state: every pixel follows from the style, the
// cell's code and its origin, by one rule at any device pixel ratio, and nothing is blended:
// - a polygon covers the device pixels whose centres lie inside it (left and top edges
//   inside, right and bottom edges outside), so at a higher ratio its edges are finer;
// - a line of width w is a w x w pen moved logical pixel by logical pixel from its first
//   point towards its last one, which it leaves out; halfway steps stay on the side of the
//   first point. Each logical pixel it covers is then drawn as the device pixels whose
//   centres lie inside it (LedDeviceEdge): at ratio 2 a line is the ratio-1 line doubled,
//   twice as thick and with the same steps, rather than a thinner line at device resolution.
// Every segment of a cell lies inside the cell's pitch-by-row-pitch rectangle.
namespace LedPainter {

// The segment table of the style's geometry, scaled.
struct ScaledPoints {
    bool lineGeometry = false;  // dmLine, or dmPolygon at SegmentSize 1
    std::array<QPoint, MaxPolygonPoints * SegmentCount> points{};
};
ScaledPoints scalePoints(TLEDDrawMode mode, int segmentSize);

// One cell with `code` (a character mask or ColonCode) at the logical origin (x, y).
void drawCell(LedCanvas& canvas, const LedStyle& style, const ScaledPoints& points, quint16 code, QPoint origin);

} // namespace LedPainter
