#include "wallpaper/wallpaper_changer.h"

#include "config/settings_model.h"
#include "base/user_error.h"
#include "platform/wallpaper_setter.h"
#include "wallpaper/jpeg_to_bmp.h"
#include "wallpaper/picture_path_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <climits>
#include <memory>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

WallpaperChanger::RandomDraw clockSeededDraw()
{
    auto generator = std::make_shared<std::mt19937>(
        std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
    return [generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*generator); };
}

const QByteArray NoPicture = " ";

bool isRegularFile(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// Decodes once: on a picture screen the rows are scaled to it as they are written to
// the bitmap. When the screen cannot be served the bitmap is still written.
JpegConversion convertJpeg(const QByteArray& picture, const QString& bitmap, PictureScreen* screen,
                           const std::atomic<bool>& cancelled)
{
    JpegConversionOptions options;
    options.cancelled = &cancelled;
    std::optional<JpegConversion> conversion;
    if (screen) {
        screen->show([&](int width, int height) {
            RootPicture scaled;
            options.screen = QSize(width, height);
            options.screenPicture = &scaled;
            conversion = ConvertJpegToBmp(picture, bitmap, options);
            return scaled;
        });
    }
    return conversion ? *conversion : ConvertJpegToBmp(picture, bitmap, options);
}

}  // namespace

WallpaperChanger::WallpaperChanger(SettingsModel& settings, WallpaperView& view, WallpaperSetter& setter,
                                   QString bitmapDirectory, RandomDraw randomDraw)
    : m_settings(settings)
    , m_view(view)
    , m_setter(setter)
    , m_bitmapDirectory(std::move(bitmapDirectory))
    , m_randomDraw(randomDraw ? std::move(randomDraw) : clockSeededDraw())
{
    QObject::connect(&m_timer2, &QTimer::timeout, &m_guiThread, [this] { SetNextWallpaper(); });
}

QString WallpaperChanger::CurrentPicture() const
{
    return QFile::decodeName(m_currentPicture);
}

PictureOrderSettings WallpaperChanger::pictureOrder() const
{
    return {m_settings.boolean(SettingId::WallpaperRandom), m_settings.boolean(SettingId::WallpaperSequential)};
}

void WallpaperChanger::SetNextWallpaper()
{
    ++m_changesAsked;
    if (!m_worker.busy())
        startScan();
}

void WallpaperChanger::startScan()
{
    const QString directory = m_settings.text(SettingId::WallpaperDirectory);
    const int generation = m_listingGeneration;
    m_worker.run<PictureScan>(
        [directory](const std::atomic<bool>& cancelled) { return ScanPictures(directory, MaxListedPictures, &cancelled); },
        [this, generation](PictureScan scan) { scanDone(scan, generation); });
}

void WallpaperChanger::scanDone(const PictureScan& scan, int generation)
{
    if (generation != m_listingGeneration) {
        startScan();
        return;
    }
    const int asked = m_changesAsked;
    m_changesAsked = 0;
    if (scan.pictures.isEmpty())
        return;
    for (int change = 0; change < asked; ++change) {
        const PictureOrder order = pictureOrder().order();
        if (m_pictureIndex == 0 && order != PictureOrder::Random)
            m_pictureIndex = indexOfLastPictureShown(scan, order);
        m_pictureIndex = NextPictureIndex(order, m_pictureIndex, int(scan.pictures.size()), m_randomDraw);
        m_currentPicture = scan.pictures[m_pictureIndex - 1];
        m_settings.set(SettingId::WallpaperLastPicture, PicturePathText(m_currentPicture));
        m_view.setDeleteCaption(QStringLiteral("&Delete ") + CurrentPicture() + u'(' + QString::number(m_pictureIndex)
                                + QStringLiteral(") ?"));
    }
    startPicture(m_currentPicture);
}

int WallpaperChanger::indexOfLastPictureShown(const PictureScan& scan, PictureOrder order) const
{
    const std::optional<QByteArray> last = PicturePathFromText(m_settings.text(SettingId::WallpaperLastPicture));
    const qsizetype nameStart = scan.directory.size();
    if (!last || last->size() == nameStart || !last->startsWith(scan.directory) || last->indexOf('/', nameStart) >= 0)
        return 0;
    return PictureIndexToGoOnFrom(order, scan.pictures, nameStart, QByteArrayView(*last).sliced(nameStart));
}

// On the worker: a BMP as it is, a JPEG through the bitmap; on a plain X server both are
// scaled and sent there.
void WallpaperChanger::startPicture(const QByteArray& picture)
{
    const QString bitmap = wallpaperBitmapPath();
    std::shared_ptr<PictureScreen> screen = m_setter.pictureScreen();
    m_worker.run<PictureDone>(
        [picture, bitmap, screen](const std::atomic<bool>& cancelled) {
            PictureDone done;
            try {
                if (!IsJpegPath(picture)) {
                    // Not a file (a directory or a FIFO named like a picture): as a
                    // wallpaper call that fails, nothing is set and nothing is said.
                    if (!isRegularFile(picture))
                        return done;
                    if (screen)
                        screen->showFile(picture);
                    else
                        done.handToDesktop = picture;
                    return done;
                }
                QDir().mkpath(QFileInfo(bitmap).absolutePath());
                const JpegConversion conversion = convertJpeg(picture, bitmap, screen.get(), cancelled);
                // A picture screen has shown what decoded; a desktop gets the bitmap, or the
                // JPEG file itself when it does not decode.
                if (conversion == JpegConversion::Converted && !screen)
                    done.handToDesktop = QFile::encodeName(bitmap);
                else if (conversion == JpegConversion::InvalidGraphic && !screen)
                    done.handToDesktop = picture;
            } catch (const UserError& error) {
                done.error = error.text();
            }
            return done;
        },
        [this](PictureDone done) { pictureDone(done); });
}

void WallpaperChanger::pictureDone(const PictureDone& done)
{
    if (!done.handToDesktop.isEmpty())
        m_setter.setWallpaper(done.handToDesktop);
    if (!done.error.isEmpty())
        m_view.reportError(done.error);
    if (m_changesAsked > 0)
        startScan();
}

void WallpaperChanger::ArmWallpaperTimer()
{
    const int seconds = m_settings.integer(SettingId::WallpaperChangeInterval);
    if (seconds > 0 && seconds <= INT_MAX / 1000) {
        m_timer2.start(seconds * 1000);
    } else {
        m_timer2.stop();
        m_timer2.setInterval(0);
    }
}

int WallpaperChanger::CountPictures(const QString& directory)
{
    const qint64 count = ScanPictures(directory, 0).count;
    return count > INT_MAX ? INT_MAX : int(count);
}

void WallpaperChanger::ResetPictureIndex()
{
    m_pictureIndex = 0;
    m_settings.set(SettingId::WallpaperLastPicture, QString());
    ++m_listingGeneration;
}

void WallpaperChanger::DeleteCurrentPicture()
{
    // The file is the one the menu named when the user asked: Timer2 may change the
    // current picture while the box waits for an answer.
    const QByteArray picture = m_currentPicture;
    if (!m_view.confirmDelete())
        return;
    // Before the first change there is no current picture, only the blank placeholder,
    // which must not delete a file of that name in the working directory.
    if (picture != NoPicture)
        ::unlink(picture.constData());
    ++m_listingGeneration;
    m_pictureIndex += pictureOrder().forwards ? -1 : 1;
    m_view.setDeleteCaption(QFile::decodeName(picture) + QStringLiteral(" Deleted"));
    SetNextWallpaper();
}
