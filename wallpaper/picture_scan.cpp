#include "wallpaper/picture_scan.h"

#include <QFile>

#include <cstring>
#include <dirent.h>
#include <memory>

namespace {

// No character but the ASCII letters themselves upper-cases to J, P, G, B or M, so the
// test on bytes is the test on characters.
bool equalsIgnoringAsciiCase(QByteArrayView text, const char* lowerCase)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Between two looks at `cancelled`.
constexpr int EntriesPerLook = 4096;

}  // namespace

bool IsPictureName(QByteArrayView name)
{
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0 || name.size() - dot - 1 < 3)
        return false;
    const QByteArrayView extension = name.sliced(dot + 1, 3);
    return equalsIgnoringAsciiCase(extension, "jpg") || equalsIgnoringAsciiCase(extension, "bmp");
}

bool IsJpegPath(QByteArrayView path)
{
    const qsizetype dot = path.lastIndexOf('.');
    const qsizetype slash = path.lastIndexOf('/');
    return dot > slash && path.size() - dot - 1 == 3 && equalsIgnoringAsciiCase(path.sliced(dot + 1), "jpg");
}

PictureScan ScanPictures(const QString& directoryText, int listLimit, const std::atomic<bool>* cancelled)
{
    PictureScan scan;
    const QByteArray text = QFile::encodeName(directoryText);
    const qsizetype slash = text.lastIndexOf('/');
    const QByteArray directory = slash < 0 ? QByteArray(".") : text.left(slash + 1);
    const QByteArray namePrefix = text.sliced(slash + 1);

    const std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.constData()));
    if (!dir)
        return scan;
    int sinceLook = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (cancelled && ++sinceLook == EntriesPerLook) {
            sinceLook = 0;
            if (cancelled->load(std::memory_order_relaxed)) {
                scan.cancelled = true;
                return scan;
            }
        }
        const char* name = entry->d_name;
        if (std::strncmp(name, namePrefix.constData(), std::size_t(namePrefix.size())) != 0 || !IsPictureName(name))
            continue;
        ++scan.count;
        if (scan.pictures.size() < listLimit)
            scan.pictures.append(text + name);
    }
    return scan;
}
