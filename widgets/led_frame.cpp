#include "widgets/led_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Beyond this the cells of a very large read-out are drawn each time instead of kept.
constexpr qsizetype MaxCellPictureBytes = 256 * 1024;

constexpr quint16 PointAndCommaBits = 0x0003;

// Drawing `later` over `earlier` at one origin gives the picture of `later` alone when it
// keeps every bit of `earlier` and adds only a point or a comma: it redraws each segment
// `earlier` drew in the same colour, and unlit points and commas are never drawn.
bool supersedes(quint16 later, quint16 earlier)
{
    if (later == earlier)
        return true;
    if (later == ColonCode || earlier == ColonCode)
        return false;
    return (earlier & ~later) == 0 && ((later & ~earlier) & ~PointAndCommaBits) == 0;
}

bool originBefore(QPoint a, QPoint b) { return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x()); }

// The end of the slot starting at `first`: the next cell with another origin.
template <typename Iterator>
Iterator slotEnd(Iterator first, Iterator end)
{
    Iterator next = first;
    while (next != end && next->origin == first->origin)
        ++next;
    return next;
}

} // namespace

void LedFrame::slotsOf(const std::vector<LedCell>& cells, Slots& places)
{
    places.assign(cells.begin(), cells.end());
    // Stable: the cells of one origin keep their drawing order. A layout gives them sorted.
    for (size_t i = 1; i < places.size(); ++i) {
        const LedCell cell = places[i];
        size_t j = i;
        for (; j > 0 && originBefore(cell.origin, places[j - 1].origin); --j)
            places[j] = places[j - 1];
        places[j] = cell;
    }
    size_t kept = 0;
    for (const LedCell& cell : places) {
        LedCell* last = kept > 0 ? &places[kept - 1] : nullptr;
        if (last && last->origin == cell.origin && supersedes(cell.code, last->code))
            last->code = cell.code;
        else
            places[kept++] = cell;
    }
    places.resize(kept);
}

std::span<const QRect> LedFrame::update(const LedStyle& style, QSize deviceSize, const std::vector<LedCell>& cells)
{
    m_changed.clear();
    slotsOf(cells, m_nextSlots);
    if (m_image.isNull() || style != m_style || deviceSize != m_image.size()) {
        rebuild(style, deviceSize);
        if (!m_image.isNull())
            m_changed.push_back(m_image.rect());
        return m_changed;
    }
    // Fetched once: every further access to the lines of a QImage asks whether it is shared.
    QRgb* const bits = reinterpret_cast<QRgb*>(m_image.bits());
    auto before = m_slots.cbegin();
    auto after = m_nextSlots.cbegin();
    while (before != m_slots.cend() || after != m_nextSlots.cend()) {
        const auto beforeEnd = slotEnd(before, m_slots.cend());
        const auto afterEnd = slotEnd(after, m_nextSlots.cend());
        if (after == m_nextSlots.cend() || (before != m_slots.cend() && originBefore(before->origin, after->origin))) {
            clearSlot(before->origin, bits);
            before = beforeEnd;
        } else if (before == m_slots.cend() || originBefore(after->origin, before->origin)) {
            redraw(after, afterEnd, bits);
            after = afterEnd;
        } else {
            const auto sameCode = [](const LedCell& a, const LedCell& b) { return a.code == b.code; };
            if (!std::equal(before, beforeEnd, after, afterEnd, sameCode))
                redraw(after, afterEnd, bits);
            before = beforeEnd;
            after = afterEnd;
        }
    }
    std::swap(m_slots, m_nextSlots);
    return m_changed;
}

void LedFrame::rebuild(const LedStyle& style, QSize deviceSize)
{
    m_style = style;
    m_points = LedPainter::scalePoints(style.drawMode, style.segmentSize);
    m_cellPitch = LedCellPitch(style.drawMode, style.segmentSize);
    m_rowPitch = LedRowPitch(style.drawMode, style.segmentSize);
    m_cellPictures.clear();
    m_cellPictureBytes = 0;
    m_slots.clear();
    m_image = QImage(deviceSize, QImage::Format_RGB32);
    if (m_image.isNull())
        return;
    m_image.setDevicePixelRatio(style.ratio);
    m_image.fill(style.back);
    m_pixelsPerLine = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb* const bits = reinterpret_cast<QRgb*>(m_image.bits());
    for (auto first = m_nextSlots.cbegin(); first != m_nextSlots.cend();) {
        const auto end = slotEnd(first, m_nextSlots.cend());
        if (!copyCellPicture(first, end, bits))
            paintSlot(first, end);
        first = end;
    }
    std::swap(m_slots, m_nextSlots);
}

bool LedFrame::integralRatio() const { return m_style.ratio == std::floor(m_style.ratio); }

// The device pixels whose centres lie in the cell's pitch-by-row-pitch rectangle: every
// pixel of the cell's segments, and no pixel of a neighbour's, at any ratio.
QRect LedFrame::slotRect(QPoint origin) const
{
    const qreal r = m_style.ratio;
    const QPoint topLeft(LedDeviceEdge(origin.x(), r), LedDeviceEdge(origin.y(), r));
    const QPoint end(LedDeviceEdge(origin.x() + m_cellPitch, r), LedDeviceEdge(origin.y() + m_rowPitch, r));
    return QRect(topLeft, end - QPoint(1, 1));
}

void LedFrame::fill(const QRect& rect, QRgb* bits)
{
    QRgb* line = bits + rect.top() * m_pixelsPerLine + rect.left();
    for (int row = 0; row < rect.height(); ++row, line += m_pixelsPerLine)
        std::fill(line, line + rect.width(), m_style.back);
}

void LedFrame::clearSlot(QPoint origin, QRgb* bits)
{
    const QRect rect = slotRect(origin) & m_image.rect();
    if (rect.isEmpty())
        return;
    fill(rect, bits);
    changed(rect);
}

void LedFrame::redraw(Slots::const_iterator first, Slots::const_iterator end, QRgb* bits)
{
    const QRect rect = slotRect(first->origin) & m_image.rect();
    if (rect.isEmpty())
        return;
    // A cell's picture covers its whole slot; cells drawn segment by segment need the ground.
    if (!copyCellPicture(first, end, bits)) {
        fill(rect, bits);
        paintSlot(first, end);
    }
    changed(rect);
}

void LedFrame::changed(const QRect& rect)
{
    if (!m_changed.empty()) {
        QRect& last = m_changed.back();
        if (last.top() == rect.top() && last.bottom() == rect.bottom() && rect.left() >= last.left()
            && rect.left() <= last.right() + 1) {
            last.setRight(std::max(last.right(), rect.right()));
            return;
        }
    }
    m_changed.push_back(rect);
}

bool LedFrame::copyCellPicture(Slots::const_iterator first, Slots::const_iterator end, QRgb* bits)
{
    if (end - first != 1 || !integralRatio())
        return false;
    const QImage* picture = cellPicture(first->code);
    if (!picture)
        return false;
    const QRect rect = slotRect(first->origin);
    const QRect target = rect & m_image.rect();
    const QPoint from = target.topLeft() - rect.topLeft();
    const qsizetype sourcePixelsPerLine = picture->bytesPerLine() / qsizetype(sizeof(QRgb));
    const QRgb* source = reinterpret_cast<const QRgb*>(picture->constBits()) + from.y() * sourcePixelsPerLine
                         + from.x();
    QRgb* line = bits + target.top() * m_pixelsPerLine + target.left();
    for (int row = 0; row < target.height(); ++row) {
        std::memcpy(line, source, size_t(target.width()) * sizeof(QRgb));
        source += sourcePixelsPerLine;
        line += m_pixelsPerLine;
    }
    return true;
}

void LedFrame::paintSlot(Slots::const_iterator first, Slots::const_iterator end)
{
    ImageCanvas canvas(m_image, m_style.ratio);
    for (auto cell = first; cell != end; ++cell)
        LedPainter::drawCell(canvas, m_style, m_points, cell->code, first->origin);
}

const QImage* LedFrame::cellPicture(quint16 code)
{
    for (const CellPicture& kept : m_cellPictures) {
        if (kept.code == code)
            return &kept.picture;
    }
    const QSize size = slotRect(QPoint(0, 0)).size();
    const qsizetype bytes = qsizetype(size.width()) * size.height() * qsizetype(sizeof(QRgb));
    if (m_cellPictureBytes + bytes > MaxCellPictureBytes)
        return nullptr;
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return nullptr;
    picture.fill(m_style.back);
    ImageCanvas canvas(picture, m_style.ratio);
    LedPainter::drawCell(canvas, m_style, m_points, code, QPoint(0, 0));
    m_cellPictureBytes += bytes;
    m_cellPictures.push_back({code, std::move(picture)});
    return &m_cellPictures.back().picture;
}
