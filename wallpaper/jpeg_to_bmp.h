#pragma once

#include "platform/x11/x11_root_wallpaper.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <atomic>

// What one JPEG file may cost. A crafted file of a few kilobytes can declare a picture of
// 65500 x 65500 pixels, or hold hundreds of scans that are each a pass over the whole
// picture; a photo is far from every one of these limits.
struct JpegLimits {
    // Any file may declare this many pixels: a picture of one colour compresses to a few
    // bytes per thousand pixels.
    qint64 pixelsOfAnyFile = 16'000'000;
    // Beyond that a file must hold at least one byte for every this many pixels; photos
    // hold one for every 2 to 30.
    qint64 pixelsPerByte = 100;
    // And never more than this many (a 300 MB bitmap).
    qint64 maxPixels = 100'000'000;
    // Encoders write up to about 20 scans in a progressive file.
    int maxScans = 100;
    // The decoder's own memory, above all a progressive picture's coefficients (2 bytes
    // a sample, up to 4 samples a pixel): 8 bytes for each pixel a file may declare.
    qint64 decoderBytesPerPixel = 8;
};

struct JpegSize {
    int width = 0;
    int height = 0;
    qint64 pixels() const { return qint64(width) * height; }
};

enum class JpegConversion {
    Converted,       // bmpPath holds the picture
    InvalidGraphic,  // not a JPEG picture that can be decoded; bmpPath is untouched
    Cancelled,       // stopped by `cancelled`; bmpPath is untouched
};

struct JpegConversionOptions {
    JpegLimits limits;
    // When valid, the picture is also scaled to cover a screen of this size, from the
    // rows as they are decoded, into `screenPicture`.
    QSize screen;
    RootPicture* screenPicture = nullptr;
    // Read while decoding: true ends the conversion soon.
    const std::atomic<bool>* cancelled = nullptr;
};

// The declared size of a JPEG file, from its header alone; a zero size when the file
// has no readable header. Throws UserError when the file cannot be opened.
JpegSize ReadJpegSize(const QByteArray& jpegPath);

// Decodes the file named jpegPath (bytes, as the directory gave them) with libjpeg-turbo
// and writes the picture as a 24-bit bottom-up BMP at full size, a few rows at a time
// as they are decoded, so memory stays at a few rows for a baseline file. The file is
// written beside bmpPath under a temporary name and renamed over it when complete, so
// a reader never sees a half-written picture; the temporary files that killed runs left
// there are removed first. Greyscale pictures become grey RGB; CMYK ones (stored
// inverted, as Adobe writes them) become RGB as libjpeg-turbo's djpeg converts them.
//
// Only a regular file is read (also behind a symbolic link), and its opening never
// waits: a FIFO or a device named like a picture is refused.
//
// InvalidGraphic: the data is not a JPEG, or is damaged beyond decoding, or would not
// fit the free space of bmpPath's file system. A truncated file whose header is whole
// decodes like djpeg decodes it, the missing part grey.
// Throws UserError when jpegPath cannot be opened or is not a regular file, when the
// file goes past one of the limits (before any pixel is decoded when its header tells),
// or when bmpPath cannot be written. Safe to call from any thread.
JpegConversion ConvertJpegToBmp(const QByteArray& jpegPath, const QString& bmpPath,
                                const JpegConversionOptions& options = {});
