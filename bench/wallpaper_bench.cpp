// The wallpaper changer lists its directory at every change and converts JPEG pictures
// to NuboWall.bmp. Each is measured beside what it competes with, in the same run: the
// scan of 100 000 entries beside one bare readdir pass, the conversion of a 12-megapixel
// JPEG beside libjpeg-turbo's own `djpeg -bmp`, and with the screen-sized copy a plain X
// server gets. The conversions also report their peak memory above what the process held
// before, against the size of the bitmap they write. Last, the clock's second during
// changes in a directory of 1 000 000 entries: the changer, which lists on its worker,
// beside a listing on the GUI thread.
//   build/bench/wallpaper_bench [--benchmark_filter=Clock]
#include "config/settings_model.h"
#include "platform/wallpaper_setter.h"
#include "wallpaper/jpeg_to_bmp.h"
#include "wallpaper/picture_scan.h"
#include "wallpaper/wallpaper_changer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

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

// The copy for a 1920 x 1080 screen comes from the same decode, scaled row by row.
void BM_ConvertJpeg12MPWithScreenCopy(benchmark::State& state)
{
    if (!fixture().ready) {
        state.SkipWithError("cjpeg did not make the photo");
        return;
    }
    qint64 peakAbove = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const qint64 before = statusKilobytes("VmRSS:");
        RootPicture screen;
        JpegConversionOptions options;
        options.screen = QSize(1920, 1080);
        options.screenPicture = &screen;
        if (ConvertJpegToBmp(QFile::encodeName(fixture().photo), fixture().bitmap, options) != JpegConversion::Converted)
            state.SkipWithError("the photo did not convert");
        peakAbove = qMax(peakAbove, statusKilobytes("VmHWM:") - before);
    }
    state.counters["peak_kB_above_start"] = double(peakAbove);
    state.counters["bitmap_kB"] = double(QFile(fixture().bitmap).size() / 1024);
}
BENCHMARK(BM_ConvertJpeg12MPWithScreenCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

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

constexpr int HugeDirectoryEntries = 1'000'000;

// In a tmpfs where there is one, so that making it takes seconds, not minutes.
struct HugeDirectory {
    QTemporaryDir dir{QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/nubo-bench-XXXXXX")
                                                                         : QDir::tempPath() + QStringLiteral("/nubo-bench-XXXXXX")};
    QString pictures = dir.path() + u'/';
    HugeDirectory()
    {
        for (int i = 0; i < HugeDirectoryEntries; ++i) {
            const QByteArray name = QFile::encodeName(pictures) + "entry-" + QByteArray::number(i) + (i % 10 == 0 ? ".bmp" : ".txt");
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
};

HugeDirectory& hugeDirectory()
{
    static HugeDirectory directory;
    return directory;
}

// The settings of a changer that picks in order, forwards, from `directory`.
class DirectorySetting final : public SettingsModel {
public:
    explicit DirectorySetting(const QString& directory)
    {
        set(SettingId::WallpaperDirectory, directory);
        set(SettingId::WallpaperRandom, false);
        set(SettingId::WallpaperSequential, true);
    }
};

class NoView final : public WallpaperView {
public:
    void setDeleteCaption(const QString&) override {}
    bool confirmDelete() override { return false; }
    void reportError(const QString&) override {}
};

class CountingSetter final : public WallpaperSetter {
public:
    void setWallpaper(const QByteArray&) override { ++set; }
    int set = 0;
};

// For `seconds`, a clock that wants to tick at every whole second of the wall clock, and a
// change that starts 150 ms before each second, as a timer or a key may: how late each
// tick comes, in milliseconds.
QList<qint64> ClockLatenessDuringChanges(const std::function<void()>& change, int seconds)
{
    QList<qint64> lateness;
    QEventLoop loop;
    QTimer clock;
    QTimer changes;
    for (QTimer* timer : {&clock, &changes}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    qint64 due = 0;
    const auto arm = [&] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        due = (now / 1000 + 1) * 1000;
        clock.start(int(due - now));
        changes.start(int(qMax<qint64>(0, due - 150 - now)));
    };
    QObject::connect(&changes, &QTimer::timeout, change);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        lateness.append(QDateTime::currentMSecsSinceEpoch() - due);
        if (lateness.size() == seconds)
            loop.quit();
        else
            arm();
    });
    arm();
    loop.exec();
    return lateness;
}

void reportLateness(benchmark::State& state, const QList<qint64>& lateness, int changes)
{
    qint64 sum = 0;
    for (const qint64 ms : lateness)
        sum += ms;
    state.counters["clock_late_max_ms"] = double(*std::max_element(lateness.begin(), lateness.end()));
    state.counters["clock_late_mean_ms"] = double(sum) / double(lateness.size());
    state.counters["changes"] = double(changes);
}

void BM_ClockDuringChangesIn1MEntries_Changer(benchmark::State& state)
{
    DirectorySetting settings(hugeDirectory().pictures);
    NoView view;
    CountingSetter setter;
    QTemporaryDir program;
    WallpaperChanger changer(settings, view, setter, program.path() + u'/');
    QList<qint64> lateness;
    for (auto _ : state)
        lateness = ClockLatenessDuringChanges([&] { changer.SetNextWallpaper(); }, 8);
    reportLateness(state, lateness, setter.set);
}
BENCHMARK(BM_ClockDuringChangesIn1MEntries_Changer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// What a change cost the clock before: the same listing, on the GUI thread.
void BM_ClockDuringChangesIn1MEntries_ListingOnGuiThread(benchmark::State& state)
{
    const QString pictures = hugeDirectory().pictures;
    int changes = 0;
    QList<qint64> lateness;
    for (auto _ : state)
        lateness = ClockLatenessDuringChanges([&] { changes += !ScanPictures(pictures).pictures.isEmpty(); }, 8);
    reportLateness(state, lateness, changes);
}
BENCHMARK(BM_ClockDuringChangesIn1MEntries_ListingOnGuiThread)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
