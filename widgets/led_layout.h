#pragma once

#include "widgets/led_painter.h"

#include <QPoint>
#include <QString>
#include <QStringView>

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
// The origins run row by row from the top, and from left to right within a row.
std::vector<LedCell> LayOutCaption(const QString& caption, int rows, int columns, TLEDDrawMode mode,
                                   int segmentSize);

// The cells of one read-out's caption, kept from one caption to the next. A caption of the
// same shape as the last one (as long, with its points, commas and line breaks in the same
// places) has its cells where they were: only their codes are looked up again.
class LedLayout {
public:
    // The cells of `caption`, as LayOutCaption gives them; valid until the next call.
    const std::vector<LedCell>& cells(QStringView caption, int rows, int columns, TLEDDrawMode mode,
                                      int segmentSize);

private:
    struct Grid {
        int rows = 0;
        int columns = 0;
        TLEDDrawMode mode = dmPolygon;
        int segmentSize = 0;

        bool operator==(const Grid&) const = default;
    };
    // The characters a cell shows, as indexes into the caption, or Blank.
    struct Sources {
        qsizetype character;
        qsizetype joined;  // the character a point or comma joins
    };

    bool sameShape(QStringView caption) const;
    void layOut(QStringView caption);
    void lookUpCodes(QStringView caption);

    bool m_laidOut = false;
    Grid m_grid;
    QString m_caption;  // the caption laid out
    std::vector<LedCell> m_cells;
    std::vector<Sources> m_sources;  // of each cell
};
