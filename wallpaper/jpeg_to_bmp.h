#pragma once

#include <QString>
#include <QtGlobal>

// The largest picture converted. A damaged or crafted file may declare up to 65500 x 65500
// pixels, which would take 12 GB of disk and minutes of work; such a file is refused as
// an invalid graphic, like one that does not decode.
inline constexpr qint64 MaxConvertedPixels = 100'000'000;

// A progressive file of a few bytes can hold thousands of scans that each take a full
// pass over the picture; libjpeg-turbo's own tools stop at this many.
inline constexpr int MaxJpegScans = 500;

enum class JpegConversion {
    Converted,       // bmpPath holds the picture
    InvalidGraphic,  // not a JPEG picture that can be decoded; bmpPath is untouched
};

struct JpegSize {
    int width = 0;
    int height = 0;
    qint64 pixels() const { return qint64(width) * height; }
};

// The declared size of a JPEG file, from its header alone; a zero size when the file
// has no readable header. Throws UserError when the file cannot be opened.
JpegSize ReadJpegSize(const QString& jpegPath);

// Decodes jpegPath with libjpeg-turbo and writes the picture as a 24-bit bottom-up BMP
// at full size, row by row as it is decoded, so memory stays at a few rows for a
// baseline file. The file is written beside bmpPath under a temporary name and renamed
// over it when complete, so a reader never sees a half-written picture. Greyscale
// pictures become grey RGB; CMYK ones (stored inverted, as Adobe writes them) become
// RGB as libjpeg-turbo's djpeg converts them.
//
// InvalidGraphic: the data is not a JPEG, is damaged beyond decoding, declares more than
// maxPixels pixels, holds more than MaxJpegScans scans, or would not fit the free space
// of bmpPath's file system. A truncated file whose header is whole decodes like djpeg
// decodes it, the missing part grey.
// Throws UserError when jpegPath cannot be opened or bmpPath cannot be written.
// Safe to call from any thread.
JpegConversion ConvertJpegToBmp(const QString& jpegPath, const QString& bmpPath,
                                qint64 maxPixels = MaxConvertedPixels);
