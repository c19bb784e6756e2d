#include "wallpaper/picture_order.h"
#include "wallpaper/picture_scan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The names in the order readdir returns them, to compare the scan's order with.
QList<QByteArray> readdirOrder(const QString& directory)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(QFile::encodeName(directory).constData());
    while (const dirent* entry = ::readdir(dir))
        names.append(entry->d_name);
    ::closedir(dir);
    return names;
}

TEST(PictureName, ExtensionFromTheLastDotUpperCasedAndCutToFourCharacters)
{
    const struct {
        const char* name;
        bool picture;
    } rows[] = {
        {"a.jpg", true},   {"a.Jpg", true},    {"a.JPG", true},    {"a.bmp", true},  {"a.BmP", true},
        {"a.jpeg", false}, {"a.bmpx", true},   {"a.jpgx", true},   {"a", false},     {"a.jp", false},
        {".jpg", true},    {"a.jpg.txt", false}, {"a.txt.jpg", true}, {"jpg", false}, {"a.png", false},
        {".", false},      {"..", false},     {"caf\xe9.jpg", true}, {"a.\xe9jpg", false}, {"a.jpg\xe9", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsPictureName(row.name), row.picture) << row.name;
}

TEST(PictureName, OnlyAWholeJpgExtensionIsConverted)
{
    const struct {
        const char* path;
        bool jpeg;
    } rows[] = {
        {"/p/a.jpg", true},  {"/p/a.JPG", true},  {"/p/a.Jpg", true}, {"/p/a.jpgx", false},
        {"/p/a.bmp", false}, {"/p.jpg/a", false}, {"a.jpeg", false},  {"/p/a", false}, {"/p/\xe9.jpg", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsJpegPath(row.path), row.jpeg) << row.path;
}

TEST(PictureScan, ListsMatchingEntriesOfEveryKindInDirectoryOrder)
{
    QTemporaryDir root;
    const QString dir = root.path() + QStringLiteral("/pics/");
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const char* name : {"a.jpg", "b.Jpg", "c.JPG", "d.bmp", "e.jpeg", "f.bmpx", "g.jpgx", "h.png", "noext",
                             ".hidden.bmp", "space name.jpg"})
        touch(dir + QString::fromUtf8(name));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("x.bmp")));

    const PictureScan scan = ScanPictures(dir);

    QList<QByteArray> expected;
    for (const QByteArray& name : readdirOrder(dir)) {
        if (IsPictureName(name))
            expected.append(QFile::encodeName(dir) + name);
    }
    EXPECT_EQ(scan.pictures, expected);
    EXPECT_EQ(expected.size(), 9);
    EXPECT_TRUE(scan.pictures.contains(QFile::encodeName(dir) + "x.bmp")) << "a sub-directory is listed like a picture";
    EXPECT_FALSE(scan.pictures.contains(QFile::encodeName(dir) + "e.jpeg"));
    EXPECT_EQ(scan.count, 9);
}

TEST(PictureScan, TextWithoutFinalSeparatorListsParentEntriesStartingWithItsLastComponent)
{
    QTemporaryDir root;
    const QString parent = root.path() + u'/';
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("pics")));
    touch(parent + QStringLiteral("pics/inside.jpg"));
    touch(parent + QStringLiteral("picsA.jpg"));
    touch(parent + QStringLiteral("pics.bmp"));
    touch(parent + QStringLiteral("other.bmp"));

    const QString text = parent + QStringLiteral("pics");
    QList<QByteArray> pictures = ScanPictures(text).pictures;
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, (QList<QByteArray>{QFile::encodeName(text) + "pics.bmp", QFile::encodeName(text) + "picsA.jpg"}));
}

TEST(PictureScan, ListStopsAtItsLimitWhileTheCountGoesOn)
{
    QTemporaryDir root;
    const QString dir = root.path() + u'/';
    for (int i = 0; i < MaxListedPictures + 5; ++i)
        touch(dir + QStringLiteral("p%1.bmp").arg(i));
    touch(dir + QStringLiteral("not-a-picture.txt"));

    const PictureScan scan = ScanPictures(dir);
    EXPECT_EQ(scan.pictures.size(), MaxListedPictures);
    EXPECT_EQ(scan.count, MaxListedPictures + 5);
    EXPECT_EQ(ScanPictures(dir, 0).pictures.size(), 0);
    EXPECT_EQ(ScanPictures(dir, 0).count, MaxListedPictures + 5);
}

TEST(PictureScan, NamesThatAreNotUtf8AreListedByTheirBytes)
{
    QTemporaryDir root;
    const QByteArray name = QFile::encodeName(root.path()) + "/caf\xe9.jpg";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(ScanPictures(root.path() + u'/').pictures, QList<QByteArray>{name});
    ::unlink(name.constData());  // QTemporaryDir cannot name it
}

TEST(PictureScan, CancelledListingStops)
{
    QTemporaryDir root;
    for (int i = 0; i < 5000; ++i)
        touch(root.filePath(QStringLiteral("p%1.bmp").arg(i)));
    const std::atomic<bool> cancelled{true};
    const PictureScan scan = ScanPictures(root.path() + u'/', MaxListedPictures, &cancelled);
    EXPECT_TRUE(scan.cancelled);
    EXPECT_LT(scan.count, 5000);
}

TEST(PictureScan, MissingDirectoryListsNothing)
{
    QTemporaryDir root;
    const PictureScan scan = ScanPictures(root.path() + QStringLiteral("/missing/"));
    EXPECT_TRUE(scan.pictures.isEmpty());
    EXPECT_EQ(scan.count, 0);
}

TEST(PictureOrder, NextIndexTestsTheUpperBoundFirst)
{
    const struct {
        PictureOrder order;
        int index;
        int count;
        int next;
    } rows[] = {
        {PictureOrder::Forwards, 0, 3, 1},  {PictureOrder::Forwards, 2, 3, 3},  {PictureOrder::Forwards, 3, 3, 1},
        {PictureOrder::Forwards, 10, 3, 1}, {PictureOrder::Backwards, 0, 3, 3}, {PictureOrder::Backwards, 3, 3, 2},
        {PictureOrder::Backwards, 1, 3, 3}, {PictureOrder::Backwards, 10, 3, 1}, {PictureOrder::Backwards, 5, 1, 1},
    };
    const auto noDraw = [](int) -> int { ADD_FAILURE() << "sequential order drew a number"; return 0; };
    for (const auto& row : rows)
        EXPECT_EQ(NextPictureIndex(row.order, row.index, row.count, noDraw), row.next)
            << int(row.order) << " from " << row.index << " of " << row.count;
}

TEST(PictureOrder, RandomIsTheDrawPlusOneWhateverTheIndex)
{
    int drawnFrom = 0;
    const auto draw = [&](int n) { drawnFrom = n; return n - 1; };
    EXPECT_EQ(NextPictureIndex(PictureOrder::Random, 7, 4, draw), 4);
    EXPECT_EQ(drawnFrom, 4);
}

}  // namespace
