/*
 * Keeps a read-out's properties and turns them into pixels, by a full paint or by a short cut for
 * captions. A setter for colour, mode or size stores its value and marks the kept picture stale,
 * which leads to a paint event. That event brings m_frame up to date and records the style and
 * size it used. While they hold, setCaption updates the frame itself and sends just the changed
 * rectangles to the surface, with no paint event. paintTo stands apart from this: it draws from
 * the properties alone and leaves the kept picture untouched.
 */
#include "widgets/led_gadget.h"

#include "base/overwrite_text.h"
#include "widgets/led_surface.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Rounds up so that a partly covered last device pixel is painted too: 75 logical pixels at ratio
// 1.5 are 112.5, so 113.
int deviceExtent(int logical, qreal ratio) { return int(std::ceil(logical * ratio)); }

} // namespace

TLEDGadget::TLEDGadget(QWidget* parent)
    : QWidget(parent)
    , m_surface(CreateLedSurface(*this))
{
    // Qt then erases nothing before a paint event, so painting has to cover the whole rectangle;
    // the background fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Set directly, because SetGeometry would give 68 x 30 for the default four columns, one row
    // and size 2.
    resize(75, 31);
}

TLEDGadget::~TLEDGadget() = default;

void TLEDGadget::setSurface(std::unique_ptr<LedSurface> surface)
{
    m_surface = std::move(surface);
    // The next paint hands the new surface the complete picture; until then captions go through
    // paint events.
    restyle();
}

void TLEDGadget::setBackColor(TColor color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    restyle();
}

void TLEDGadget::setUnlitColor(TColor color)
{
    if (color == m_unlitColor)
        return;
    m_unlitColor = color;
    restyle();
}

void TLEDGadget::setLitColor(TColor color)
{
    if (color == m_litColor)
        return;
    m_litColor = color;
    restyle();
}

void TLEDGadget::setDrawOnScreen(bool onScreen)
{
    m_drawOnScreen = onScreen;
    restyle();
}

void TLEDGadget::setDrawMode(TLEDDrawMode mode)
{
    if (mode == m_drawMode)
        return;
    m_drawMode = mode;
    // The mode enters the size formula, so the control is resized even though the counts stay the
    // same.
    SetGeometry(m_rows, m_columns, m_segmentSize);
}

void TLEDGadget::setSegmentSize(int size)
{
    // Clamped before the comparison, so asking for 20 when the size is already 16 changes nothing.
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
    // Written over rather than shared: a caller's buffer stays its own to write again.
    OverwriteText(m_caption, caption);
    // Without a current frame its recorded style and size may be out of date, so the work is left
    // to the paint event.
    if (!m_frameCurrent || m_drawOnScreen) {
        update();
        return;
    }
    // The look and size the frame was last painted in: whatever changes them paints anew.
    const std::span<const QRect> changed = m_frame.update(m_frameStyle, m_frameSize, cells());
    // The rectangles belong to m_frame and last only until its next update, so they are used at
    // once.
    if (!changed.empty())
        m_surface->show(m_frame.image(), changed);
}

void TLEDGadget::SetGeometry(int rows, int columns, int segmentSize)
{
    // Stored before the resize, so that a resize event already finds the new values.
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
    // Needed even after the resize: when the new size equals the old one, no resize event comes to
    // mark the frame stale.
    restyle();
}

void TLEDGadget::restyle()
{
    m_frameCurrent = false;
    update();
}

void TLEDGadget::resizeEvent(QResizeEvent* event)
{
    m_frameCurrent = false;
    m_surface->placementChanged();
    QWidget::resizeEvent(event);
}

void TLEDGadget::moveEvent(QMoveEvent* event)
{
    // A move leaves the picture valid, so only the surface is told and m_frameCurrent stays as it
    // is.
    m_surface->placementChanged();
    QWidget::moveEvent(event);
}

void TLEDGadget::showEvent(QShowEvent* event)
{
    m_surface->placementChanged();
    QWidget::showEvent(event);
}

void TLEDGadget::hideEvent(QHideEvent* event)
{
    m_surface->placementChanged();
    QWidget::hideEvent(event);
}

void TLEDGadget::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    // Kept in members because setCaption reuses both until the next paint.
    m_frameStyle = style(ratio);
    m_frameSize = deviceSize(ratio);
    m_frame.update(m_frameStyle, m_frameSize, cells());
    // A null picture keeps this false, so later captions come back here instead of taking the
    // short cut.
    m_frameCurrent = !m_frame.image().isNull();
    QPainter painter(this);
    if (m_drawOnScreen || !m_frameCurrent) {
        // Drawn on as asked, or there was no memory for the picture.
        paintTo(painter);
    } else {
        // Source replaces the pixels beneath instead of blending with them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), m_frame.image());
    }
    painter.end();
    if (m_frameCurrent)
        m_surface->painted(m_frame.image(), event->region());
}

void TLEDGadget::paintTo(QPainter& painter) const
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const LedStyle look = style(ratio);
    const QSize device = deviceSize(ratio);
    // The painter belongs to the caller, so the hint and mode set below are undone at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    bool drawn = false;
    if (!m_drawOnScreen) {
        QImage composed(device, QImage::Format_RGB32);
        // A null picture means there was no memory for it: then draw straight on.
        if (!composed.isNull()) {
            // Lets the picture, sized in device pixels, cover the right logical area: 150 pixels
            // at ratio 2 are drawn 75 wide.
            composed.setDevicePixelRatio(ratio);
            ImageCanvas canvas(composed, ratio);
            drawDisplay(canvas, look);
            painter.drawImage(QPointF(0, 0), composed);
            drawn = true;
        }
    }
    if (!drawn) {
        PainterCanvas canvas(painter, ratio, device.width(), device.height());
        drawDisplay(canvas, look);
    }
    painter.restore();
}

LedStyle TLEDGadget::style(qreal ratio) const
{
    // The order must match the fields of LedStyle: back, unlit and lit share one type, so a swap
    // would still compile.
    return {m_drawMode, m_segmentSize, ColorToRGB(m_backColor), ColorToRGB(m_unlitColor), ColorToRGB(m_litColor),
            ratio};
}

const std::vector<LedCell>& TLEDGadget::cells()
{
    return m_layout.cells(m_caption, m_rows, m_columns, m_drawMode, m_segmentSize);
}

QSize TLEDGadget::deviceSize(qreal ratio) const
{
    return {deviceExtent(width(), ratio), deviceExtent(height(), ratio)};
}

void TLEDGadget::drawDisplay(LedCanvas& canvas, const LedStyle& look) const
{
    const LedPainter::ScaledPoints points = LedPainter::scalePoints(look.drawMode, look.segmentSize);
    // Must come before the cells, since drawCell skips segments in the background colour.
    canvas.fillAll(look.back);
    for (const LedCell& cell : LayOutCaption(m_caption, m_rows, m_columns, m_drawMode, m_segmentSize))
        LedPainter::drawCell(canvas, look, points, cell.code, cell.origin);
}
