#pragma once

#include <QtGlobal>

#include <array>

// The geometry and the font of one LED cell, in cell units: x to the right, y downwards
// from the cell origin. A cell has 18 segments numbered 1 to 18; segments 1 to 16 carry a
// bit in a character mask (segment i is bit 0x8000 >> (i - 1)), 17 and 18 are the colon dots.

struct LedPoint {
    double x;
    double y;
};

inline constexpr int SegmentCount = 18;
inline constexpr int MaxPolygonPoints = 6;

// Mask of a cell that shows only the two colon dots (segments 17 and 18); not a segment mask.
inline constexpr quint16 ColonCode = 0xFFFF;

constexpr quint16 segmentBit(int segment) { return quint16(0x8000u >> (segment - 1)); }

// Line geometry: two end points per segment, segment i at entries 2(i-1) and 2(i-1)+1.
inline constexpr std::array<LedPoint, 2 * SegmentCount> SegmentLines = {{
    {2, 2},    {6, 2},     //  1 top bar
    {2, 3},    {2, 7},     //  2 upper left vertical
    {2, 3},    {3.5, 7},   //  3 upper left diagonal
    {4, 3},    {4, 7},     //  4 upper centre vertical
    {6, 3},    {4.5, 7},   //  5 upper right diagonal
    {6, 3},    {6, 7},     //  6 upper right vertical
    {2, 8},    {4, 8},     //  7 middle left half bar
    {4, 8},    {6, 8},     //  8 middle right half bar
    {2, 9},    {2, 13},    //  9 lower left vertical
    {3.5, 9},  {2, 13},    // 10 lower left diagonal
    {4, 9},    {4, 13},    // 11 lower centre vertical
    {4.5, 9},  {6, 13},    // 12 lower right diagonal
    {6, 9},    {6, 13},    // 13 lower right vertical
    {2, 14},   {6, 14},    // 14 bottom bar
    {7, 14},   {7.5, 14},  // 15 decimal point
    {7, 14},   {6, 16},    // 16 comma
    {4, 5},    {4, 6},     // 17 colon, upper dot
    {4, 9},    {4, 10},    // 18 colon, lower dot
}};

// Polygon geometry: six vertex slots per segment, in drawing order; only the first
// SegmentPointCounts[i - 1] of segment i are drawn, the rest of its slots are (0,0).
inline constexpr std::array<LedPoint, MaxPolygonPoints * SegmentCount> SegmentPolygons = {{
    {2, 2},      {3, 1},      {11, 1},     {12, 2},     {11, 3},  {3, 3},   //  1
    {2, 3},      {3, 4},      {3, 12},     {2, 13},     {1, 12},  {1, 4},   //  2
    {3.5, 2.8},  {5.5, 7.8},  {5.5, 13},   {3.5, 8},    {0, 0},   {0, 0},   //  3
    {7, 3},      {8, 4},      {8, 12},     {7, 13},     {6, 12},  {6, 4},   //  4
    {10.5, 2.8}, {10.5, 8},   {8.5, 13},   {8.5, 7.8},  {0, 0},   {0, 0},   //  5
    {12, 3},     {13, 4},     {13, 12},    {12, 13},    {11, 12}, {11, 4},  //  6
    {2, 14},     {3, 13},     {6, 13},     {7, 14},     {6, 15},  {3, 15},  //  7
    {7, 14},     {8, 13},     {11, 13},    {12, 14},    {11, 15}, {8, 15},  //  8
    {2, 15},     {3, 16},     {3, 24},     {2, 25},     {1, 24},  {1, 16},  //  9
    {5.5, 15},   {5.5, 20.2}, {3.5, 25.2}, {3.5, 20},   {0, 0},   {0, 0},   // 10
    {7, 15},     {8, 16},     {8, 24},     {7, 25},     {6, 24},  {6, 16},  // 11
    {8.5, 15},   {10.5, 20},  {10.5, 25.2}, {8.5, 20.2}, {0, 0},  {0, 0},   // 12
    {12, 15},    {13, 16},    {13, 24},    {12, 25},    {11, 24}, {11, 16}, // 13
    {2, 26},     {3, 25},     {11, 25},    {12, 26},    {11, 27}, {3, 27},  // 14
    {14, 25},    {16, 25},    {16, 27},    {14, 27},    {0, 0},   {0, 0},   // 15
    {14, 25},    {16, 25},    {16, 27},    {13, 30},    {14, 27}, {0, 0},   // 16
    {6, 10},     {8, 10},     {8, 12},     {6, 12},     {0, 0},   {0, 0},   // 17
    {6, 16},     {8, 16},     {8, 18},     {6, 18},     {0, 0},   {0, 0},   // 18
}};

inline constexpr std::array<int, SegmentCount> SegmentPointCounts = {
    6, 6, 4, 6, 4, 6, 6, 6, 6, 4, 6, 4, 6, 6, 4, 5, 4, 4,
};

struct LedChar {
    char character;
    quint16 mask;
};

// The font. Lower-case letters share the masks of their capitals; every character not
// listed here is a blank cell (mask 0x0000).
inline constexpr std::array<LedChar, 46> CharSegments = {{
    {'*', 0x3B70},  // 3, 4, 5, 7, 8, 10, 11, 12
    {'+', 0x1320},  // 4, 7, 8, 11
    {',', 0x0001},  // 16
    {'-', 0x0300},  // 7, 8
    {'.', 0x0002},  // 15
    {'/', 0x0840},  // 5, 10
    {'0', 0xCCCC},  // 1, 2, 5, 6, 9, 10, 13, 14 (a slashed zero)
    {'1', 0x1020},  // 4, 11
    {'2', 0x8784},  // 1, 6, 7, 8, 9, 14
    {'3', 0x870C},  // 1, 6, 7, 8, 13, 14
    {'4', 0x4708},  // 2, 6, 7, 8, 13
    {'5', 0xC30C},  // 1, 2, 7, 8, 13, 14
    {'6', 0xC38C},  // 1, 2, 7, 8, 9, 13, 14
    {'7', 0x8408},  // 1, 6, 13
    {'8', 0xC78C},  // 1, 2, 6, 7, 8, 9, 13, 14
    {'9', 0xC70C},  // 1, 2, 6, 7, 8, 13, 14
    {':', ColonCode}, // 17, 18 only
    {'<', 0x0810},  // 5, 12
    {'>', 0x2040},  // 3, 10
    {'\\', 0x2010}, // 3, 12
    {'A', 0xC788},  // 1, 2, 6, 7, 8, 9, 13
    {'B', 0x952C},  // 1, 4, 6, 8, 11, 13, 14
    {'C', 0xC084},  // 1, 2, 9, 14
    {'D', 0x942C},  // 1, 4, 6, 11, 13, 14
    {'E', 0xC384},  // 1, 2, 7, 8, 9, 14
    {'F', 0xC380},  // 1, 2, 7, 8, 9
    {'G', 0xC18C},  // 1, 2, 8, 9, 13, 14
    {'H', 0x4788},  // 2, 6, 7, 8, 9, 13
    {'I', 0x9024},  // 1, 4, 11, 14
    {'J', 0x048C},  // 6, 9, 13, 14
    {'K', 0x4A90},  // 2, 5, 7, 9, 12
    {'L', 0x4084},  // 2, 9, 14
    {'M', 0x6C88},  // 2, 3, 5, 6, 9, 13
    {'N', 0x6498},  // 2, 3, 6, 9, 12, 13
    {'O', 0xC48C},  // 1, 2, 6, 9, 13, 14
    {'P', 0xC780},  // 1, 2, 6, 7, 8, 9
    {'Q', 0xC49E},  // 1, 2, 6, 9, 12, 13, 14, 15
    {'R', 0xC790},  // 1, 2, 6, 7, 8, 9, 12
    {'S', 0xC214},  // 1, 2, 7, 12, 14
    {'T', 0x9020},  // 1, 4, 11
    {'U', 0x448C},  // 2, 6, 9, 13, 14
    {'V', 0x48C0},  // 2, 5, 9, 10
    {'W', 0x44D8},  // 2, 6, 9, 10, 12, 13
    {'X', 0x2850},  // 3, 5, 10, 12
    {'Y', 0x2820},  // 3, 5, 11
    {'Z', 0x8844},  // 1, 5, 10, 14
}};

// The font by character code, for the characters below 128 (every entry of the font is one):
// a read-out looks up each of its characters at every change of its caption.
inline constexpr std::array<quint16, 128> AsciiMasks = [] {
    std::array<quint16, 128> masks{};
    for (const LedChar& entry : CharSegments) {
        masks[size_t(entry.character)] = entry.mask;
        if (entry.character >= 'A' && entry.character <= 'Z')
            masks[size_t(entry.character - 'A' + 'a')] = entry.mask;
    }
    return masks;
}();

// The mask of any character: its font entry, or 0x0000 (a blank cell) for all others.
constexpr quint16 charMask(char32_t c) { return c < AsciiMasks.size() ? AsciiMasks[c] : quint16(0x0000); }

// Table coordinates (all non-negative) are scaled to the nearest integer, a half going to
// the even neighbour: 3.5 -> 4, 4.5 -> 4, 2.8 -> 3.
constexpr int scaleCoordinate(double value, int scale)
{
    const double scaled = value * scale;
    const long long below = (long long)(scaled);
    const double fraction = scaled - double(below);
    if (fraction > 0.5)
        return int(below + 1);
    if (fraction < 0.5)
        return int(below);
    return int(below % 2 == 0 ? below : below + 1);
}
