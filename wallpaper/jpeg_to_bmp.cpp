#include "wallpaper/jpeg_to_bmp.h"

#include "base/user_error.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdint>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <jpeglib.h>

// The decoding below runs between setjmp and libjpeg's error exit, which leaves by
// longjmp: the functions that call setjmp hold no object with a destructor.

namespace {

constexpr int BmpHeaderSize = 14 + 40;
constexpr int RowsPerWrite = 16;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void leaveOnError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (a truncated file, extraneous bytes) are not printed: the picture still
// decodes, and the program keeps no log.
void discardMessage(j_common_ptr) {}

void limitScans(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxJpegScans)
        leaveOnError(cinfo);
}

void installErrorHandling(jpeg_decompress_struct& cinfo, ErrorManager& errors, jpeg_progress_mgr& progress)
{
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = leaveOnError;
    errors.pub.output_message = discardMessage;
    progress.progress_monitor = limitScans;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void throwCannotOpen(const QString& path, int error)
{
    throw UserError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, errorText(error)));
}

[[noreturn]] void throwCannotCreate(const QString& path, int error)
{
    throw UserError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, errorText(error)));
}

void putLittleEndian(unsigned char* at, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

quint32 pixelsPerMetre(const jpeg_decompress_struct& cinfo, UINT16 density)
{
    if (cinfo.density_unit == 1)  // dots per inch
        return quint32(density * 10000 / 254);
    if (cinfo.density_unit == 2)  // dots per centimetre
        return quint32(density) * 100;
    return 0;
}

void fillBmpHeader(unsigned char* header, const jpeg_decompress_struct& cinfo, quint32 stride)
{
    const quint32 imageSize = stride * cinfo.output_height;
    std::memset(header, 0, BmpHeaderSize);
    header[0] = 'B';
    header[1] = 'M';
    putLittleEndian(header + 2, BmpHeaderSize + imageSize, 4);
    putLittleEndian(header + 10, BmpHeaderSize, 4);
    putLittleEndian(header + 14, 40, 4);
    putLittleEndian(header + 18, cinfo.output_width, 4);
    putLittleEndian(header + 22, cinfo.output_height, 4);  // positive: rows stored bottom-up
    putLittleEndian(header + 26, 1, 2);                    // planes
    putLittleEndian(header + 28, 24, 2);                   // bits per pixel
    putLittleEndian(header + 34, imageSize, 4);
    putLittleEndian(header + 38, pixelsPerMetre(cinfo, cinfo.X_density), 4);
    putLittleEndian(header + 42, pixelsPerMetre(cinfo, cinfo.Y_density), 4);
}

bool writeAllAt(int fd, const unsigned char* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
        offset += written;
    }
    return true;
}

bool fitsFreeSpace(const char* directory, qint64 bytes)
{
    struct statvfs space {};
    if (::statvfs(directory, &space) != 0)
        return true;  // unknown: the write itself will tell
    return qint64(space.f_bavail) * qint64(space.f_frsize) >= bytes;
}

// cmyk: inverted CMYK as Adobe stores it, so each channel times K over 255 is the
// colour, rounded half up.
inline unsigned char scaledBy(unsigned char channel, unsigned char k)
{
    return static_cast<unsigned char>((2 * channel * k + 255) / 510);
}

void toBgr(const JSAMPLE* from, unsigned char* to, JDIMENSION width, J_COLOR_SPACE space)
{
    if (space == JCS_GRAYSCALE) {
        for (JDIMENSION x = 0; x < width; ++x, to += 3)
            to[0] = to[1] = to[2] = from[x];
    } else {
        for (JDIMENSION x = 0; x < width; ++x, from += 4, to += 3) {
            to[0] = scaledBy(from[2], from[3]);
            to[1] = scaledBy(from[1], from[3]);
            to[2] = scaledBy(from[0], from[3]);
        }
    }
}

enum class Outcome { Converted, Invalid, WriteFailed };

struct Conversion {
    std::FILE* input = nullptr;
    int output = -1;
    const char* outputDirectory = nullptr;
    qint64 maxPixels = 0;
    int writeError = 0;
};

Outcome decodeToBmp(Conversion& job)
{
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    installErrorHandling(cinfo, errors, progress);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return Outcome::Invalid;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_stdio_src(&cinfo, job.input);
    jpeg_read_header(&cinfo, TRUE);
    if (qint64(cinfo.image_width) * cinfo.image_height > job.maxPixels) {
        jpeg_destroy_decompress(&cinfo);
        return Outcome::Invalid;
    }
    const bool direct = cinfo.jpeg_color_space != JCS_GRAYSCALE && cinfo.jpeg_color_space != JCS_CMYK
                        && cinfo.jpeg_color_space != JCS_YCCK;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    else if (direct)
        cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);

    const JDIMENSION width = cinfo.output_width;
    const JDIMENSION height = cinfo.output_height;
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    const qint64 fileSize = BmpHeaderSize + qint64(stride) * height;
    // The file header holds the size in 32 bits.
    if (fileSize > qint64(UINT32_MAX) || !fitsFreeSpace(job.outputDirectory, fileSize)) {
        jpeg_destroy_decompress(&cinfo);
        return Outcome::Invalid;
    }

    unsigned char header[BmpHeaderSize];
    fillBmpHeader(header, cinfo, quint32(stride));
    if (::ftruncate(job.output, fileSize) != 0 || !writeAllAt(job.output, header, BmpHeaderSize, 0)) {
        job.writeError = errno;
        jpeg_destroy_decompress(&cinfo);
        return Outcome::WriteFailed;
    }

    // A block of rows is written in one go, its rows in file order: the last decoded
    // row first, since the file holds the picture bottom-up.
    auto* block = static_cast<unsigned char*>(
        (*cinfo.mem->alloc_large)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, stride * RowsPerWrite));
    std::memset(block, 0, stride * RowsPerWrite);
    auto rows = static_cast<JSAMPARRAY>(
        (*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, sizeof(JSAMPROW) * RowsPerWrite));
    JSAMPARRAY decoded = direct ? nullptr
                                : (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                             width * JDIMENSION(cinfo.output_components), RowsPerWrite);
    for (int i = 0; i < RowsPerWrite; ++i)
        rows[i] = direct ? block + std::size_t(RowsPerWrite - 1 - i) * stride : decoded[i];

    while (cinfo.output_scanline < height) {
        const JDIMENSION first = cinfo.output_scanline;
        JDIMENSION got = 0;
        while (got < RowsPerWrite && cinfo.output_scanline < height)
            got += jpeg_read_scanlines(&cinfo, rows + got, RowsPerWrite - got);
        if (!direct) {
            for (JDIMENSION i = 0; i < got; ++i)
                toBgr(decoded[i], block + std::size_t(RowsPerWrite - 1 - i) * stride, width, cinfo.out_color_space);
        }
        const off_t offset = BmpHeaderSize + off_t(height - first - got) * off_t(stride);
        if (!writeAllAt(job.output, block + std::size_t(RowsPerWrite - got) * stride, got * stride, offset)) {
            job.writeError = errno;
            jpeg_destroy_decompress(&cinfo);
            return Outcome::WriteFailed;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return Outcome::Converted;
}

JpegSize readSize(std::FILE* input)
{
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    installErrorHandling(cinfo, errors, progress);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, input);
    jpeg_read_header(&cinfo, TRUE);
    const JpegSize size{int(cinfo.image_width), int(cinfo.image_height)};
    jpeg_destroy_decompress(&cinfo);
    return size;
}

struct FileCloser {
    std::FILE* file;
    ~FileCloser() { std::fclose(file); }
};

std::FILE* openForReading(const QString& path)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rbe");
    if (!file)
        throwCannotOpen(path, errno);
    return file;
}

// Beside the target, so that the rename is atomic; the process id keeps it apart from
// what a crashed run left behind.
int createTemporaryBeside(const QString& target, QByteArray& name)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QFile::encodeName(QStringLiteral("%1/.%2.%3.%4")
                                     .arg(info.absolutePath(), info.fileName())
                                     .arg(::getpid())
                                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

}  // namespace

JpegSize ReadJpegSize(const QString& jpegPath)
{
    const FileCloser input{openForReading(jpegPath)};
    return readSize(input.file);
}

JpegConversion ConvertJpegToBmp(const QString& jpegPath, const QString& bmpPath, qint64 maxPixels)
{
    const FileCloser input{openForReading(jpegPath)};
    QByteArray temporary;
    const int fd = createTemporaryBeside(bmpPath, temporary);
    if (fd < 0)
        throwCannotCreate(bmpPath, errno);

    const QByteArray directory = QFile::encodeName(QFileInfo(bmpPath).absolutePath());
    Conversion job{input.file, fd, directory.constData(), maxPixels, 0};
    const Outcome outcome = decodeToBmp(job);
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (outcome == Outcome::Converted && closed
        && ::rename(temporary.constData(), QFile::encodeName(bmpPath).constData()) == 0)
        return JpegConversion::Converted;

    const int error = outcome == Outcome::WriteFailed ? job.writeError : closed ? errno : closeError;
    ::unlink(temporary.constData());
    if (outcome == Outcome::Invalid)
        return JpegConversion::InvalidGraphic;
    throwCannotCreate(bmpPath, error);
}
