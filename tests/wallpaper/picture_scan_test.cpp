/*
 * Tests how pictures are found on disk and how the next one to show is picked. The scan tests fill
 * a temporary directory, run ScanPictures on it and compare the resulting paths as bytes, since a
 * file name need not be valid UTF-8. The order tests need no files: they pass an index, a count
 * and a draw function, so even the random order gives a fixed answer. Picture numbers start at 1,
 * so a list is read at the number minus one.
 */
#include "wallpaper/picture_order.h"
#include "wallpaper/picture_scan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace {

void touch(const QString& path)
{
    // The file stays empty, so a listing that includes it can only have gone by its name. A failed
    // ASSERT_TRUE returns from this function alone; the calling test goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The names after the directory, as text a failure can show.
std::vector<std::string> namesOf(const QList<QByteArray>& paths, const QByteArray& directory)
{
    // A path outside the directory keeps its full text behind a marker, so it cannot pass for an
    // expected name. With an empty directory each path comes back whole, which is how plain
    // expected names are converted.
    std::vector<std::string> names;
    for (const QByteArray& path : paths)
        names.push_back((path.startsWith(directory) ? path.mid(directory.size()) : "<elsewhere>" + path).toStdString());
    return names;
}

TEST(PictureName, ExtensionFromTheLastDotUpperCasedAndCutToFourCharacters)
{
    // The dot counts as one of the four characters: "a.jpgx" gives ".JPGX", cut to ".JPG", and is
    // a picture, while "a.jpeg" gives ".JPE" and is not. The byte 0xe9 therefore does no harm
    // after "jpg" but spoils the match in front of it.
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
    // Stricter than IsPictureName: "a.jpgx" is listed as a picture but is not taken for a JPEG. A
    // dot in a directory's name, as in "/p.jpg/a", gives the file no extension.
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

// Made in an order of their own, listed in name order whatever order the directory
// keeps them in.
TEST(PictureScan, ListsMatchingEntriesOfEveryKindInNameOrder)
{
    QTemporaryDir root;
    const QString dir = root.path() + QStringLiteral("/pics/");
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const char* name : {"img10.jpg", "h.png", "IMG2.Jpg", "noext", "img1.JPG", "e.jpeg", "space name.jpg",
                             "f.bmpx", ".hidden.bmp", "img2.bmp", "g.jpgx", "d.bmp"})
        touch(dir + QString::fromUtf8(name));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("x.bmp")));

    const PictureScan scan = ScanPictures(dir);

    // The dot of ".hidden.bmp" sorts before the letters. "img2.bmp" precedes "IMG2.Jpg" because
    // case is set aside and b comes before j, and "img10.jpg" follows both because 10 is compared
    // as a number.
    const std::vector<std::string> expected = {".hidden.bmp", "d.bmp",     "f.bmpx",    "g.jpgx",         "img1.JPG",
                                               "img2.bmp",    "IMG2.Jpg",  "img10.jpg", "space name.jpg", "x.bmp"};
    EXPECT_EQ(namesOf(scan.pictures, QFile::encodeName(dir)), expected) << "x.bmp, a sub-directory, is listed too";
    EXPECT_EQ(scan.count, qint64(expected.size()));
    EXPECT_EQ(scan.directory, QFile::encodeName(dir));
}

// A text names a directory with or without its final "/"; one that names none is a
// pattern: a directory and the beginning of the names in it. Either way each listed
// path is a file that is there.
TEST(PictureScan, TextNamesADirectoryWithOrWithoutItsFinalSeparatorElseAPattern)
{
    QTemporaryDir root;
    const QByteArray parent = QFile::encodeName(root.path()) + '/';
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/pics")));
    for (const char* name : {"pics/inside.jpg", "pics/inside2.bmp", "picsA.jpg", "pics.bmp", "other.bmp", "pi.jpg"})
        touch(QFile::decodeName(parent + name));

    // "pics" is both a directory and the beginning of "pics.bmp" and "picsA.jpg"; the directory
    // wins, so only its contents are listed. "pic" names no directory and so becomes a pattern in
    // the parent, which "pi.jpg" is too short to match. A missing directory is still reported
    // under its own name, with an empty list.
    const struct {
        QByteArray text;
        QByteArray directory;
        QList<QByteArray> names;
    } rows[] = {
        {parent + "pics/", parent + "pics/", {"inside.jpg", "inside2.bmp"}},
        {parent + "pics", parent + "pics/", {"inside.jpg", "inside2.bmp"}},
        {parent + "pic", parent, {"pics.bmp", "picsA.jpg"}},
        {parent + "pics.", parent, {"pics.bmp"}},
        {parent + "missing/", parent + "missing/", {}},
    };
    for (const auto& row : rows) {
        const PictureScan scan = ScanPictures(QFile::decodeName(row.text));
        EXPECT_EQ(namesOf(scan.pictures, row.directory), namesOf(row.names, {})) << row.text.toStdString();
        EXPECT_EQ(scan.count, row.names.size()) << row.text.toStdString();
        EXPECT_EQ(scan.directory, row.directory) << row.text.toStdString();
        for (const QByteArray& path : scan.pictures)
            EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(path))) << path.toStdString();
    }
}

// The list holds the first names of the name order, not the first the directory holds.
TEST(PictureScan, ListStopsAtItsLimitWhileTheCountGoesOn)
{
    QTemporaryDir root;
    const QString dir = root.path() + u'/';
    // Makes MaxListedPictures + 5 pictures, highest number first, so that a list kept in order of
    // creation would start at the wrong end.
    for (int i = MaxListedPictures + 4; i >= 0; --i)
        touch(dir + QStringLiteral("p%1.bmp").arg(i));
    touch(dir + QStringLiteral("not-a-picture.txt"));

    const PictureScan scan = ScanPictures(dir);
    ASSERT_EQ(scan.pictures.size(), MaxListedPictures);
    for (int i = 0; i < MaxListedPictures; ++i)
        ASSERT_EQ(scan.pictures[i], QFile::encodeName(dir + QStringLiteral("p%1.bmp").arg(i)));
    EXPECT_EQ(scan.count, MaxListedPictures + 5);
    // A limit of 0 empties the list but leaves the count complete, so a caller can ask for the
    // number alone.
    EXPECT_EQ(ScanPictures(dir, 0).pictures.size(), 0);
    EXPECT_EQ(ScanPictures(dir, 0).count, MaxListedPictures + 5);
}

TEST(PictureScan, NamesThatAreNotUtf8AreListedByTheirBytes)
{
    QTemporaryDir root;
    const QByteArray name = QFile::encodeName(root.path()) + "/caf\xe9.jpg";
    // Made with open() because QFile takes a QString, and no text encoded as UTF-8 yields the lone
    // byte 0xe9.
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
    // Set before the scan starts, so the result does not depend on timing. The test asks only for
    // a count below 5000, which leaves room for a scan that looks at the flag now and then.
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
    // Index 0 means that nothing has been shown yet. Forwards from 3 of 3 wraps to 1, and
    // backwards from 1 wraps to 3. An index above the count gives 1 in both orders: backwards from
    // 10 of 3 is 1, not 3.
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
    // Fails the test if called, since only the random order may ask for a number.
    const auto noDraw = [](int) -> int { ADD_FAILURE() << "sequential order drew a number"; return 0; };
    for (const auto& row : rows)
        EXPECT_EQ(NextPictureIndex(row.order, row.index, row.count, noDraw), row.next)
            << int(row.order) << " from " << row.index << " of " << row.count;
}

TEST(PictureOrder, RandomIsTheDrawPlusOneWhateverTheIndex)
{
    int drawnFrom = 0;
    // Returns the highest value a draw from 0 to n - 1 can give: with 4 pictures it is 3, which
    // must become picture 4. The index 7, beyond the count, must not matter.
    const auto draw = [&](int n) { drawnFrom = n; return n - 1; };
    EXPECT_EQ(NextPictureIndex(PictureOrder::Random, 7, 4, draw), 4);
    EXPECT_EQ(drawnFrom, 4);
}

// A new run goes on from the last picture of the run before: to the one after it in name
// order, or before it backwards, also when that picture has gone.
TEST(PictureOrder, GoingOnFromANameShowsTheNextInNameOrder)
{
    const QList<QByteArray> paths = {"/d/a1.bmp", "/d/a2.bmp", "/d/a10.bmp"};
    const struct {
        PictureOrder order;
        const char* last;
        const char* next;
    } rows[] = {
        {PictureOrder::Forwards, "a1.bmp", "a2.bmp"},   {PictureOrder::Forwards, "a2.bmp", "a10.bmp"},
        {PictureOrder::Forwards, "a10.bmp", "a1.bmp"},  {PictureOrder::Forwards, "a5.bmp", "a10.bmp"},
        {PictureOrder::Forwards, "a0.bmp", "a1.bmp"},   {PictureOrder::Forwards, "b.bmp", "a1.bmp"},
        {PictureOrder::Backwards, "a10.bmp", "a2.bmp"}, {PictureOrder::Backwards, "a1.bmp", "a10.bmp"},
        {PictureOrder::Backwards, "a5.bmp", "a2.bmp"},  {PictureOrder::Backwards, "b.bmp", "a10.bmp"},
        {PictureOrder::Backwards, "a0.bmp", "a10.bmp"},
    };
    const auto noDraw = [](int) { return 0; };
    for (const auto& row : rows) {
        // The starting index depends on the order when the last picture has gone. For "a5.bmp",
        // between numbers 2 and 3, going forwards must start from 2 to reach "a10.bmp", and going
        // backwards from 3 to reach "a2.bmp".
        const int from = PictureIndexToGoOnFrom(row.order, paths, 3, row.last);
        const int next = NextPictureIndex(row.order, from, int(paths.size()), noDraw);
        EXPECT_EQ(paths[next - 1], QByteArray("/d/") + row.next) << int(row.order) << " after " << row.last;
    }
}

}  // namespace
