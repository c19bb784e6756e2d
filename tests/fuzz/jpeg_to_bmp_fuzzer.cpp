// libFuzzer target for the JPEG path of the wallpaper changer: any bytes named as a JPEG
// picture either convert to a complete 24-bit BMP of the size the file declares (and a
// screen-sized copy), or are an invalid graphic or a refusal that leaves the earlier
// bitmap as it was; nothing crashes, hangs or leaves a temporary file.
// Sources: wallpaper/jpeg_to_bmp.cpp wallpaper/cover_scaler.cpp config/temporary_file.cpp platform/x11/pixel_buffer.cpp
// pkg-config: Qt6Core libjpeg

#include "base/user_error.h"
#include "wallpaper/jpeg_to_bmp.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
}

quint32 littleEndian(const QByteArray& bytes, int at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16
           | quint32(quint8(bytes[at + 3])) << 24;
}

// Small enough that every input decodes in milliseconds.
constexpr qint64 FuzzMaxPixels = 1 << 20;

QString workDirectoryPath()
{
    return QDir::tempPath() + QStringLiteral("/nubo-jpeg-fuzz-%1").arg(::getpid());
}

const QString& workDirectory()
{
    static const QString directory = [] {
        QDir().mkpath(workDirectoryPath());
        std::atexit([] { QDir(workDirectoryPath()).removeRecursively(); });
        return workDirectoryPath();
    }();
    return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString jpeg = workDirectory() + QStringLiteral("/in.jpg");
    const QString bitmap = workDirectory() + QStringLiteral("/NuboWall.bmp");
    writeAll(jpeg, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray earlier = "the earlier bitmap";
    writeAll(bitmap, earlier);

    const JpegSize declared = ReadJpegSize(QFile::encodeName(jpeg));
    JpegConversionOptions options;
    options.limits.pixelsOfAnyFile = FuzzMaxPixels;
    options.limits.maxPixels = FuzzMaxPixels;
    RootPicture screen;
    options.screen = QSize(37, 23);
    options.screenPicture = &screen;
    JpegConversion result = JpegConversion::InvalidGraphic;
    try {
        result = ConvertJpegToBmp(QFile::encodeName(jpeg), bitmap, options);
    } catch (const UserError&) {
        // refused by a limit: as an invalid graphic, the earlier bitmap stays
    }
    const QByteArray written = readAll(bitmap);
    if (result == JpegConversion::Converted) {
        check(declared.pixels() > 0 && declared.pixels() <= FuzzMaxPixels);
        check(screen.width == 37 && screen.height == 23 && screen.pixels.size() == 37 * 23 * 4);
        const qint64 stride = (qint64(declared.width) * 3 + 3) / 4 * 4;
        check(written.size() == 54 + stride * declared.height);
        check(written.startsWith("BM") && littleEndian(written, 2) == quint32(written.size()));
        check(littleEndian(written, 18) == quint32(declared.width) && littleEndian(written, 22) == quint32(declared.height));
        check(littleEndian(written, 28) == 24);
    } else {
        check(written == earlier);
    }
    check(QDir(workDirectory()).entryList(QDir::Files | QDir::Hidden).size() == 2);
    return 0;
}
