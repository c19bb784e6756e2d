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

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 littleEndian(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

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
    if (actual->size() != expected->size())
        return ::testing::AssertionFailure() << "sizes differ";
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
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".NuboWall.bmp."));
    }

    QTemporaryDir dir;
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
        ASSERT_EQ(ConvertJpegToBmp(jpeg, bitmap), JpegConversion::Converted);

        const QString reference = path(QStringLiteral("djpeg.bmp"));
        ASSERT_TRUE(RunFilter(QStringLiteral("djpeg"), {QStringLiteral("-bmp"), QStringLiteral("-outfile"), reference, jpeg}, {}));
        EXPECT_TRUE(samePixels(bitmap, reference));

        const QByteArray bytes = readAll(bitmap);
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
        EXPECT_EQ(ConvertJpegToBmp(jpeg, bitmap), JpegConversion::InvalidGraphic) << row.name;
        EXPECT_EQ(ReadJpegSize(jpeg).pixels(), 0) << row.name;
    }
    EXPECT_EQ(readAll(bitmap), "earlier picture");
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(JpegToBmpTest, FileTruncatedInItsDataConvertsAtFullSize)
{
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("good.jpg")), 64, 64));
    const QByteArray good = readAll(path(QStringLiteral("good.jpg")));
    const QString jpeg = path(QStringLiteral("cut.jpg"));
    ASSERT_TRUE(WriteFileBytes(jpeg, good.left(good.size() * 2 / 3)));

    ASSERT_EQ(ConvertJpegToBmp(jpeg, bitmap), JpegConversion::Converted);
    EXPECT_EQ(bmpSize(readAll(bitmap)), QSize(64, 64));
}

// The frame header's height and width, for a file that declares what it does not hold.
QByteArray withDeclaredSize(QByteArray jpeg, int width, int height)
{
    const qsizetype sof = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width);
    return jpeg;
}

TEST_F(JpegToBmpTest, DeclaredSizeAboveTheLimitIsRefusedAtOnce)
{
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("small.jpg")), 100, 100));
    const QString huge = path(QStringLiteral("huge.jpg"));
    ASSERT_TRUE(WriteFileBytes(huge, withDeclaredSize(readAll(path(QStringLiteral("small.jpg"))), 60000, 60000)));

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(ConvertJpegToBmp(huge, bitmap), JpegConversion::InvalidGraphic);
    EXPECT_LT(timer.elapsed(), 1000) << "the refusal must come before any decoding";
    EXPECT_EQ(ReadJpegSize(huge).pixels(), qint64(60000) * 60000);
    EXPECT_FALSE(QFileInfo::exists(bitmap));

    EXPECT_EQ(ConvertJpegToBmp(path(QStringLiteral("small.jpg")), bitmap, 9999), JpegConversion::InvalidGraphic);
    EXPECT_EQ(ConvertJpegToBmp(path(QStringLiteral("small.jpg")), bitmap, 10000), JpegConversion::Converted);
}

// A file system of 1 MiB, mounted for the test (as root only) and always unmounted.
class SmallFileSystem {
public:
    SmallFileSystem()
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                                 QStringLiteral("size=1m"), QStringLiteral("nubo-test"), m_dir.path()})
                    == 0;
    }
    ~SmallFileSystem()
    {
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

    EXPECT_EQ(ConvertJpegToBmp(path(QStringLiteral("wide.jpg")), target), JpegConversion::InvalidGraphic);
    EXPECT_TRUE(QDir(small.path(QString())).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(ConvertJpegToBmp(path(QStringLiteral("small.jpg")), target), JpegConversion::Converted);
    EXPECT_EQ(bmpSize(readAll(target)), QSize(300, 300));
}

// The last scan of a progressive file repeated: each repeat is only a warning to
// libjpeg, and each costs a pass over the picture.
TEST_F(JpegToBmpTest, TooManyScansIsAnInvalidGraphic)
{
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("p.jpg")), 32, 32, {QStringLiteral("-progressive")}));
    const QByteArray progressive = readAll(path(QStringLiteral("p.jpg")));
    const qsizetype lastScan = progressive.lastIndexOf(QByteArray::fromHex("ffda"));
    const qsizetype end = progressive.lastIndexOf(QByteArray::fromHex("ffd9"));
    ASSERT_GT(lastScan, 0);
    const QByteArray scan = progressive.mid(lastScan, end - lastScan);

    const auto withRepeats = [&](int repeats) {
        QByteArray bytes = progressive.left(end);
        for (int i = 0; i < repeats; ++i)
            bytes += scan;
        return bytes + QByteArray::fromHex("ffd9");
    };
    const QString jpeg = path(QStringLiteral("scans.jpg"));
    ASSERT_TRUE(WriteFileBytes(jpeg, withRepeats(20)));
    EXPECT_EQ(ConvertJpegToBmp(jpeg, bitmap), JpegConversion::Converted) << "a few extra scans still decode";
    ASSERT_TRUE(WriteFileBytes(jpeg, withRepeats(MaxJpegScans + 10)));
    EXPECT_EQ(ConvertJpegToBmp(jpeg, bitmap), JpegConversion::InvalidGraphic);
}

TEST_F(JpegToBmpTest, FileErrorsAreRaisedWithTheSystemText)
{
    try {
        ConvertJpegToBmp(path(QStringLiteral("missing.jpg")), bitmap);
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path("missing.jpg")));
    }
    EXPECT_THROW(ReadJpegSize(path(QStringLiteral("missing.jpg"))), UserError);

    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("ok.jpg")), 8, 8));
    const QString nowhere = path(QStringLiteral("no/such/dir/NuboWall.bmp"));
    try {
        ConvertJpegToBmp(path(QStringLiteral("ok.jpg")), nowhere);
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(nowhere));
    }
}

TEST_F(JpegToBmpTest, ReplacesAnEarlierBitmapInOneStep)
{
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("a.jpg")), 20, 10));
    ASSERT_TRUE(MakeJpeg(path(QStringLiteral("b.jpg")), 10, 20));
    ASSERT_EQ(ConvertJpegToBmp(path(QStringLiteral("a.jpg")), bitmap), JpegConversion::Converted);
    QFile reader(bitmap);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    ASSERT_EQ(ConvertJpegToBmp(path(QStringLiteral("b.jpg")), bitmap), JpegConversion::Converted);
    EXPECT_EQ(bmpSize(readAll(bitmap)), QSize(10, 20));
    // A reader that opened the earlier file keeps reading it whole.
    EXPECT_EQ(bmpSize(reader.readAll()), QSize(20, 10));
    EXPECT_TRUE(leftovers().isEmpty());
}

}  // namespace
