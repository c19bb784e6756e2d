#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <atomic>

// The picture list never holds more entries than this; the count goes on past it.
inline constexpr int MaxListedPictures = 1000;

// File names are bytes, as the directory holds them: a name that is not valid UTF-8
// must still reach open() unchanged.

// A name is a picture when its extension (from the last dot, the dot included), in upper
// case and cut to four characters, is ".JPG" or ".BMP": "a.jpg", "a.Bmp", "a.bmpx" are,
// "a.jpeg" (".JPE") and "a" are not.
bool IsPictureName(QByteArrayView name);

// Only a whole extension ".JPG", in any case, is decoded and converted; ".jpgx" is not.
bool IsJpegPath(QByteArrayView path);

struct PictureScan {
    QByteArray directory;  // the directory listed, with its final "/"; empty for the working directory
    // directory + entry name, in name order (picture_name_order.h): the first names of
    // that order, up to the limit.
    QList<QByteArray> pictures;
    qint64 count = 0;       // every matching entry, without limit
    bool cancelled = false;  // stopped by `cancelled`: the list and count are partial
};

// Lists the pictures that directoryText names. A text that ends in "/" or names an
// existing directory (also without its final "/") lists that directory. Any other
// text is read as a pattern: the text up to its last "/" names the directory, the
// rest is a prefix the entry names must begin with ("/p/holiday" lists
// "/p/holiday-1.jpg"). Every kind of entry counts, sub-directories and hidden files
// included, in one pass. A directory that cannot be read lists nothing. `cancelled`
// is read as the listing goes on.
PictureScan ScanPictures(const QString& directoryText, int listLimit = MaxListedPictures,
                         const std::atomic<bool>* cancelled = nullptr);
