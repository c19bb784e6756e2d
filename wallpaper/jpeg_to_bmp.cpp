#include "wallpaper/jpeg_to_bmp.h"

#include "base/user_error.h"
#include "config/temporary_file.h"
#include "wallpaper/cover_scaler.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <jpeglib.h>
#include <jerror.h>

// The decoding below runs between setjmp and libjpeg's error exit, which leaves by
// longjmp: the functions that call setjmp hold no object with a destructor.

namespace {

constexpr int BmpHeaderSize = 14 + 40;
constexpr int RowsPerWrite = 16;
// The decoder's memory beside what the picture's size calls for: tables and row buffers.
constexpr qint64 DecoderBaseBytes = 16 << 20;

enum class Outcome { Converted, Invalid, WriteFailed, TooManyPixels, TooManyScans, TooMuchMemory, Cancelled };

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    Outcome reason = Outcome::Invalid;
    int maxScans = 0;
    const std::atomic<bool>* cancelled = nullptr;
};

ErrorManager& errorsOf(j_common_ptr cinfo)
{
    return *reinterpret_cast<ErrorManager*>(cinfo->err);
}

[[noreturn]] void leave(j_common_ptr cinfo, Outcome reason)
{
    errorsOf(cinfo).reason = reason;
    std::longjmp(errorsOf(cinfo).jump, 1);
}

[[noreturn]] void leaveOnError(j_common_ptr cinfo)
{
    const int code = cinfo->err->msg_code;
    leave(cinfo, code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY ? Outcome::TooMuchMemory : Outcome::Invalid);
}

// Warnings (a truncated file, extraneous bytes) are not printed: the picture still
// decodes, and the program keeps no log.
void discardMessage(j_common_ptr) {}

// Called by the decoder while it reads the scans and while it gives out rows.
void watchProgress(j_common_ptr cinfo)
{
    const ErrorManager& errors = errorsOf(cinfo);
    if (errors.cancelled && errors.cancelled->load(std::memory_order_relaxed))
        leave(cinfo, Outcome::Cancelled);
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > errors.maxScans)
        leave(cinfo, Outcome::TooManyScans);
}

void installErrorHandling(jpeg_decompress_struct& cinfo, ErrorManager& errors, jpeg_progress_mgr& progress)
{
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = leaveOnError;
    errors.pub.output_message = discardMessage;
    progress.progress_monitor = watchProgress;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void throwCannotOpen(const QString& path, const QString& reason)
{
    throw UserError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

[[noreturn]] void throwCannotCreate(const QString& path, int error)
{
    throw UserError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, errorText(error)));
}

[[noreturn]] void throwRefused(const QString& path, const QString& reason)
{
    throw UserError(QStringLiteral("Cannot convert file \"%1\". %2").arg(path, reason));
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

// Writes the decoded rows to the bitmap and passes them through the scaler on a thread of
// its own, while the decoder goes on with the next rows: the decoder and the file system
// each take about as long as the other for a photo. Two blocks of rows go back and
// forth, so memory stays at a few rows.
class BlockWriter {
public:
    BlockWriter(int fd, std::size_t stride, CoverScaler* scaler)
        : m_fd(fd)
        , m_stride(stride)
        , m_scaler(scaler)
        , m_blocks{Block(std::vector<unsigned char>(stride * RowsPerWrite)), Block(std::vector<unsigned char>(stride * RowsPerWrite))}
        , m_thread([this] { run(); })
    {
    }
    ~BlockWriter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // The block to decode the next rows into, once the thread is done with it. A row i
    // of the block goes at RowsPerWrite - 1 - i, as the file holds its rows bottom-up; the
    // bytes that pad a row stay zero.
    unsigned char* nextBlock()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_blocks[m_next].pending; });
        return m_blocks[m_next].bytes.data();
    }
    // Hands the block over: `rows` decoded rows, for the file at `offset`. False once a
    // write has failed.
    bool submit(int rows, off_t offset)
    {
        const std::lock_guard lock(m_mutex);
        Block& block = m_blocks[m_next];
        block.rows = rows;
        block.offset = offset;
        block.pending = true;
        m_next ^= 1;
        m_changed.notify_all();
        return m_error == 0;
    }
    // Once every block handed over is written: the error of the write that failed, or 0.
    int finish()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_blocks[0].pending && !m_blocks[1].pending; });
        return m_error;
    }

private:
    struct Block {
        explicit Block(std::vector<unsigned char> memory)
            : bytes(std::move(memory))
        {
        }
        std::vector<unsigned char> bytes;
        int rows = 0;
        off_t offset = 0;
        bool pending = false;
    };

    void run()
    {
        for (int current = 0;; current ^= 1) {
            Block& block = m_blocks[current];
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stop || block.pending; });
                if (m_stop)
                    return;
            }
            const unsigned char* first = block.bytes.data() + std::size_t(RowsPerWrite - block.rows) * m_stride;
            int error = 0;
            if (m_scaler) {
                for (int i = 0; i < block.rows; ++i)
                    m_scaler->addRow(block.bytes.data() + std::size_t(RowsPerWrite - 1 - i) * m_stride, 3);
            }
            if (!writeAllAt(m_fd, first, std::size_t(block.rows) * m_stride, block.offset))
                error = errno;
            const std::lock_guard lock(m_mutex);
            if (m_error == 0)
                m_error = error;
            block.pending = false;
            m_changed.notify_all();
        }
    }

    const int m_fd;
    const std::size_t m_stride;
    CoverScaler* const m_scaler;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Block m_blocks[2];
    int m_next = 0;
    int m_error = 0;
    bool m_stop = false;
    std::thread m_thread;  // last: it starts once the rest is ready
};

// A picture file opened for reading; the size is the file's, in bytes.
struct Input {
    std::FILE* file = nullptr;
    qint64 bytes = 0;
    ~Input()
    {
        if (file)
            std::fclose(file);
    }
};

// Opening never waits (a FIFO would wait for a writer); only a regular file is read.
void openPicture(const QByteArray& path, Input& input)
{
    const QString shown = QFile::decodeName(path);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throwCannotOpen(shown, errorText(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool directory = S_ISDIR(status.st_mode);
        ::close(fd);
        throwCannotOpen(shown, directory ? errorText(EISDIR) : QStringLiteral("It is not a regular file."));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    input.bytes = status.st_size;
    input.file = ::fdopen(fd, "rb");
    if (!input.file) {
        const int error = errno;
        ::close(fd);
        throwCannotOpen(shown, errorText(error));
    }
}

struct Conversion {
    std::FILE* input = nullptr;
    qint64 inputBytes = 0;
    int output = -1;
    const char* outputDirectory = nullptr;
    const JpegConversionOptions* options = nullptr;
    std::optional<CoverScaler> scaler;
    std::optional<BlockWriter> writer;  // after the scaler, which it feeds
    // Filled in as the header is read, for the error texts.
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    qint64 allowedPixels = 0;
    int writeError = 0;
};

qint64 allowedPixels(const JpegLimits& limits, qint64 fileBytes)
{
    const qint64 byFileSize = fileBytes > limits.maxPixels / limits.pixelsPerByte ? limits.maxPixels
                                                                                    : fileBytes * limits.pixelsPerByte;
    return qMin(limits.maxPixels, qMax(limits.pixelsOfAnyFile, byFileSize));
}

Outcome decodeToBmp(Conversion& job)
{
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    installErrorHandling(cinfo, errors, progress);
    errors.maxScans = job.options->limits.maxScans;
    errors.cancelled = job.options->cancelled;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return errors.reason;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_stdio_src(&cinfo, job.input);
    jpeg_read_header(&cinfo, TRUE);
    job.width = cinfo.image_width;
    job.height = cinfo.image_height;
    job.allowedPixels = allowedPixels(job.options->limits, job.inputBytes);
    const qint64 declared = qint64(cinfo.image_width) * cinfo.image_height;
    if (declared > job.allowedPixels) {
        jpeg_destroy_decompress(&cinfo);
        return Outcome::TooManyPixels;
    }
    cinfo.mem->max_memory_to_use = long(DecoderBaseBytes + declared * job.options->limits.decoderBytesPerPixel);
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
    const QSize screen = job.options->screen;
    if (screen.isValid() && !screen.isEmpty() && job.options->screenPicture)
        job.scaler.emplace(int(width), int(height), screen.width(), screen.height());

    job.writer.emplace(job.output, stride, job.scaler ? &*job.scaler : nullptr);
    auto rows = static_cast<JSAMPARRAY>(
        (*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, sizeof(JSAMPROW) * RowsPerWrite));
    JSAMPARRAY decoded = direct ? nullptr
                                : (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                             width * JDIMENSION(cinfo.output_components), RowsPerWrite);
    while (cinfo.output_scanline < height) {
        unsigned char* block = job.writer->nextBlock();
        for (int i = 0; i < RowsPerWrite; ++i)
            rows[i] = direct ? block + std::size_t(RowsPerWrite - 1 - i) * stride : decoded[i];
        const JDIMENSION first = cinfo.output_scanline;
        JDIMENSION got = 0;
        while (got < RowsPerWrite && cinfo.output_scanline < height)
            got += jpeg_read_scanlines(&cinfo, rows + got, RowsPerWrite - got);
        if (!direct) {
            for (JDIMENSION i = 0; i < got; ++i)
                toBgr(decoded[i], block + std::size_t(RowsPerWrite - 1 - i) * stride, width, cinfo.out_color_space);
        }
        if (!job.writer->submit(int(got), BmpHeaderSize + off_t(height - first - got) * off_t(stride)))
            break;
    }
    job.writeError = job.writer->finish();
    if (job.writeError != 0) {
        jpeg_destroy_decompress(&cinfo);
        return Outcome::WriteFailed;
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

}  // namespace

JpegSize ReadJpegSize(const QByteArray& jpegPath)
{
    Input input;
    openPicture(jpegPath, input);
    return readSize(input.file);
}

JpegConversion ConvertJpegToBmp(const QByteArray& jpegPath, const QString& bmpPath, const JpegConversionOptions& options)
{
    Input input;
    openPicture(jpegPath, input);
    RemoveStaleTemporaries(bmpPath);
    QByteArray temporary;
    const int fd = CreateTemporaryBeside(bmpPath, 0666, temporary);
    if (fd < 0)
        throwCannotCreate(bmpPath, errno);

    const QByteArray directory = QFile::encodeName(QFileInfo(bmpPath).absolutePath());
    Conversion job;
    job.input = input.file;
    job.inputBytes = input.bytes;
    job.output = fd;
    job.outputDirectory = directory.constData();
    job.options = &options;
    const Outcome outcome = decodeToBmp(job);
    // The writer's thread may still hold a block when the decoder failed; it must be done
    // with the descriptor before it is closed and its number given to another file.
    job.writer.reset();
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (outcome == Outcome::Converted && closed
        && ::rename(temporary.constData(), QFile::encodeName(bmpPath).constData()) == 0) {
        if (job.scaler)
            *options.screenPicture = job.scaler->take();
        return JpegConversion::Converted;
    }

    const int error = outcome == Outcome::WriteFailed ? job.writeError : closed ? errno : closeError;
    ::unlink(temporary.constData());
    const QString shown = QFile::decodeName(jpegPath);
    switch (outcome) {
    case Outcome::Invalid:
        return JpegConversion::InvalidGraphic;
    case Outcome::Cancelled:
        return JpegConversion::Cancelled;
    case Outcome::TooManyScans:
        throwRefused(shown, QStringLiteral("It holds more than %1 scans.").arg(options.limits.maxScans));
    case Outcome::TooManyPixels:
        if (qint64(job.width) * job.height > options.limits.maxPixels)
            throwRefused(shown, QStringLiteral("It declares %1 x %2 pixels, more than %3 million.")
                                    .arg(job.width)
                                    .arg(job.height)
                                    .arg(options.limits.maxPixels / 1'000'000));
        throwRefused(shown, QStringLiteral("It declares %1 x %2 pixels, more than a file of %3 bytes holds.")
                                .arg(job.width)
                                .arg(job.height)
                                .arg(input.bytes));
    case Outcome::TooMuchMemory:
        throwRefused(shown, QStringLiteral("Decoding it would take more than %1 MB.")
                                .arg((DecoderBaseBytes + qint64(job.width) * job.height * options.limits.decoderBytesPerPixel)
                                     >> 20));
    case Outcome::Converted:
    case Outcome::WriteFailed:
        break;
    }
    throwCannotCreate(bmpPath, error);
}
