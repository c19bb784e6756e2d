#pragma once

#include "widgets/led_layout.h"
#include "widgets/led_painter.h"

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QVarLengthArray>

#include <map>
#include <utility>
#include <vector>

// The picture of one LED read-out, kept from one change to the next. Each cell's picture
// is made once per style and copied into place, and a new caption redraws only the cells
// whose content changed. The pixels are exactly those of drawing every cell afresh.
class LedFrame {
public:
    // Brings the picture up to `cells` in `style` at `deviceSize`; returns the device
    // pixels that changed (all of them after a change of style or size). A picture there
    // was no memory for stays null and reports no change.
    QRegion update(const LedStyle& style, QSize deviceSize, const std::vector<LedCell>& cells);

    const QImage& image() const { return m_image; }

    // Draws every cell afresh at the next update.
    void invalidate() { m_image = QImage(); }

private:
    // The codes drawn at one cell origin, in drawing order; usually one.
    using SlotCodes = QVarLengthArray<quint16, 2>;
    using Slots = std::map<std::pair<int, int>, SlotCodes>;  // by (y, x) of the origin

    static Slots slotsOf(const std::vector<LedCell>& cells);
    void rebuild(const LedStyle& style, QSize deviceSize, const Slots& places);
    void drawSlot(QPoint origin, const SlotCodes& codes);
    QRect slotRect(QPoint origin) const;
    QImage cellPicture(quint16 code);
    bool integralRatio() const;

    LedStyle m_style;
    LedPainter::ScaledPoints m_points;
    QImage m_image;
    Slots m_slots;
    QHash<quint16, QImage> m_cellPictures;
    qsizetype m_cellPictureBytes = 0;
};
