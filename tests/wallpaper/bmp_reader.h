/*
 * Turns a BMP held in memory into pixels in one fixed layout, so pictures from different writers
 * compare value by value. A short file, wrong signature, compression or other bit depth gives
 * nullopt, never a partial picture.
 */
#pragma once

#include <QByteArray>
#include <QSize>
#include <optional>
#include <vector>

// Reads the uncompressed BMP files the tests compare: 24 bits per pixel, or 8 with a
// palette (djpeg's greyscale output); rows bottom-up or top-down.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<quint32> pixels;  // 0xRRGGBB, top row first

    QSize size() const { return {width, height}; }
};

inline std::optional<RgbPicture> ReadBmp(const QByteArray& bytes)
{
    // Little-endian, read from the highest byte down: 36 00 gives 0x0036, or 54.
    const auto u = [&](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | quint8(bytes[at + i]);
        return value;
    };
    if (bytes.size() < 54 || !bytes.startsWith("BM") || u(30, 4) != 0)
        return std::nullopt;
    const quint32 offset = u(10, 4);
    const int width = int(u(18, 4));
    const int rawHeight = int(u(22, 4));
    const int bits = int(u(28, 2));
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (bits != 24 && bits != 8)
        return std::nullopt;
    // Rows are padded to four bytes: 67 pixels of 24 bits take 201 bytes, stored as 204.
    const qsizetype stride = (qsizetype(width) * bits / 8 + 3) / 4 * 4;
    if (bytes.size() < offset + stride * height)
        return std::nullopt;
    const qsizetype palette = 14 + u(14, 4);
    RgbPicture picture{width, height, std::vector<quint32>(std::size_t(width) * height)};
    for (int y = 0; y < height; ++y) {
        // In a bottom-up file the top row is stored last.
        const qsizetype row = offset + stride * (rawHeight < 0 ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const qsizetype at = bits == 24 ? row + x * 3 : palette + 4 * quint8(bytes[row + x]);
            picture.pixels[std::size_t(y) * width + x] = u(at + 2, 1) << 16 | u(at + 1, 1) << 8 | u(at, 1);
        }
    }
    return picture;
}
