#include "wallpaper/cover_scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Grey pictures, one byte a pixel given three times (blue, green, red), so each pixel of the
// result is one number.
RootPicture scale(const std::vector<std::vector<int>>& rows, int screenWidth, int screenHeight, int bytesPerPixel = 3)
{
    const int width = int(rows[0].size());
    CoverScaler scaler(width, int(rows.size()), screenWidth, screenHeight);
    for (const std::vector<int>& row : rows) {
        std::vector<std::uint8_t> pixels;
        for (const int grey : row) {
            for (int channel = 0; channel < bytesPerPixel; ++channel)
                pixels.push_back(std::uint8_t(channel < 3 ? grey : 0xee));
        }
        scaler.addRow(pixels.data(), bytesPerPixel);
    }
    return scaler.take();
}

std::vector<std::vector<int>> greys(const RootPicture& picture)
{
    std::vector<std::vector<int>> rows;
    const auto* pixel = reinterpret_cast<const quint32*>(picture.pixels.constData());
    for (int y = 0; y < picture.height; ++y) {
        rows.emplace_back();
        for (int x = 0; x < picture.width; ++x, ++pixel) {
            const int blue = int(*pixel & 0xff);
            EXPECT_EQ(*pixel, quint32(blue * 0x010101)) << "not grey at " << x << "," << y;
            rows.back().push_back(blue);
        }
    }
    return rows;
}

TEST(CoverScaler, ShrinkingAveragesTheAreaEachScreenPixelCovers)
{
    // Half size: each screen pixel is the mean of two by two.
    EXPECT_EQ(greys(scale({{0, 100, 200, 40}, {100, 100, 0, 40}}, 2, 1)), (std::vector<std::vector<int>>{{75, 70}}));
    // Three to two: a screen pixel takes one source pixel whole and half of the next.
    EXPECT_EQ(greys(scale({{0, 90, 180}, {0, 90, 180}, {0, 90, 180}}, 2, 2)),
              (std::vector<std::vector<int>>{{30, 150}, {30, 150}}));
    // Four bytes a pixel read the same way.
    EXPECT_EQ(greys(scale({{0, 100, 200, 40}, {100, 100, 0, 40}}, 2, 1, 4)), (std::vector<std::vector<int>>{{75, 70}}));
}

TEST(CoverScaler, ThePictureCoversTheScreenAndIsCutAboutItsCentre)
{
    // 4 x 2 onto 2 x 2: the scale that fills the height leaves the width 4, cut to the
    // middle two columns.
    EXPECT_EQ(greys(scale({{10, 20, 30, 40}, {50, 60, 70, 80}}, 2, 2)),
              (std::vector<std::vector<int>>{{20, 30}, {60, 70}}));
    // 2 x 6 onto 2 x 2: the middle two rows.
    EXPECT_EQ(greys(scale({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}, 2, 2)),
              (std::vector<std::vector<int>>{{3, 3}, {4, 4}}));
}

TEST(CoverScaler, EnlargingInterpolatesBetweenNeighboursAndHoldsTheEdges)
{
    // Twice the size: the screen pixel centres fall a quarter and three quarters of the way.
    EXPECT_EQ(greys(scale({{0, 200}}, 4, 2)), (std::vector<std::vector<int>>{{0, 50, 150, 200}, {0, 50, 150, 200}}));
    EXPECT_EQ(greys(scale({{0}, {200}}, 1, 4)), (std::vector<std::vector<int>>{{0}, {50}, {150}, {200}}));
}

}  // namespace
