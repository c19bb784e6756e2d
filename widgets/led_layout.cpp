#include "widgets/led_layout.h"

#include "base/overwrite_text.h"

#include <algorithm>

namespace {

// A cell showing no character: a fill cell, or the blank put before a leading point.
constexpr qsizetype Blank = -1;

bool isPoint(char32_t c) { return c == U'.' || c == U','; }

// The character starting at `at`, and in `length` its length in UTF-16 units. A surrogate
// without its other half is a character of its own, one the font does not have.
char32_t characterAt(QStringView text, qsizetype at, qsizetype& length)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(c, text[at + 1]);
    }
    length = 1;
    return c.isSurrogate() ? char32_t(QChar::ReplacementCharacter) : char32_t(c.unicode());
}

quint16 maskAt(QStringView text, qsizetype at)
{
    if (at == Blank)
        return 0x0000;
    qsizetype length = 0;
    return charMask(characterAt(text, at, length));
}

// What decides where a character's cell goes.
enum class Shape : quint8 { Plain, Point, CarriageReturn, LineFeed, HighSurrogate, LowSurrogate };

Shape shapeOf(QChar c)
{
    if (c == u'.' || c == u',')
        return Shape::Point;
    if (c == u'\r')
        return Shape::CarriageReturn;
    if (c == u'\n')
        return Shape::LineFeed;
    if (c.isHighSurrogate())
        return Shape::HighSurrogate;
    if (c.isLowSurrogate())
        return Shape::LowSurrogate;
    return Shape::Plain;
}

} // namespace

std::vector<LedCell> LayOutCaption(const QString& caption, int rows, int columns, TLEDDrawMode mode,
                                   int segmentSize)
{
    LedLayout layout;
    return layout.cells(caption, rows, columns, mode, segmentSize);
}

const std::vector<LedCell>& LedLayout::cells(QStringView caption, int rows, int columns, TLEDDrawMode mode,
                                             int segmentSize)
{
    const Grid grid{rows, columns, mode, segmentSize};
    if (m_laidOut && grid == m_grid && sameShape(caption)) {
        lookUpCodes(caption);
    } else {
        m_grid = grid;
        layOut(caption);
        m_laidOut = true;
    }
    OverwriteText(m_caption, caption);
    return m_cells;
}

bool LedLayout::sameShape(QStringView caption) const
{
    if (caption.size() != m_caption.size())
        return false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != m_caption[i] && shapeOf(caption[i]) != shapeOf(m_caption[i]))
            return false;
    }
    return true;
}

void LedLayout::lookUpCodes(QStringView caption)
{
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const Sources& sources = m_sources[i];
        m_cells[i].code = maskAt(caption, sources.character) | maskAt(caption, sources.joined);
    }
}

void LedLayout::layOut(QStringView caption)
{
    m_cells.clear();
    m_sources.clear();
    const int rows = m_grid.rows;
    const int columns = m_grid.columns;
    const int s = m_grid.segmentSize;
    const int cellPitch = LedCellPitch(m_grid.mode, s);
    const int rowPitch = LedRowPitch(m_grid.mode, s);
    int x = s;
    int y = 0;
    int row = 1;
    int count = 0;
    qsizetype characters = 0;  // cells are counted in characters, not in UTF-16 units
    char32_t prev = 0;
    qsizetype prevAt = Blank;

    const auto addCell = [&](qsizetype character, qsizetype joined) {
        m_cells.push_back({quint16(maskAt(caption, character) | maskAt(caption, joined)), QPoint(x, y)});
        m_sources.push_back({character, joined});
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

    // A leading point or comma joins a blank put before it.
    qsizetype at = 0;
    if (!caption.isEmpty() && isPoint(caption.front().unicode())) {
        if (!wrap())
            return;
        addCell(Blank, Blank);
        ++count;
        prev = U' ';
    }
    while (at < caption.size()) {
        qsizetype length = 0;
        const char32_t c = characterAt(caption, at, length);
        ++characters;
        if (c == U'\r') {
            for (; count < columns; ++count)
                addCell(Blank, Blank);
            if (!newRow())
                return;
        } else if (c == U'\n') {
            // A line feed alone does not break the line.
        } else if (isPoint(c) && !isPoint(prev)) {
            x -= cellPitch;
            addCell(at, prevAt);
        } else {
            if (!wrap())
                return;
            addCell(at, Blank);
            ++count;
        }
        prev = c;
        prevAt = at;
        at += length;
    }
    for (; count < columns; ++count)
        addCell(Blank, Blank);
    if (characters < qsizetype(columns) * rows) {
        for (++row; row <= rows; ++row) {
            y += rowPitch;
            x = s;
            for (int column = 0; column < columns; ++column)
                addCell(Blank, Blank);
        }
    }
}
