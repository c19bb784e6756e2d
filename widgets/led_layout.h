#pragma once

#include "widgets/led_painter.h"

#include <QPoint>
#include <QString>

#include <vector>

// One cell to draw: its code (a character mask or ColonCode) at its logical origin.
struct LedCell {
    quint16 code = 0;
    QPoint origin;

    bool operator==(const LedCell&) const = default;
};

// The cells that show `caption` over rows x columns, in drawing order. A point or comma
// joins the cell before it, which is then drawn again at the same place with the point
// added; CR breaks the line, LF alone does nothing; text beyond the last cell is cut.
std::vector<LedCell> LayOutCaption(const QString& caption, int rows, int columns, TLEDDrawMode mode,
                                   int segmentSize);
