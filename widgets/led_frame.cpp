#include "widgets/led_frame.h"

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

void fillRect(QImage& image, const QRect& rect, QRgb color)
{
    for (int row = rect.top(); row <= rect.bottom(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(row)) + rect.left();
        std::fill(line, line + rect.width(), color);
    }
}

} // namespace

LedFrame::Slots LedFrame::slotsOf(const std::vector<LedCell>& cells)
{
    Slots places;
    for (const LedCell& cell : cells) {
        SlotCodes& codes = places[{cell.origin.y(), cell.origin.x()}];
        if (!codes.isEmpty() && supersedes(cell.code, codes.back()))
            codes.back() = cell.code;
        else
            codes.append(cell.code);
    }
    return places;
}

QRegion LedFrame::update(const LedStyle& style, QSize deviceSize, const std::vector<LedCell>& cells)
{
    Slots places = slotsOf(cells);
    if (m_image.isNull() || style != m_style || deviceSize != m_image.size() || !integralRatio()) {
        rebuild(style, deviceSize, places);
        return m_image.isNull() ? QRegion() : QRegion(m_image.rect());
    }
    QRegion changed;
    const auto redraw = [&](const std::pair<int, int>& key, const SlotCodes* codes) {
        const QPoint origin(key.second, key.first);
        const QRect rect = slotRect(origin) & m_image.rect();
        if (rect.isEmpty())
            return;
        fillRect(m_image, rect, m_style.back);
        if (codes)
            drawSlot(origin, *codes);
        changed += rect;
    };
    auto before = m_slots.cbegin();
    auto after = places.cbegin();
    while (before != m_slots.cend() || after != places.cend()) {
        if (after == places.cend() || (before != m_slots.cend() && before->first < after->first)) {
            redraw(before->first, nullptr);
            ++before;
        } else if (before == m_slots.cend() || after->first < before->first) {
            redraw(after->first, &after->second);
            ++after;
        } else {
            if (before->second != after->second)
                redraw(after->first, &after->second);
            ++before;
            ++after;
        }
    }
    m_slots = std::move(places);
    return changed;
}

void LedFrame::rebuild(const LedStyle& style, QSize deviceSize, const Slots& places)
{
    m_style = style;
    m_points = LedPainter::scalePoints(style.drawMode, style.segmentSize);
    m_cellPictures.clear();
    m_cellPictureBytes = 0;
    m_slots.clear();
    m_image = QImage(deviceSize, QImage::Format_RGB32);
    if (m_image.isNull())
        return;
    m_image.setDevicePixelRatio(style.ratio);
    m_image.fill(style.back);
    for (const auto& [key, codes] : places)
        drawSlot(QPoint(key.second, key.first), codes);
    m_slots = places;
}

bool LedFrame::integralRatio() const { return m_style.ratio == std::floor(m_style.ratio); }

QRect LedFrame::slotRect(QPoint origin) const
{
    const qreal r = m_style.ratio;
    const int pitch = LedCellPitch(m_style.drawMode, m_style.segmentSize);
    const int rowPitch = LedRowPitch(m_style.drawMode, m_style.segmentSize);
    const int left = int(std::floor(origin.x() * r));
    const int top = int(std::floor(origin.y() * r));
    return QRect(QPoint(left, top), QPoint(int(std::ceil((origin.x() + pitch) * r)) - 1,
                                           int(std::ceil((origin.y() + rowPitch) * r)) - 1));
}

void LedFrame::drawSlot(QPoint origin, const SlotCodes& codes)
{
    if (codes.size() == 1 && integralRatio()) {
        const QImage picture = cellPicture(codes.front());
        if (!picture.isNull()) {
            const QRect rect = slotRect(origin);
            const QRect target = rect & m_image.rect();
            const QPoint from = target.topLeft() - rect.topLeft();
            for (int row = 0; row < target.height(); ++row) {
                const QRgb* source = reinterpret_cast<const QRgb*>(picture.constScanLine(from.y() + row)) + from.x();
                QRgb* line = reinterpret_cast<QRgb*>(m_image.scanLine(target.top() + row)) + target.left();
                std::memcpy(line, source, size_t(target.width()) * sizeof(QRgb));
            }
            return;
        }
    }
    ImageCanvas canvas(m_image, m_style.ratio);
    for (const quint16 code : codes)
        LedPainter::drawCell(canvas, m_style, m_points, code, origin);
}

QImage LedFrame::cellPicture(quint16 code)
{
    if (const auto found = m_cellPictures.constFind(code); found != m_cellPictures.cend())
        return *found;
    const QSize size = slotRect(QPoint(0, 0)).size();
    const qsizetype bytes = qsizetype(size.width()) * size.height() * qsizetype(sizeof(QRgb));
    if (m_cellPictureBytes + bytes > MaxCellPictureBytes)
        return {};
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    picture.fill(m_style.back);
    ImageCanvas canvas(picture, m_style.ratio);
    LedPainter::drawCell(canvas, m_style, m_points, code, QPoint(0, 0));
    m_cellPictures.insert(code, picture);
    m_cellPictureBytes += bytes;
    return picture;
}
