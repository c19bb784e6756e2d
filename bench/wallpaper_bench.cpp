// The wallpaper changer lists its directory at every change and converts JPEG pictures
// to NuboWall.bmp. Each is measured beside what it competes with, in the same run: the
// scan of 100 000 entries beside one bare readdir pass, the conversion of a 12-megapixel
// JPEG beside libjpeg-turbo's own `djpeg -bmp`. The conversion also reports its peak
// memory above what the process held before, against the size of the bitmap it writes.
#include "wallpaper/jpeg_to_bmp.h"
#include "wallpaper/picture_scan.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int DirectoryEntries = 100'000;
constexpr int PhotoWidth = 4000;
constexpr int PhotoHeight = 3000;

struct Fixture {
    QTemporaryDir dir;
    QString pictures = dir.filePath(QStringLiteral("pictures")) + u'/';
    QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QString bitmap = dir.filePath(QStringLiteral("NuboWall.bmp"));
    QString djpegBitmap = dir.filePath(QStringLiteral("djpeg.bmp"));
    bool ready = false;
};

// A directory of mixed names, one in ten a picture; and a photo-like 12 MP JPEG: smooth
// shapes with fine grain, at cjpeg's default quality.
Fixture& fixture()
{
    static Fixture f = [] {
        Fixture made;
        ::mkdir(QFile::encodeName(made.pictures).constData(), 0755);
        for (int i = 0; i < DirectoryEntries; ++i) {
            const char* extension = i % 10 == 0 ? ".jpg" : i % 10 == 1 ? ".bmp" : i % 10 == 2 ? ".jpeg" : ".txt";
            const QByteArray name = QFile::encodeName(made.pictures) + "entry-" + QByteArray::number(i) + extension;
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        QByteArray ppm = QStringLiteral("P6\n%1 %2\n255\n").arg(PhotoWidth).arg(PhotoHeight).toLatin1();
        ppm.reserve(ppm.size() + PhotoWidth * PhotoHeight * 3);
        quint32 noise = 12345;
        for (int y = 0; y < PhotoHeight; ++y) {
            for (int x = 0; x < PhotoWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const int grain = int(noise >> 28) - 8;
                const double u = x / 300.0, v = y / 200.0;
                ppm.append(char(qBound(0, int(128 + 100 * std::sin(u) * std::cos(v)) + grain, 255)));
                ppm.append(char(qBound(0, int(128 + 90 * std::sin(u * 1.7 + v)) + grain, 255)));
                ppm.append(char(qBound(0, int(128 + 80 * std::cos(v * 2.3 - u)) + grain, 255)));
            }
        }
        QProcess cjpeg;
        cjpeg.start(QStringLiteral("cjpeg"), {QStringLiteral("-outfile"), made.photo});
        cjpeg.waitForStarted();
        cjpeg.write(ppm);
        cjpeg.closeWriteChannel();
        made.ready = cjpeg.waitForFinished(120000) && cjpeg.exitCode() == 0;
        return made;
    }();
    return f;
}

void BM_BareReaddir(benchmark::State& state)
{
    const QByteArray directory = QFile::encodeName(fixture().pictures);
    for (auto _ : state) {
        DIR* dir = ::opendir(directory.constData());
        int entries = 0;
        while (const dirent* entry = ::readdir(dir))
            entries += entry->d_name[0] != 0;
        ::closedir(dir);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_BareReaddir)->Unit(benchmark::kMillisecond);

void BM_ScanPictures(benchmark::State& state)
{
    qint64 count = 0;
    for (auto _ : state)
        count = ScanPictures(fixture().pictures).count;
    state.counters["pictures"] = double(count);
}
BENCHMARK(BM_ScanPictures)->Unit(benchmark::kMillisecond);

qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Writing 5 to clear_refs sets the peak resident size back to the current one.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_ConvertJpeg12MP(benchmark::State& state)
{
    if (!fixture().ready) {
        state.SkipWithError("cjpeg did not make the photo");
        return;
    }
    qint64 peakAbove = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const qint64 before = statusKilobytes("VmRSS:");
        if (ConvertJpegToBmp(QFile::encodeName(fixture().photo), fixture().bitmap) != JpegConversion::Converted)
            state.SkipWithError("the photo did not convert");
        peakAbove = qMax(peakAbove, statusKilobytes("VmHWM:") - before);
    }
    state.counters["peak_kB_above_start"] = double(peakAbove);
    state.counters["bitmap_kB"] = double(QFile(fixture().bitmap).size() / 1024);
}
BENCHMARK(BM_ConvertJpeg12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Djpeg12MP(benchmark::State& state)
{
    if (!fixture().ready) {
        state.SkipWithError("cjpeg did not make the photo");
        return;
    }
    for (auto _ : state) {
        const int status = QProcess::execute(
            QStringLiteral("djpeg"), {QStringLiteral("-bmp"), QStringLiteral("-outfile"), fixture().djpegBitmap, fixture().photo});
        if (status != 0)
            state.SkipWithError("djpeg failed");
    }
}
BENCHMARK(BM_Djpeg12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
