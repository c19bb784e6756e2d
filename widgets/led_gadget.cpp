#include "widgets/led_gadget.h"

#include "widgets/led_font.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

// The segments are rasterised here rather than by QPainter so that every pixel is decided
// by one rule at any device pixel ratio, and nothing is ever blended:
// - a polygon covers the device pixels whose centres lie inside it (left and top edges
//   inside, right and bottom edges outside);
// - a line of width w is a w x w pen moved pixel by pixel from its first point towards its
//   last one, which it leaves out; halfway steps stay on the side of the first point.

struct LedScaledPoints {
    bool thinSegments = false;  // line geometry: dmLine, or dmPolygon at SegmentSize 1
    int cellPitch = 0;
    std::array<QPoint, MaxPolygonPoints * SegmentCount> points{};
};

// A drawing surface in device pixels, clipped to the control.
class LedCanvas {
public:
    LedCanvas(qreal ratio, int deviceWidth, int deviceHeight)
        : m_ratio(ratio), m_width(deviceWidth), m_height(deviceHeight) {}
    virtual ~LedCanvas() = default;

    qreal ratio() const { return m_ratio; }

    void fillAll(QRgb color) { fill(0, 0, m_width, m_height, color); }

    // Device pixels x0 .. x1 - 1 of row y.
    void fillSpan(int y, int x0, int x1, QRgb color)
    {
        if (y < 0 || y >= m_height)
            return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, m_width);
        if (x0 < x1)
            fill(x0, y, x1 - x0, 1, color);
    }

    void fillPolygon(const QPointF* vertices, int count, QRgb color);
    void drawLine(QPoint from, QPoint to, int penWidth, QRgb color);

protected:
    virtual void fill(int x, int y, int width, int height, QRgb color) = 0;

private:
    qreal m_ratio;
    int m_width;
    int m_height;
    // Per device row, the columns a line covers; kept between lines to save allocations.
    std::vector<std::pair<int, int>> m_rowSpans;
};

namespace {

// The off-screen picture.
class ImageCanvas final : public LedCanvas {
public:
    ImageCanvas(QImage& image, qreal ratio) : LedCanvas(ratio, image.width(), image.height()), m_image(image) {}

protected:
    void fill(int x, int y, int width, int height, QRgb color) override
    {
        for (int row = y; row < y + height; ++row) {
            QRgb* line = reinterpret_cast<QRgb*>(m_image.scanLine(row)) + x;
            std::fill(line, line + width, color);
        }
    }

private:
    QImage& m_image;
};

// Straight onto the control (or any painter), device pixel by device pixel.
class PainterCanvas final : public LedCanvas {
public:
    PainterCanvas(QPainter& painter, qreal ratio, int deviceWidth, int deviceHeight)
        : LedCanvas(ratio, deviceWidth, deviceHeight), m_painter(painter) {}

protected:
    void fill(int x, int y, int width, int height, QRgb color) override
    {
        const qreal r = ratio();
        m_painter.fillRect(QRectF(x / r, y / r, width / r, height / r), QColor::fromRgb(color));
    }

private:
    QPainter& m_painter;
};

int deviceExtent(int logical, qreal ratio) { return int(std::ceil(logical * ratio)); }

// The nearest integer to numerator / denominator (denominator > 0), halves towards zero.
int roundHalfTowardZero(int numerator, int denominator)
{
    const int magnitude = (2 * std::abs(numerator) + denominator - 1) / (2 * denominator);
    return numerator < 0 ? -magnitude : magnitude;
}

QString prepareText(const QString& caption)
{
    if (!caption.isEmpty() && (caption.front() == u'.' || caption.front() == u','))
        return u' ' + caption;
    return caption;
}

bool isPoint(char32_t c) { return c == U'.' || c == U','; }

} // namespace

void LedCanvas::fillPolygon(const QPointF* vertices, int count, QRgb color)
{
    double top = vertices[0].y();
    double bottom = top;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, vertices[i].y());
        bottom = std::max(bottom, vertices[i].y());
    }
    const int firstRow = std::max(0, int(std::ceil(top - 0.5)));
    const int endRow = std::min(m_height, int(std::ceil(bottom - 0.5)));
    for (int row = firstRow; row < endRow; ++row) {
        const double centre = row + 0.5;
        std::array<double, MaxPolygonPoints> crossings{};
        int crossingCount = 0;
        for (int i = 0; i < count && i < MaxPolygonPoints; ++i) {
            const QPointF& a = vertices[i];
            const QPointF& b = vertices[(i + 1) % count];
            if ((a.y() <= centre && centre < b.y()) || (b.y() <= centre && centre < a.y()))
                crossings[crossingCount++] = a.x() + (centre - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        }
        for (int i = 1; i < crossingCount; ++i) {
            for (int j = i; j > 0 && crossings[size_t(j)] < crossings[size_t(j - 1)]; --j)
                std::swap(crossings[size_t(j)], crossings[size_t(j - 1)]);
        }
        for (int i = 0; i + 1 < crossingCount; i += 2)
            fillSpan(row, int(std::ceil(crossings[i] - 0.5)), int(std::ceil(crossings[i + 1] - 0.5)), color);
    }
}

void LedCanvas::drawLine(QPoint from, QPoint to, int penWidth, QRgb color)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int length = xMajor ? std::abs(dx) : std::abs(dy);
    if (length == 0)
        return;
    // The pen's last position is the one whose far edge reaches the line's last point.
    const int positions = std::max(1, length - penWidth + 1);
    const int majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int minorDelta = xMajor ? dy : dx;
    const int offset = (penWidth - 1) / 2;

    const int firstRow = std::min(from.y(), to.y()) - offset - penWidth;
    const int rowCount = std::abs(dy) + 2 * penWidth + 1;
    m_rowSpans.assign(size_t(rowCount), {INT_MAX, INT_MIN});
    for (int t = 0; t < positions; ++t) {
        const int major = t * majorStep;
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
        if (span.first < span.second)
            fillSpan(firstRow + i, span.first, span.second, color);
    }
}

TLEDGadget::TLEDGadget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(75, 31);
}

void TLEDGadget::setBackColor(TColor color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    update();
}

void TLEDGadget::setUnlitColor(TColor color)
{
    if (color == m_unlitColor)
        return;
    m_unlitColor = color;
    update();
}

void TLEDGadget::setLitColor(TColor color)
{
    if (color == m_litColor)
        return;
    m_litColor = color;
    update();
}

void TLEDGadget::setDrawOnScreen(bool onScreen)
{
    m_drawOnScreen = onScreen;
    update();
}

void TLEDGadget::setDrawMode(TLEDDrawMode mode)
{
    if (mode == m_drawMode)
        return;
    m_drawMode = mode;
    SetGeometry(m_rows, m_columns, m_segmentSize);
}

void TLEDGadget::setSegmentSize(int size)
{
    size = std::clamp(size, MinSegmentSize, MaxSegmentSize);
    if (size == m_segmentSize)
        return;
    SetGeometry(m_rows, m_columns, size);
}

void TLEDGadget::setColumns(int columns)
{
    columns = std::max(columns, 0);
    if (columns == m_columns)
        return;
    SetGeometry(m_rows, columns, m_segmentSize);
}

void TLEDGadget::setRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_rows)
        return;
    SetGeometry(rows, m_columns, m_segmentSize);
}

void TLEDGadget::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void TLEDGadget::SetGeometry(int rows, int columns, int segmentSize)
{
    m_rows = rows;
    m_columns = columns;
    m_segmentSize = segmentSize;
    const int s = segmentSize;
    if (m_drawMode == dmPolygon && s >= 2)
        resize(17 * columns * (s - 1), 30 * rows * (s - 1));
    else if (s == 1)
        resize(9 * columns, 20 * rows);
    else  // dmLine: the width stops short of the last cell's right-hand verticals
        resize(s * (9 * columns - 7), 20 * rows * s);
    update();
}

void TLEDGadget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTo(painter);
}

void TLEDGadget::paintTo(QPainter& painter) const
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const int deviceWidth = deviceExtent(width(), ratio);
    const int deviceHeight = deviceExtent(height(), ratio);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    bool drawn = false;
    if (!m_drawOnScreen) {
        QImage composed(deviceWidth, deviceHeight, QImage::Format_RGB32);
        // A null picture means there was no memory for it: then draw straight on.
        if (!composed.isNull()) {
            composed.setDevicePixelRatio(ratio);
            ImageCanvas canvas(composed, ratio);
            drawDisplay(canvas);
            painter.drawImage(QPointF(0, 0), composed);
            drawn = true;
        }
    }
    if (!drawn) {
        PainterCanvas canvas(painter, ratio, deviceWidth, deviceHeight);
        drawDisplay(canvas);
    }
    painter.restore();
}

TLEDGadget::ScaledPoints TLEDGadget::calcPoints() const
{
    ScaledPoints scaled;
    const int s = m_segmentSize;
    scaled.thinSegments = m_drawMode == dmPolygon && s == 1;
    scaled.cellPitch = nextPosition(Qt::Horizontal, 0);
    if (m_drawMode == dmLine || s == 1) {
        for (size_t i = 0; i < SegmentLines.size(); ++i)
            scaled.points[i] = QPoint(scaleCoordinate(SegmentLines[i].x, s), scaleCoordinate(SegmentLines[i].y, s));
    } else {
        for (size_t i = 0; i < SegmentPolygons.size(); ++i)
            scaled.points[i] = QPoint(scaleCoordinate(SegmentPolygons[i].x, s - 1),
                                      scaleCoordinate(SegmentPolygons[i].y, s - 1));
    }
    return scaled;
}

int TLEDGadget::nextPosition(Qt::Orientation axis, int position) const
{
    const int s = m_segmentSize;
    const bool lineGeometry = m_drawMode == dmLine || s == 1;
    if (axis == Qt::Horizontal)
        return position + (lineGeometry ? 8 * s : 17 * (s - 1));
    return position + (lineGeometry ? 20 * s : 30 * (s - 1));
}

void TLEDGadget::drawDisplay(Canvas& canvas) const
{
    const ScaledPoints points = calcPoints();
    canvas.fillAll(ColorToRGB(m_backColor));
    paintText(canvas, points);
}

void TLEDGadget::paintText(Canvas& canvas, const ScaledPoints& points) const
{
    // Cells are counted in characters (code points), not in UTF-16 units.
    const qsizetype captionLength = m_caption.toUcs4().size();
    const QList<uint> text = prepareText(m_caption).toUcs4();
    const int s = m_segmentSize;
    int x = s;
    int y = 0;
    int row = 1;
    int count = 0;
    char32_t prev = 0;

    const auto drawCell = [&](quint16 code) {
        drawChar(code, canvas, points, x, y);
        x = nextPosition(Qt::Horizontal, x);
    };
    const auto newRow = [&] {
        ++row;
        if (row > m_rows)
            return false;
        y = nextPosition(Qt::Vertical, y);
        x = s;
        count = 0;
        return true;
    };
    // False when the layout has run out of rows.
    const auto wrap = [&] { return count != m_columns || newRow(); };

    for (const uint code : text) {
        const char32_t c = code;
        if (c == U'\r') {
            for (; count < m_columns; ++count)
                drawCell(0x0000);
            if (!newRow())
                return;
        } else if (c == U'\n') {
            // A line feed alone does not break the line.
        } else if (isPoint(c) && !isPoint(prev)) {
            x -= points.cellPitch;
            drawCell(charMask(c) | charMask(prev));
        } else {
            if (!wrap())
                return;
            drawCell(charMask(c));
            ++count;
        }
        prev = c;
    }
    for (; count < m_columns; ++count)
        drawCell(0x0000);
    if (captionLength < qsizetype(m_columns) * m_rows) {
        for (++row; row <= m_rows; ++row) {
            y = nextPosition(Qt::Vertical, y);
            x = s;
            for (int column = 0; column < m_columns; ++column)
                drawCell(0x0000);
        }
    }
}

void TLEDGadget::drawChar(quint16 code, Canvas& canvas, const ScaledPoints& points, int x, int y) const
{
    const QRgb lit = ColorToRGB(m_litColor);
    if (code == ColonCode) {
        drawSegment(17, lit, canvas, points, x, y);
        drawSegment(18, lit, canvas, points, x, y);
        return;
    }
    const QRgb back = ColorToRGB(m_backColor);
    const QRgb unlit = ColorToRGB(m_unlitColor);
    for (int segment = 1; segment <= 16; ++segment) {
        const bool on = code & segmentBit(segment);
        if (!on && segment >= 15)
            continue;  // unlit points and commas are not shown
        const QRgb color = on ? lit : unlit;
        if (color == back)
            continue;
        drawSegment(segment, color, canvas, points, x, y);
    }
}

void TLEDGadget::drawSegment(int segment, QRgb color, Canvas& canvas, const ScaledPoints& points,
                             int x, int y) const
{
    const qreal ratio = canvas.ratio();
    const int index = segment - 1;
    if (points.thinSegments || m_drawMode == dmLine) {
        const auto toDevice = [&](QPoint p) {
            return QPoint(qRound((x + p.x()) * ratio), qRound((y + p.y()) * ratio));
        };
        const int penWidth = std::max(1, qRound(m_segmentSize * ratio));
        canvas.drawLine(toDevice(points.points[size_t(2 * index)]), toDevice(points.points[size_t(2 * index + 1)]),
                        penWidth, color);
        return;
    }
    const int count = SegmentPointCounts[size_t(index)];
    std::array<QPointF, MaxPolygonPoints> vertices;
    for (int i = 0; i < count; ++i) {
        const QPoint& p = points.points[size_t(MaxPolygonPoints * index + i)];
        vertices[size_t(i)] = QPointF((x + p.x()) * ratio, (y + p.y()) * ratio);
    }
    canvas.fillPolygon(vertices.data(), count, color);
}
