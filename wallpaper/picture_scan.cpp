/*
 * Finds the pictures a text names in a single pass over one directory. The text is split into a
 * directory and a name prefix; each entry that passes the prefix and extension tests is counted,
 * then offered to a bounded heap that gives up its names in order at the end. Memory for names
 * therefore follows the limit, not the size of the directory. A cancelled scan returns before the
 * list is filled, with the count reached so far.
 */
#include "wallpaper/picture_scan.h"

#include "wallpaper/picture_name_order.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

// No character but the ASCII letters themselves upper-cases to J, P, G, B or M, so the
// test on bytes is the test on characters.
bool equalsIgnoringAsciiCase(QByteArrayView text, const char* lowerCase)
{
    // Only the length of `text` bounds the loop, so callers pass exactly as many bytes as
    // `lowerCase` has.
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

bool isDirectory(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The first names of the name order, at most `limit` of them, in one pass over a
// directory of any size: a heap whose top is the last name kept.
class FirstNames {
public:
    explicit FirstNames(int limit) : m_limit(limit) {}

    void offer(const char* name)
    {
        // A limit of 0 serves callers that want the count alone; without this test front() would
        // read an empty list.
        if (m_limit <= 0)
            return;
        if (m_names.size() == m_limit) {
            // With a limit of 3 and a, c, e kept, f is dropped here, while d takes the place of e.
            if (!PictureNameLess(name, m_names.front()))
                return;
            // Moves the last name in order to the back, where the new one overwrites it; push_heap
            // then restores the heap.
            std::pop_heap(m_names.begin(), m_names.end(), PictureNameLess);
            m_names.back() = name;
        } else {
            m_names.append(name);
        }
        std::push_heap(m_names.begin(), m_names.end(), PictureNameLess);
    }

    QList<QByteArray> sorted() &&
    {
        std::sort_heap(m_names.begin(), m_names.end(), PictureNameLess);
        return std::move(m_names);
    }

private:
    int m_limit;
    QList<QByteArray> m_names;
};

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
    // The dot must follow the last slash: in "/p.jpg/a" it belongs to the directory.
    return dot > slash && path.size() - dot - 1 == 3 && equalsIgnoringAsciiCase(path.sliced(dot + 1), "jpg");
}

PictureScan ScanPictures(const QString& directoryText, int listLimit, const std::atomic<bool>* cancelled)
{
    PictureScan scan;
    const QByteArray text = QFile::encodeName(directoryText);
    QByteArray namePrefix;
    if (!text.endsWith('/') && isDirectory(text)) {
        scan.directory = text + '/';
    } else {
        const qsizetype slash = text.lastIndexOf('/');
        // Without a slash lastIndexOf gives -1, so the directory is empty and the whole text is
        // the prefix.
        scan.directory = text.left(slash + 1);
        namePrefix = text.sliced(slash + 1);
    }

    const std::unique_ptr<DIR, DirCloser> dir(::opendir(scan.directory.isEmpty() ? "." : scan.directory.constData()));
    if (!dir)
        return scan;
    FirstNames names(listLimit);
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
        // An empty prefix compares zero bytes and so matches every name.
        if (std::strncmp(name, namePrefix.constData(), std::size_t(namePrefix.size())) != 0 || !IsPictureName(name))
            continue;
        ++scan.count;
        names.offer(name);
    }
    for (const QByteArray& name : std::move(names).sorted())
        scan.pictures.append(scan.directory + name);
    return scan;
}
