/*
 * Checks TileDraw by painting a coded picture onto a canvas of one known colour and comparing the
 * whole canvas with a per-pixel formula, so a wrong tile offset and paint outside the target both
 * show. A separate test expects a null picture to leave its canvas unchanged. Both tests close the
 * painter's block before reading the canvas, because painting must have ended by then.
 */
#include "widgets/tile_draw.h"
#include "widgets/coded_picture.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

struct TileCase {
    const char* name;
    QSize picture;
    QRect target;
};

class TileDrawTable : public ::testing::TestWithParam<TileCase> {};

// Inside the target, pixel (x, y) shows the picture's pixel at the offset from the
// target's top-left corner modulo the picture size; outside nothing is touched.
TEST_P(TileDrawTable, TilesFromTheTopLeftCorner)
{
    const TileCase& row = GetParam();
    const QImage picture = codedPicture(row.picture.width(), row.picture.height());
    // Larger than every target in the table, which reach column 24 and row 39 at most, so spilled
    // paint has somewhere to land.
    QImage canvas(30, 50, QImage::Format_RGB32);
    const QRgb untouched = qRgb(1, 2, 3);
    canvas.fill(untouched);
    {
        QPainter painter(&canvas);
        TileDraw(painter, picture, row.target);
    }
    int wrong = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            QRgb expected = untouched;
            // For the 3 x 2 picture in the target at (2, 1), canvas pixel (6, 4) expects picture
            // pixel (4 % 3, 3 % 2) = (1, 1). An empty target contains no pixel.
            if (row.target.contains(x, y))
                expected = picture.pixel((x - row.target.left()) % picture.width(),
                                         (y - row.target.top()) % picture.height());
            if (canvas.pixel(x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileDrawTable,
                         ::testing::Values(
                             // The battery picture in the gauge: one 24-pixel and one 1-pixel column.
                             TileCase{"BatteryPictureCutTo25", QSize(24, 42), QRect(0, 0, 25, 40)},
                             TileCase{"WholeTilesOnly", QSize(3, 2), QRect(2, 1, 9, 8)},
                             TileCase{"PartialLastRowAndColumn", QSize(4, 3), QRect(1, 2, 11, 7)},
                             TileCase{"TargetSmallerThanPicture", QSize(8, 8), QRect(5, 5, 3, 2)},
                             TileCase{"EmptyTarget", QSize(3, 3), QRect(4, 4, 0, 6)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TileDraw, NullPictureDrawsNothing)
{
    QImage canvas(6, 6, QImage::Format_RGB32);
    canvas.fill(Qt::green);
    // The copy shares its pixels with the canvas until painting detaches them, so it keeps the
    // green.
    const QImage before = canvas;
    {
        QPainter painter(&canvas);
        TileDraw(painter, QImage(), QRect(0, 0, 6, 6));
    }
    EXPECT_EQ(canvas, before);
}

} // namespace
