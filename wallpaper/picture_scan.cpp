#include "wallpaper/picture_scan.h"

#include <QFile>

#include <cstring>
#include <dirent.h>
#include <memory>

namespace {

bool equalsIgnoringAsciiCase(const char* text, const char* lowerCase, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

// The same test as IsPictureName on the name's bytes, so that only the matching names of
// a large directory are decoded. The three characters after the dot must be the ASCII
// letters themselves; no other character upper-cases to one of them.
bool isPictureEntry(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    if (!dot || std::strlen(dot + 1) < 3)
        return false;
    return equalsIgnoringAsciiCase(dot + 1, "jpg", 3) || equalsIgnoringAsciiCase(dot + 1, "bmp", 3);
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool IsPictureName(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = name.sliced(dot).toString().toUpper().left(4);
    return extension == u".JPG" || extension == u".BMP";
}

bool IsJpegPath(QStringView path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'/');
    return dot > slash && path.sliced(dot).toString().toUpper() == u".JPG";
}

PictureScan ScanPictures(const QString& directoryText, int listLimit)
{
    PictureScan scan;
    const qsizetype slash = directoryText.lastIndexOf(u'/');
    const QString directory = slash < 0 ? QStringLiteral(".") : directoryText.left(slash + 1);
    const QByteArray namePrefix = QFile::encodeName(directoryText.sliced(slash + 1));

    const std::unique_ptr<DIR, DirCloser> dir(::opendir(QFile::encodeName(directory).constData()));
    if (!dir)
        return scan;
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* name = entry->d_name;
        if (std::strncmp(name, namePrefix.constData(), std::size_t(namePrefix.size())) != 0 || !isPictureEntry(name))
            continue;
        ++scan.count;
        if (scan.pictures.size() < listLimit)
            scan.pictures.append(directoryText + QFile::decodeName(name));
    }
    return scan;
}
