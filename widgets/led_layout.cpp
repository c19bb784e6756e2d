#include "widgets/led_layout.h"

#include <QList>

#include <algorithm>

namespace {

QString prepareText(const QString& caption)
{
    if (!caption.isEmpty() && (caption.front() == u'.' || caption.front() == u','))
        return u' ' + caption;
    return caption;
}

bool isPoint(char32_t c) { return c == U'.' || c == U','; }

} // namespace

std::vector<LedCell> LayOutCaption(const QString& caption, int rows, int columns, TLEDDrawMode mode,
                                   int segmentSize)
{
    std::vector<LedCell> cells;
    cells.reserve(size_t(std::max(0, rows * columns)));
    // Cells are counted in characters (code points), not in UTF-16 units.
    const qsizetype captionLength = caption.toUcs4().size();
    const QList<uint> text = prepareText(caption).toUcs4();
    const int s = segmentSize;
    const int cellPitch = LedCellPitch(mode, s);
    const int rowPitch = LedRowPitch(mode, s);
    int x = s;
    int y = 0;
    int row = 1;
    int count = 0;
    char32_t prev = 0;

    const auto addCell = [&](quint16 code) {
        cells.push_back({code, QPoint(x, y)});
        x += cellPitch;
    };
    // False when the layout has run out of rows.
    const auto newRow = [&] {
        ++row;
        if (row > rows)
            return false;
        y += rowPitch;
        x = s;
        count = 0;
        return true;
    };
    const auto wrap = [&] { return count != columns || newRow(); };

    for (const uint code : text) {
        const char32_t c = code;
        if (c == U'\r') {
            for (; count < columns; ++count)
                addCell(0x0000);
            if (!newRow())
                return cells;
        } else if (c == U'\n') {
            // A line feed alone does not break the line.
        } else if (isPoint(c) && !isPoint(prev)) {
            x -= cellPitch;
            addCell(charMask(c) | charMask(prev));
        } else {
            if (!wrap())
                return cells;
            addCell(charMask(c));
            ++count;
        }
        prev = c;
    }
    for (; count < columns; ++count)
        addCell(0x0000);
    if (captionLength < qsizetype(columns) * rows) {
        for (++row; row <= rows; ++row) {
            y += rowPitch;
            x = s;
            for (int column = 0; column < columns; ++column)
                addCell(0x0000);
        }
    }
    return cells;
}
