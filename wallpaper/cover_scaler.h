#pragma once

#include "platform/x11/x11_root_wallpaper.h"

#include <cstdint>
#include <deque>
#include <vector>

// Scales a picture that arrives row by row, top row first, to cover a screen: the
// picture keeps its proportions, fills the screen in both directions and is cut about
// its centre. Shrinking averages every source pixel by the area it covers; enlarging
// interpolates between the nearest four. Only the rows and columns of the source that
// reach the screen are read, and it holds a few rows at a time, never the whole source.
class CoverScaler {
public:
    CoverScaler(int sourceWidth, int sourceHeight, int screenWidth, int screenHeight);

    // The next row of the source: sourceWidth pixels of bytesPerPixel (3 or 4) bytes,
    // blue, green and red first.
    void addRow(const std::uint8_t* row, int bytesPerPixel);

    // The screen-sized picture, once every row has been added.
    RootPicture take();

private:
    // Which source pixels one screen pixel takes, and how much of each.
    struct Taps {
        std::vector<int> first;
        std::vector<int> count;
        std::vector<int> weightsAt;
        std::vector<float> weights;
        void add(int firstSource, std::vector<float> tapWeights);
    };
    static Taps tapsFor(int source, int screen, double scale, double offset);
    void finishRow(int screenRow);

    int m_sourceWidth;
    int m_screenWidth;
    int m_screenHeight;
    Taps m_columns;
    Taps m_rows;
    int m_firstColumn;  // the source columns that reach the screen
    int m_lastColumn;
    int m_nextSourceRow = 0;
    int m_firstOpenRow = 0;  // screen rows before it are done
    // The source rows weighed so far into each open screen row: sourceWidth * 3 sums.
    std::deque<std::vector<float>> m_open;
    std::vector<std::vector<float>> m_spare;
    RootPicture m_picture;
};
