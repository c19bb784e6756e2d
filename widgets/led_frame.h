#pragma once

#include "widgets/led_layout.h"
#include "widgets/led_painter.h"

#include <QImage>
#include <QRect>

#include <span>
#include <vector>

// The picture of one LED read-out, kept from one change to the next. Each cell's picture
// is made once per style and copied into place, and a new caption redraws only the cells
// whose content changed. The pixels are exactly those of drawing every cell afresh.
class LedFrame {
public:
    // Brings the picture up to `cells` (in drawing order) in `style` at `deviceSize`;
    // returns the device pixels that changed (all of them after a change of style or size)
    // as rectangles from top to bottom and left to right, those side by side in one row
    // joined. They are valid until the next update. A picture there was no memory for
    // stays null and reports no change.
    std::span<const QRect> update(const LedStyle& style, QSize deviceSize, const std::vector<LedCell>& cells);

    const QImage& image() const { return m_image; }

private:
    // The cells drawn at each origin, sorted by origin (by y, then x), in drawing order at
    // one origin: a slot is a run of cells with one origin, usually one cell long.
    using Slots = std::vector<LedCell>;
    struct CellPicture {
        quint16 code;
        QImage picture;
    };

    static void slotsOf(const std::vector<LedCell>& cells, Slots& places);
    void rebuild(const LedStyle& style, QSize deviceSize);
    void redraw(Slots::const_iterator first, Slots::const_iterator end, QRgb* bits);
    void clearSlot(QPoint origin, QRgb* bits);
    void fill(const QRect& rect, QRgb* bits);
    // False when the slot is not one cell with a kept picture.
    bool copyCellPicture(Slots::const_iterator first, Slots::const_iterator end, QRgb* bits);
    void paintSlot(Slots::const_iterator first, Slots::const_iterator end);
    void changed(const QRect& rect);
    QRect slotRect(QPoint origin) const;
    const QImage* cellPicture(quint16 code);
    bool integralRatio() const;

    LedStyle m_style;
    LedPainter::ScaledPoints m_points;
    int m_cellPitch = 0;  // logical pixels
    int m_rowPitch = 0;
    QImage m_image;
    qsizetype m_pixelsPerLine = 0;
    Slots m_slots;
    Slots m_nextSlots;
    std::vector<QRect> m_changed;
    std::vector<CellPicture> m_cellPictures;
    qsizetype m_cellPictureBytes = 0;
};
