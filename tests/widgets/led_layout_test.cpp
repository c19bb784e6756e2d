#include "widgets/led_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string shown(const QString& caption)
{
    return caption.toUtf8().toStdString();
}

// Captions in the order one read-out is given them: runs of the same shape (where only the
// codes change) and changes of shape between them, some of which keep the length.
const std::vector<QString> Captions = {
    "12:34:56",
    "12:34:57",
    "09:59:59",
    "1.5",
    "1,5",             // a comma for a point: the same places
    "15.",             // the point moved
    ".5",              // a leading point gets a blank of its own
    ",7",
    "AB\r\nCD",
    "XY\r\nZW",
    "XY\n\rZW",        // the line break and the line feed swapped
    QString::fromUtf16(u"A\U0001F600B"),  // a pair of surrogates is one character
    QString::fromUtf16(u"A\U0001F601C"),
    QString("A") + QChar(0xDE01) + QChar(0xD83D) + "C",  // the halves swapped: two characters
    QString::fromUtf16(u"A\U0001F601C"),
    QString("Ax") + QChar(0xDE01) + "C",  // a letter for the first half
    "AxyB",            // as long in UTF-16 units, one character more
    QString(QChar(0xD800)) + "AB",        // a surrogate without its other half
    "",
    "12:34:56",
};

// A layout kept from caption to caption gives every caption exactly the cells a fresh one does.
TEST(LedLayout, AKeptLayoutGivesTheCellsOfAFreshOne)
{
    struct Grid {
        int rows;
        int columns;
        TLEDDrawMode mode;
        int segmentSize;
    };
    const Grid grids[] = {{1, 8, dmPolygon, 1}, {2, 4, dmPolygon, 2}, {2, 3, dmLine, 3}};
    for (const Grid& grid : grids) {
        LedLayout layout;
        for (const QString& caption : Captions) {
            SCOPED_TRACE(shown(caption) + " on " + std::to_string(grid.rows) + " x " + std::to_string(grid.columns));
            EXPECT_EQ(layout.cells(caption, grid.rows, grid.columns, grid.mode, grid.segmentSize),
                      LayOutCaption(caption, grid.rows, grid.columns, grid.mode, grid.segmentSize));
        }
    }
}

TEST(LedLayout, ANewGridLaysTheSameCaptionOutAgain)
{
    LedLayout layout;
    const QString caption = "12:34";
    layout.cells(caption, 1, 8, dmPolygon, 1);
    EXPECT_EQ(layout.cells(caption, 1, 5, dmPolygon, 1), LayOutCaption(caption, 1, 5, dmPolygon, 1));
    EXPECT_EQ(layout.cells(caption, 1, 5, dmPolygon, 2), LayOutCaption(caption, 1, 5, dmPolygon, 2));
    EXPECT_EQ(layout.cells(caption, 1, 5, dmLine, 2), LayOutCaption(caption, 1, 5, dmLine, 2));
    EXPECT_EQ(layout.cells(caption, 2, 5, dmLine, 2), LayOutCaption(caption, 2, 5, dmLine, 2));
}

} // namespace
