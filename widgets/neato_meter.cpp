#include "widgets/neato_meter.h"

#include "widgets/led_surface.h"
#include "widgets/tile_draw.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Fills the pixels of r if it has any; shrinking rings can leave nothing to paint.
void fillSpan(QPainter& painter, const QRect& r, const QColor& color)
{
    if (r.width() > 0 && r.height() > 0)
        painter.fillRect(r, color);
}

// XOR with white: every pixel of r shows its inverse colour.
void invertRect(QPainter& painter, const QRect& r)
{
    if (r.isEmpty())
        return;
    const QPainter::CompositionMode oldMode = painter.compositionMode();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(r, QColor(Qt::white));
    painter.setCompositionMode(oldMode);
}

// The smallest rectangle holding every pixel in which two pictures differ; all of the
// second one when their sizes differ.
QRect changedRect(const QImage& before, const QImage& after)
{
    if (before.size() != after.size())
        return after.rect();
    int left = after.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < after.height(); ++y) {
        const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* is = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        int x = 0;
        while (x < after.width() && was[x] == is[x])
            ++x;
        if (x == after.width())
            continue;
        int last = after.width() - 1;
        while (was[last] == is[last])
            --last;
        left = std::min(left, x);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

TNeatoMeter::TNeatoMeter(QWidget* parent)
    : TMeterBase(parent)
    , m_surface(CreateLedSurface(*this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(180, 25);
}

TNeatoMeter::~TNeatoMeter() = default;

void TNeatoMeter::setSurface(std::unique_ptr<LedSurface> surface)
{
    m_surface = std::move(surface);
    m_painted = false;
    update();
}

void TNeatoMeter::setBevelDepth(int depth)
{
    depth = std::clamp(depth, 0, MaxBevelDepth);
    if (depth == m_bevelDepth)
        return;
    m_bevelDepth = depth;
    update();
}

void TNeatoMeter::setBevelType(TBevelType type)
{
    if (type == m_bevelType)
        return;
    m_bevelType = type;
    update();
}

void TNeatoMeter::setBitmap(const QImage& bitmap)
{
    if (&bitmap == &m_bitmap || bitmap.cacheKey() == m_bitmap.cacheKey())
        return;
    m_bitmap = bitmap.isNull() ? QImage() : bitmap.convertToFormat(QImage::Format_RGB32);
    update();
}

void TNeatoMeter::setBitmapDrawStyle(TBitmapDrawStyle style)
{
    if (style == m_bitmapDrawStyle)
        return;
    m_bitmapDrawStyle = style;
    update();
}

void TNeatoMeter::setDirection(TMeterDirection direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    update();
}

void TNeatoMeter::setMeterStyle(TMeterStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    update();
}

void TNeatoMeter::setUseFontColor(bool use)
{
    if (use == m_useFontColor)
        return;
    m_useFontColor = use;
    update();
}

// Composed in an image of our own and copied in one step: the inverted tiles need a
// raster operation on what was drawn, whatever device the widget is painted on.
void TNeatoMeter::compose(QImage& image, qreal ratio) const
{
    const QSize device(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (image.size() != device || image.format() != QImage::Format_RGB32)
        image = QImage(device, QImage::Format_RGB32);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(ratio);
    // Fonts sized in points must come out as large as on the widget's own screen.
    image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    QPainter canvas(&image);
    QRect r = rect();
    drawBorder(canvas, r);
    drawBevel(canvas, r);
    DrawContent(canvas, r);
}

void TNeatoMeter::paintTo(QPainter& painter) const
{
    QImage image;
    compose(image, painter.device() ? painter.device()->devicePixelRatio() : 1.0);
    if (!image.isNull())
        painter.drawImage(QPointF(0, 0), image);
}

void TNeatoMeter::paintEvent(QPaintEvent* event)
{
    compose(m_frame, devicePixelRatioF());
    if (m_frame.isNull())
        return;
    QPainter(this).drawImage(QPointF(0, 0), m_frame);
    m_painted = true;
    m_surface->painted(m_frame, event->region());
}

void TNeatoMeter::valueChanged()
{
    if (!m_painted) {
        update();
        return;
    }
    QRect changed;
    if (!moveFillEdge(changed)) {
        compose(m_nextFrame, devicePixelRatioF());
        if (m_nextFrame.isNull()) {
            update();
            return;
        }
        changed = changedRect(m_frame, m_nextFrame);
        m_frame.swap(m_nextFrame);
    }
    if (!changed.isEmpty())
        m_surface->show(m_frame, {&changed, 1});
}

// Once a second a painter on the picture would touch far more code than the few pixels it
// changes, and at that rate the code comes from memory, not from the caches.
bool TNeatoMeter::moveFillEdge(QRect& changed)
{
    if (!m_bitmap.isNull() || !displayText().isEmpty())
        return false;
    const qreal ratio = devicePixelRatioF();
    const int scale = int(ratio);
    if (scale != ratio || m_frame.devicePixelRatio() != ratio || m_frame.size() != size() * scale
        || m_frame.format() != QImage::Format_RGB32)
        return false;
    const auto [filled, empty] = fillParts(contentRect());
    int left = m_frame.width();
    int right = -1;
    int top = m_frame.height();
    int bottom = -1;
    const auto fill = [&](const QRect& logical, QRgb color) {
        const QRect device = QRect(logical.topLeft() * scale, logical.size() * scale) & m_frame.rect();
        for (int y = device.top(); y <= device.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_frame.scanLine(y));
            for (int x = device.left(); x <= device.right(); ++x) {
                if (line[x] == color)
                    continue;
                line[x] = color;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    };
    fill(filled, ColorToQColor(foreColor()).rgb());
    if (percent() < 100)
        fill(empty, ColorToQColor(backColor()).rgb());
    changed = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    return true;
}

void TNeatoMeter::resizeEvent(QResizeEvent* event)
{
    m_surface->placementChanged();
    TMeterBase::resizeEvent(event);
}

void TNeatoMeter::moveEvent(QMoveEvent* event)
{
    m_surface->placementChanged();
    TMeterBase::moveEvent(event);
}

void TNeatoMeter::showEvent(QShowEvent* event)
{
    m_surface->placementChanged();
    TMeterBase::showEvent(event);
}

void TNeatoMeter::hideEvent(QHideEvent* event)
{
    m_surface->placementChanged();
    TMeterBase::hideEvent(event);
}

void TNeatoMeter::drawBorder(QPainter& painter, QRect& r) const
{
    if (borderStyle() != bsSingle)
        return;
    const QColor frame = ColorToQColor(clWindowFrame);
    fillSpan(painter, QRect(r.left(), r.top(), r.width(), 1), frame);
    fillSpan(painter, QRect(r.left(), r.bottom(), r.width(), 1), frame);
    fillSpan(painter, QRect(r.left(), r.top(), 1, r.height()), frame);
    fillSpan(painter, QRect(r.right(), r.top(), 1, r.height()), frame);
    r.adjust(1, 1, -1, -1);
}

// Each ring: colour A on the bottom row and right column, colour B on the top row and
// left column; light below and right looks sunken (btInset), the reverse raised.
void TNeatoMeter::drawBevel(QPainter& painter, QRect& r) const
{
    if (m_bevelDepth <= 0 || m_bevelType == btNone)
        return;
    const QColor a = ColorToQColor(m_bevelType == btInset ? clBtnHighlight : clBtnShadow);
    const QColor b = ColorToQColor(m_bevelType == btInset ? clBtnShadow : clBtnHighlight);
    for (int ring = 0; ring < m_bevelDepth; ++ring) {
        const int left = r.left();
        const int top = r.top();
        const int right = r.left() + r.width();   // exclusive
        const int bottom = r.top() + r.height();  // exclusive
        fillSpan(painter, QRect(left, bottom - 1, right - 1 - left, 1), a);
        fillSpan(painter, QRect(right - 1, top + 1, 1, bottom - 1 - top), a);
        fillSpan(painter, QRect(left + 1, top, right - 1 - left, 1), b);
        fillSpan(painter, QRect(left, top, 1, bottom - 1 - top), b);
        r.adjust(1, 1, -1, -1);
    }
}

QRect TNeatoMeter::contentRect() const
{
    QRect r = rect();
    if (borderStyle() == bsSingle)
        r.adjust(1, 1, -1, -1);
    if (m_bevelDepth > 0 && m_bevelType != btNone)
        r.adjust(m_bevelDepth, m_bevelDepth, -m_bevelDepth, -m_bevelDepth);
    return r;
}

TNeatoMeter::FillParts TNeatoMeter::fillParts(const QRect& r) const
{
    const int w = std::max(r.width(), 0);
    const int h = std::max(r.height(), 0);
    // A negative amount (or a negative Total) must not push the fill out over the frame.
    const auto fillLength = [this](int length) {
        const qint64 scaled = qint64(length) * completed() / total();
        return int(std::clamp<qint64>(scaled, 0, length));
    };
    const int a = fillLength(w);
    const int c = fillLength(h);
    const int left = r.left();
    const int top = r.top();
    const int right = left + w;
    const int bottom = top + h;

    switch (m_direction) {
    case mdLeftToRight:
        return {QRect(QPoint(left, top), QPoint(left + a - 1, bottom - 1)),
                QRect(QPoint(left + a, top), QPoint(right - 1, bottom - 1))};
    case mdRightToLeft:
        return {QRect(QPoint(right - a, top), QPoint(right - 1, bottom - 1)),
                QRect(QPoint(left, top), QPoint(right - a - 1, bottom - 1))};
    case mdTopToBottom:
        return {QRect(QPoint(left, top), QPoint(right - 1, top + c - 1)),
                QRect(QPoint(left, top + c), QPoint(right - 1, bottom - 1))};
    case mdBottomToTop:
        return {QRect(QPoint(left, bottom - c), QPoint(right - 1, bottom - 1)),
                QRect(QPoint(left, top), QPoint(right - 1, bottom - c - 1))};
    }
    return {};
}

void TNeatoMeter::DrawContent(QPainter& painter, const QRect& r) const
{
    const QString text = displayText();
    const auto [filled, empty] = fillParts(r);
    const int w = std::max(r.width(), 0);
    const int h = std::max(r.height(), 0);

    QFont font = this->font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);

    if (m_bitmap.isNull())
        drawPlainContent(painter, text, filled, empty);
    else
        drawBitmapContent(painter, text, QRect(r.left(), r.top(), w, h), filled, empty);
}

// Both halves centre the text on the same point, so it reads in BackColor on the fill
// and in ForeColor on the rest, and changes colour exactly at the fill edge.
void TNeatoMeter::drawPlainContent(QPainter& painter, const QString& text, const QRect& filled,
                                   const QRect& empty) const
{
    const QColor fontColor = palette().color(foregroundRole());

    fillSpan(painter, filled, ColorToQColor(foreColor()));
    painter.setPen(m_useFontColor ? fontColor : ColorToQColor(backColor()));
    drawClippedText(painter, filled, text);

    if (percent() < 100) {
        fillSpan(painter, empty, ColorToQColor(backColor()));
        painter.setPen(m_useFontColor ? fontColor : ColorToQColor(foreColor()));
        drawClippedText(painter, empty, text);
    }
}

void TNeatoMeter::drawBitmapContent(QPainter& painter, const QString& text, const QRect& r,
                                    const QRect& filled, const QRect& empty) const
{
    switch (m_bitmapDrawStyle) {
    case dsStretch:
        if (!filled.isEmpty())
            painter.drawImage(filled, m_bitmap);
        fillSpan(painter, empty, ColorToQColor(backColor()));
        break;
    case dsTile:
        TileDraw(painter, m_bitmap, filled);
        fillSpan(painter, empty, ColorToQColor(backColor()));
        break;
    case dsTileInvert:
        TileDraw(painter, m_bitmap, r);
        invertRect(painter, empty);
        break;
    }
    painter.setPen(palette().color(foregroundRole()));
    drawClippedText(painter, r, text);
}

// The text is centred on the middle of the whole control (not of the inner
// rectangle), its top half a line height above the middle, and shows only inside clip.
void TNeatoMeter::drawClippedText(QPainter& painter, const QRect& clip, const QString& text) const
{
    if (text.isEmpty() || clip.isEmpty())
        return;
    const QFontMetrics metrics(painter.font());
    const int tx = width() / 2;
    const int ty = (height() - metrics.height()) / 2;
    const int x = tx - metrics.horizontalAdvance(text) / 2;
    painter.save();
    painter.setClipRect(clip);
    painter.drawText(QPoint(x, ty + metrics.ascent()), text);
    painter.restore();
}
