/*
 * Converts JPEG files in a temporary directory and checks the bitmap written, the value returned
 * or the error thrown, and what is left on disk. Inputs come from fixture helpers, cjpeg or edited
 * bytes, and results are parsed by ReadBmp or compared with djpeg's. Failure takes two forms:
 * content that does not decode, or a bitmap that does not fit on the disk, is a return value,
 * while file errors and exceeded limits throw a UserError. Several tests place a marker at the
 * target first and look for temporary files afterwards, because the bitmap must be replaced whole
 * or not at all.
 */
#include "wallpaper/jpeg_to_bmp.h"

#include "base/user_error.h"
#include "wallpaper/bmp_reader.h"
#include "wallpaper/picture_fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty array, which ReadBmp rejects, so a missing bitmap
// ends in a failed check.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads header fields directly, so those checks do not depend on ReadBmp: 29 00 00 00 gives 0x29,
// or 41. There is no range check, so callers confirm the length first.
quint32 littleEndian(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// The converter takes the path as bytes, which encodeName supplies. A name that no QString can
// express has to be passed to ConvertJpegToBmp directly.
JpegConversion convert(const QString& jpeg, const QString& bitmap, const JpegConversionOptions& options = {})
{
    return ConvertJpegToBmp(QFile::encodeName(jpeg), bitmap, options);
}

JpegSize readSize(const QString& jpeg)
{
    return ReadJpegSize(QFile::encodeName(jpeg));
}

// The text of the UserError that `run` throws; empty when it throws none.
QString errorOf(const std::function<void()>& run)
{
    // Only UserError is caught; an exception of another type leaves this function and fails the
    // test.
    try {
        run();
    } catch (const UserError& error) {
        return error.text();
    }
    return QString();
}

// A bitmap that does not parse gives QSize(), which is -1 x -1 and so matches no expected size.
QSize bmpSize(const QByteArray& bytes)
{
    const std::optional<RgbPicture> picture = ReadBmp(bytes);
    return picture ? picture->size() : QSize();
}

// Every pixel of both pictures, as RGB.
::testing::AssertionResult samePixels(const QString& actualPath, const QString& expectedPath)
{
    const std::optional<RgbPicture> actual = ReadBmp(readAll(actualPath));
    const std::optional<RgbPicture> expected = ReadBmp(readAll(expectedPath));
    if (!actual || !expected)
        return ::testing::AssertionFailure() << "a picture does not load";
    // Has to come before the loop, which indexes both pictures by the length of the first.
    if (actual->size() != expected->size())
        return ::testing::AssertionFailure() << "sizes differ";
    // A differing index is reported as x,y: at width 67, pixel 140 is 6,2.
    for (std::size_t i = 0; i < actual->pixels.size(); ++i) {
        if (actual->pixels[i] != expected->pixels[i])
            return ::testing::AssertionFailure() << "pixel " << i % std::size_t(actual->width) << ","
                                                 << i / std::size_t(actual->width) << ": " << std::hex
                                                 << actual->pixels[i] << " expected " << expected->pixels[i];
    }
    return ::testing::AssertionSuccess();
}

class JpegToBmpTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    QStringList leftovers() const
    {
        // The temporary names start with a dot, so they are listed only with QDir::Hidden. The
        // filter matches a substring, and the finished NuboWall.bmp lacks both outer dots, so it
        // is not counted.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".NuboWall.bmp."));
    }

    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it.
    const QString bitmap = dir.filePath(QStringLiteral("NuboWall.bmp"));
};

struct Kind {
    const char* name;
    QStringList cjpegOptions;
    bool cmyk = false;
};

TEST_F(JpegToBmpTest, HoldsExactlyThePixelsDjpegGives)
{
    const Kind kinds[] = {
        {"baseline", {}},
        {"progressive", {QStringLiteral("-progressive")}},
        {"greyscale", {QStringLiteral("-grayscale")}},
        {"4:4:4 restart intervals", {QStringLiteral("-sample"), QStringLiteral("1x1"), QStringLiteral("-restart"), QStringLiteral("1")}},
        {"cmyk", {}, true},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString jpeg = path(QStringLiteral("in.jpg"));
        // Odd sizes: rows need padding and the chroma planes do not divide evenly.
        ASSERT_TRUE(kind.cmyk ? MakeCmykJpeg(jpeg, 67, 41) : MakeJpeg(jpeg, 67, 41, kind.cjpegOptions));
        ASSERT_EQ(convert(jpeg, bitmap), JpegConversion::Converted);

        const QString reference = path(QStringLiteral("djpeg.bmp"));
        // djpeg decodes the same JPEG, so the loss from compression is on both sides and exact
        // equality can be asked for. For greyscale it may write 8 bits with a palette, which
        // ReadBmp turns into the same RGB values.
        ASSERT_TRUE(RunFilter(QStringLiteral("djpeg"), {QStringLiteral("-bmp"), QStringLiteral("-outfile"), reference, jpeg}, {}));
        EXPECT_TRUE(samePixels(bitmap, reference));

        const QByteArray bytes = readAll(bitmap);
        // 67 x 3 = 201 bytes are padded to 204, and 41 such rows after 54 header bytes make 8418.
        // The size is the same for grey input, because the bitmap has 24 bits a pixel in each
        // case.
        const int stride = (67 * 3 + 3) / 4 * 4;
        ASSERT_EQ(bytes.size(), 54 + stride * 41);
        EXPECT_EQ(bytes.left(2), "BM");
        EXPECT_EQ(littleEndian(bytes, 2, 4), quint32(bytes.size()));
        EXPECT_EQ(littleEndian(bytes, 10, 4), 54u);
        EXPECT_EQ(littleEndian(bytes, 14, 4), 40u);
        EXPECT_EQ(littleEndian(bytes, 22, 4), 41u) << "bottom-up rows";
        EXPECT_EQ(littleEndian(bytes, 28, 2), 24u);
        EXPECT_EQ(littleEndian(bytes, 30, 4), 0u) << "uncompressed";
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

TEST_F(JpegToBmpTest, WhatDoesNotDecodeIsAnInvalidGraphicAndLeavesTheBitmapAlone)
{
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("good.jpg")), 40, 30));
    const QByteArray good = readAll(path(QStringLiteral("good.jpg")));
    // Not a picture at all, just bytes that would change if a failed conversion touched the
    // target.
    ASSERT_TRUE(WriteFileBytes(bitmap, "earlier picture"));

    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"zero bytes", {}},
        {"text", "this is not a picture"},
        {"header cut short", good.left(120)},
        {"start of image only", good.left(2)},
        {"PNG", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")},
    };
    for (const auto& row : rows) {
        const QString jpeg = path(QStringLiteral("bad.jpg"));
        ASSERT_TRUE(WriteFileBytes(jpeg, row.bytes));
        EXPECT_EQ(convert(jpeg, bitmap), JpegConversion::InvalidGraphic) << row.name;
        // The size query reports these files as zero pixels instead of throwing, unlike a file
        // that cannot be opened.
        EXPECT_EQ(readSize(jpeg).pixels(), 0) << row.name;
    }
    EXPECT_EQ(readAll(bitmap), "earlier picture");
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(JpegToBmpTest, FileTruncatedInItsDataConvertsAtFullSize)
{
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("good.jpg")), 64, 64));
    const QByteArray good = readAll(path(QStringLiteral("good.jpg")));
    const QString jpeg = path(QStringLiteral("cut.jpg"));
    // The headers survive the cut and only picture data at the end is lost. The declared size is
    // therefore still known, and the bitmap has to keep it.
    ASSERT_TRUE(WriteFileBytes(jpeg, good.left(good.size() * 2 / 3)));

    ASSERT_EQ(convert(jpeg, bitmap), JpegConversion::Converted);
    EXPECT_EQ(bmpSize(readAll(bitmap)), QSize(64, 64));
}

// The frame header's height and width, for a file that declares what it does not hold.
QByteArray withDeclaredSize(QByteArray jpeg, int width, int height)
{
    // Finds the baseline frame header, so the input must not be progressive, which uses another
    // marker. After the marker come two length bytes and one precision byte, then height and width
    // with the high byte first: 10000 is stored as 27 10.
    const qsizetype sof = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width);
    return jpeg;
}

TEST_F(JpegToBmpTest, PictureLargerThanItsFileCanHoldIsRefusedBeforeDecoding)
{
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("small.jpg")), 100, 100));
    const QByteArray small = readAll(path(QStringLiteral("small.jpg")));
    const QString jpeg = path(QStringLiteral("declared.jpg"));
    ASSERT_TRUE(WriteFileBytes(bitmap, "earlier picture"));
    const QString shown = QStringLiteral("Cannot convert file \"%1\". ").arg(jpeg);
    // 10000 x 10000 is exactly 100 million and so not above the absolute limit; the file's own
    // size refuses it. 60000 x 60000 breaks both limits, and the absolute one is the one reported.
    const struct {
        int width;
        int height;
        QString error;
    } rows[] = {
        {10000, 10000, shown + QStringLiteral("It declares 10000 x 10000 pixels, more than a file of %1 bytes holds.").arg(small.size())},
        {60000, 60000, shown + QStringLiteral("It declares 60000 x 60000 pixels, more than 100 million.")},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(WriteFileBytes(jpeg, withDeclaredSize(small, row.width, row.height)));
        EXPECT_EQ(errorOf([&] { convert(jpeg, bitmap); }), row.error);
        // The size query returns what the header declares and applies no limit. The product is
        // taken in 64 bits because 3.6 billion does not fit an int.
        EXPECT_EQ(readSize(jpeg).pixels(), qint64(row.width) * row.height);
    }
    EXPECT_EQ(readAll(bitmap), "earlier picture");
    EXPECT_TRUE(leftovers().isEmpty());

    // The rule, on the same small file declaring sizes around each limit: any file may
    // declare pixelsOfAnyFile; beyond, pixelsPerByte for each of its bytes; never more
    // than maxPixels.
    const qint64 bytes = small.size();
    // The height is 100 throughout, so a width of 10 is 1000 pixels. At 10 pixels a byte, a file
    // of 2345 bytes may declare 23,450: width 234 gives 23,400 and converts, 235 gives 23,500 and
    // does not. In the last row the share of any file is above maxPixels, and maxPixels still
    // wins.
    const struct {
        qint64 pixelsOfAnyFile;
        qint64 pixelsPerByte;
        qint64 maxPixels;
        int width;
        bool converts;
    } sizes[] = {
        {1000, 1, 100'000, 10, true},  // 1000 pixels, the share of any file
        {1000, 1, 100'000, 11, bytes >= 1100},
        {1000, 10, 100'000, int(bytes / 10), true},  // the share of the file's bytes
        {1000, 10, 100'000, int(bytes / 10) + 1, false},
        {1000, 1000, 50'000, 500, true},  // the largest picture
        {1000, 1000, 50'000, 501, false},
        {100'000, 1, 50'000, 501, false},
    };
    for (const auto& size : sizes) {
        JpegConversionOptions options;
        options.limits.pixelsOfAnyFile = size.pixelsOfAnyFile;
        options.limits.pixelsPerByte = size.pixelsPerByte;
        options.limits.maxPixels = size.maxPixels;
        ASSERT_TRUE(WriteFileBytes(jpeg, withDeclaredSize(small, size.width, 100)));
        EXPECT_EQ(errorOf([&] { convert(jpeg, bitmap, options); }).isEmpty(), size.converts)
            << size.width << " x 100 in " << bytes << " bytes, limits " << size.pixelsOfAnyFile << " "
            << size.pixelsPerByte << " " << size.maxPixels;
    }
}

// A file system of 1 MiB, mounted for the test (as root only) and always unmounted.
class SmallFileSystem {
public:
    SmallFileSystem()
    {
        // execute() returns the exit code, or a negative value when the command cannot be started
        // or crashes, so only a real success sets the flag.
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                                 QStringLiteral("size=1m"), QStringLiteral("nubo-test"), m_dir.path()})
                    == 0;
    }
    ~SmallFileSystem()
    {
        // Runs before m_dir is destroyed, since members go after the destructor's body. The
        // directory could not be removed while something is mounted on it.
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

TEST_F(JpegToBmpTest, BitmapLargerThanTheFreeSpaceIsRefused)
{
    SmallFileSystem small;
    if (!small.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("wide.jpg")), 1000, 500));   // 1.5 MB as a bitmap
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("small.jpg")), 300, 300));   // 270 kB
    const QString target = small.path(QStringLiteral("NuboWall.bmp"));

    // The bitmap needs 3000 x 500 + 54 = 1,500,054 bytes and the file system has 1,048,576. The
    // small picture takes 270,054 and fits, provided the refused one left nothing behind.
    EXPECT_EQ(convert(path(QStringLiteral("wide.jpg")), target), JpegConversion::InvalidGraphic);
    EXPECT_TRUE(QDir(small.path(QString())).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(convert(path(QStringLiteral("small.jpg")), target), JpegConversion::Converted);
    EXPECT_EQ(bmpSize(readAll(target)), QSize(300, 300));
}

// The last scan of a progressive file repeated: each repeat is only a warning to
// libjpeg, and each costs a pass over the picture.
TEST_F(JpegToBmpTest, TooManyScansAreRefused)
{
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("p.jpg")), 32, 32, {QStringLiteral("-progressive")}));
    const QByteArray progressive = readAll(path(QStringLiteral("p.jpg")));
    // ffda opens a scan and ffd9 ends the image. Neither pair occurs inside compressed data, where
    // an ff byte is followed by 00 or a restart marker, so the search cannot stop in the middle of
    // a scan.
    const qsizetype lastScan = progressive.lastIndexOf(QByteArray::fromHex("ffda"));
    const qsizetype end = progressive.lastIndexOf(QByteArray::fromHex("ffd9"));
    ASSERT_GT(lastScan, 0);
    const QByteArray scan = progressive.mid(lastScan, end - lastScan);

    // The end marker is taken off, the copies are appended and the marker is put back, so the
    // repeats are read as part of the image.
    const auto withRepeats = [&](int repeats) {
        QByteArray bytes = progressive.left(end);
        for (int i = 0; i < repeats; ++i)
            bytes += scan;
        return bytes + QByteArray::fromHex("ffd9");
    };
    const QString jpeg = path(QStringLiteral("scans.jpg"));
    ASSERT_TRUE(WriteFileBytes(jpeg, withRepeats(20)));
    EXPECT_EQ(convert(jpeg, bitmap), JpegConversion::Converted) << "a few extra scans still decode";
    // The repeats come on top of the file's own scans, so this many is certain to pass the limit.
    ASSERT_TRUE(WriteFileBytes(jpeg, withRepeats(JpegLimits().maxScans)));
    EXPECT_EQ(errorOf([&] { convert(jpeg, bitmap); }),
              QStringLiteral("Cannot convert file \"%1\". It holds more than 100 scans.").arg(jpeg));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(JpegToBmpTest, FileErrorsAreRaisedWithTheSystemText)
{
    try {
        convert(path(QStringLiteral("missing.jpg")), bitmap);
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path("missing.jpg")));
    }
    EXPECT_THROW(readSize(path(QStringLiteral("missing.jpg"))), UserError);

    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("ok.jpg")), 8, 8));
    // The JPEG itself is readable, so the error concerns the target. It must name the path the
    // caller gave, not a temporary one.
    const QString nowhere = path(QStringLiteral("no/such/dir/NuboWall.bmp"));
    try {
        convert(path(QStringLiteral("ok.jpg")), nowhere);
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(nowhere));
    }
}

TEST_F(JpegToBmpTest, ReplacesAnEarlierBitmapInOneStep)
{
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("a.jpg")), 20, 10));
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("b.jpg")), 10, 20));
    ASSERT_EQ(convert(path(QStringLiteral("a.jpg")), bitmap), JpegConversion::Converted);
    // Opened before the second conversion but read only after it. The old bytes survive only if
    // the new bitmap is a separate file that takes over the name; writing in place would change
    // what this reader sees.
    QFile reader(bitmap);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    ASSERT_EQ(convert(path(QStringLiteral("b.jpg")), bitmap), JpegConversion::Converted);
    EXPECT_EQ(bmpSize(readAll(bitmap)), QSize(10, 20));
    // A reader that opened the earlier file keeps reading it whole.
    EXPECT_EQ(bmpSize(reader.readAll()), QSize(20, 10));
    EXPECT_TRUE(leftovers().isEmpty());
}

// A progressive picture holds its coefficients whole while it decodes: 2000 x 1500
// pixels of three full-size components take 18 MB, more than a limit of the base alone.
TEST_F(JpegToBmpTest, DecoderMemoryPastTheLimitIsRefused)
{
    const QString jpeg = path(QStringLiteral("progressive.jpg"));
    // The 1x1 sampling keeps all three components at full size: 2000 x 1500 x 3 coefficients of 2
    // bytes are 18 MB. With the colour halved in both directions they would take 9 MB and stay
    // under the limit.
    ASSERT_TRUE(MakeJpeg(jpeg, 2000, 1500, {QStringLiteral("-progressive"), QStringLiteral("-sample"), QStringLiteral("1x1")}));
    JpegConversionOptions options;
    // Removes the share that grows with the picture and leaves the fixed base, 16 MB according to
    // the message below.
    options.limits.decoderBytesPerPixel = 0;
    EXPECT_EQ(errorOf([&] { convert(jpeg, bitmap, options); }),
              QStringLiteral("Cannot convert file \"%1\". Decoding it would take more than 16 MB.").arg(jpeg));
    EXPECT_FALSE(QFileInfo::exists(bitmap));
    EXPECT_TRUE(leftovers().isEmpty());
    // The same file converts under the default limits, so the refusal above came from the limit
    // and not from the picture.
    EXPECT_EQ(convert(jpeg, bitmap), JpegConversion::Converted);
}

TEST_F(JpegToBmpTest, CancelledConversionLeavesTheBitmapAlone)
{
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("a.jpg")), 64, 64));
    ASSERT_TRUE(WriteFileBytes(bitmap, "earlier picture"));
    // Already set when the conversion starts. The options hold only its address, so the flag has
    // to outlive the call.
    const std::atomic<bool> cancelled{true};
    JpegConversionOptions options;
    options.cancelled = &cancelled;
    EXPECT_EQ(convert(path(QStringLiteral("a.jpg")), bitmap, options), JpegConversion::Cancelled);
    EXPECT_EQ(readAll(bitmap), "earlier picture");
    EXPECT_TRUE(leftovers().isEmpty());
}

// Anyone who can write to the picture directory can put a FIFO there under a picture's
// name; opening it to read would wait for a writer for ever.
TEST_F(JpegToBmpTest, OnlyRegularFilesAreReadAndOpeningNeverWaits)
{
    const QString fifo = path(QStringLiteral("fifo.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The links show that the check applies to what a name leads to, not to the link itself.
    // /dev/zero opens without waiting but would never reach an end.
    ASSERT_TRUE(QFile::link(fifo, path(QStringLiteral("link.jpg"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.jpg"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("dir.jpg"))));
    const struct {
        const char* name;
        const char* reason;
    } rows[] = {
        {"fifo.jpg", "It is not a regular file."},
        {"link.jpg", "It is not a regular file."},
        {"zero.jpg", "It is not a regular file."},
        {"dir.jpg", "Is a directory"},
    };
    for (const auto& row : rows) {
        const QString jpeg = path(QString::fromLatin1(row.name));
        const QString expected = QStringLiteral("Cannot open file \"%1\". %2").arg(jpeg, QLatin1String(row.reason));
        EXPECT_EQ(errorOf([&] { convert(jpeg, bitmap); }), expected);
        // Both entry points must refuse with the same text, since either may be the first to open
        // a file.
        EXPECT_EQ(errorOf([&] { readSize(jpeg); }), expected);
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(JpegToBmpTest, NameThatIsNotUtf8IsOpenedByItsBytes)
{
    // A lone e9 byte is not valid UTF-8, so no QString encodes to this name. The file is made
    // under a plain name and then moved with ::rename, which takes raw bytes.
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xe9.jpg";
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("plain.jpg")), 20, 10));
    ASSERT_EQ(::rename(QFile::encodeName(path(QStringLiteral("plain.jpg"))).constData(), name.constData()), 0);
    EXPECT_EQ(ConvertJpegToBmp(name, bitmap), JpegConversion::Converted);
    EXPECT_EQ(bmpSize(readAll(bitmap)), QSize(20, 10));
    ::unlink(name.constData());  // QTemporaryDir cannot name it
}

// What a conversion killed in the middle left: the next conversion removes it, and keeps
// the temporary files of processes that still run.
TEST_F(JpegToBmpTest, TemporaryBitmapsOfEndedProcessesAreRemoved)
{
    // A child that ends at once supplies the id of a process that is gone. It has to be waited
    // for, because an ended child that is not collected still counts as existing. _exit keeps it
    // from running the exit handlers and flushing the buffers it shares with the test.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const QString dead = QStringLiteral(".NuboWall.bmp.%1.0123abcd").arg(gone);
    // The parent of the test process is still alive, so the file carrying its id must be kept.
    const QString running = QStringLiteral(".NuboWall.bmp.%1.0123abcd").arg(::getppid());
    for (const QString& name : {dead, running})
        ASSERT_TRUE(WriteFileBytes(path(name), "half a bitmap"));

    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("a.jpg")), 8, 8));
    ASSERT_EQ(convert(path(QStringLiteral("a.jpg")), bitmap), JpegConversion::Converted);
    EXPECT_EQ(leftovers(), QStringList{running});
}

// One decode gives the bitmap and the picture for the screen: 400 x 300 pixels, red above
// and blue below, cover a 200 x 100 screen at half size with 25 rows cut above and below.
TEST_F(JpegToBmpTest, ScreenCopyIsScaledFromTheRowsAsTheyAreDecoded)
{
    QByteArray ppm = "P6\n400 300\n255\n";
    for (int y = 0; y < 300; ++y) {
        // The length is given because the pixels contain zero bytes, at which a QByteArray built
        // from a plain literal would end.
        for (int x = 0; x < 400; ++x)
            ppm += y < 150 ? QByteArray("\xff\x00\x00", 3) : QByteArray("\x00\x00\xff", 3);
    }
    const QString jpeg = path(QStringLiteral("halves.jpg"));
    ASSERT_TRUE(RunFilter(QStringLiteral("cjpeg"), {QStringLiteral("-quality"), QStringLiteral("95"), QStringLiteral("-outfile"), jpeg}, ppm));
    RootPicture screen;
    JpegConversionOptions options;
    options.screen = QSize(200, 100);
    options.screenPicture = &screen;
    ASSERT_EQ(convert(jpeg, bitmap, options), JpegConversion::Converted);
    EXPECT_EQ(bmpSize(readAll(bitmap)), QSize(400, 300));
    ASSERT_EQ(screen.width, 200);
    ASSERT_EQ(screen.height, 100);
    ASSERT_EQ(screen.pixels.size(), 200 * 100 * 4);
    const auto pixel = [&](int x, int y) { return reinterpret_cast<const quint32*>(screen.pixels.constData())[y * 200 + x]; };
    // Compares the channels one by one and allows a difference of 12, because JPEG does not keep
    // colours exactly.
    const auto near = [](quint32 actual, quint32 expected) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(int(actual >> shift & 0xff) - int(expected >> shift & 0xff)) > 12)
                return false;
        }
        return true;
    };
    // The colour changes at source row 150, which is row 75 at half size and row 50 once 25 rows
    // are cut. Rows 40 and 60 lie on either side, far enough away not to be blended.
    for (const auto& [x, y, colour] : {std::tuple{0, 0, 0xff0000u}, {199, 40, 0xff0000u}, {100, 60, 0x0000ffu}, {0, 99, 0x0000ffu}})
        EXPECT_TRUE(near(pixel(x, y), colour)) << x << "," << y << ": " << std::hex << pixel(x, y);
}

}  // namespace
