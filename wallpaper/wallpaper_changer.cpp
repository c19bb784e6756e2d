#include "wallpaper/wallpaper_changer.h"

#include "config/settings_model.h"
#include "base/user_error.h"
#include "platform/wallpaper_setter.h"
#include "wallpaper/jpeg_to_bmp.h"
#include "wallpaper/picture_scan.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <climits>
#include <memory>
#include <random>

namespace {

WallpaperChanger::RandomDraw clockSeededDraw()
{
    auto generator = std::make_shared<std::mt19937>(
        std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
    return [generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*generator); };
}

const QString NoPicture = QStringLiteral(" ");

}  // namespace

WallpaperChanger::WallpaperChanger(SettingsModel& settings, WallpaperView& view, WallpaperSetter& setter,
                                   QString bitmapDirectory, RandomDraw randomDraw, qint64 syncPixels)
    : m_settings(settings)
    , m_view(view)
    , m_setter(setter)
    , m_bitmapDirectory(std::move(bitmapDirectory))
    , m_randomDraw(randomDraw ? std::move(randomDraw) : clockSeededDraw())
    , m_syncPixels(syncPixels)
{
    m_worker.setMaxThreadCount(1);
    QObject::connect(&m_timer2, &QTimer::timeout, &m_guiThread, [this] { SetNextWallpaper(); });
}

WallpaperChanger::~WallpaperChanger()
{
    m_worker.waitForDone();
}

PictureOrderSettings WallpaperChanger::pictureOrder() const
{
    return {m_settings.boolean(SettingId::WallpaperRandom), m_settings.boolean(SettingId::WallpaperSequential)};
}

void WallpaperChanger::SetNextWallpaper()
{
    const QString directory = m_settings.text(SettingId::WallpaperDirectory);
    const QStringList pictures = ScanPictures(directory).pictures;
    if (pictures.isEmpty())
        return;

    m_pictureIndex = NextPictureIndex(pictureOrder().order(), m_pictureIndex, int(pictures.size()),
                                      m_randomDraw);
    m_currentPicture = pictures[m_pictureIndex - 1];
    m_view.setDeleteCaption(QStringLiteral("&Delete ") + m_currentPicture + u'('
                            + QString::number(m_pictureIndex) + QStringLiteral(") ?"));

    if (busy()) {
        m_waiting = m_currentPicture;
        return;
    }
    if (IsJpegPath(m_currentPicture) && ReadJpegSize(m_currentPicture).pixels() > m_syncPixels) {
        startConversion(m_currentPicture);
        return;
    }
    setWallpaperFrom(m_currentPicture);
}

// On the GUI thread: a BMP as it is, a JPEG through the bitmap.
void WallpaperChanger::setWallpaperFrom(const QString& picture)
{
    if (!IsJpegPath(picture)) {
        m_setter.setWallpaper(picture);
        return;
    }
    QDir().mkpath(m_bitmapDirectory);
    const QString bitmap = wallpaperBitmapPath();
    const bool converted = ConvertJpegToBmp(picture, bitmap) == JpegConversion::Converted;
    m_setter.setWallpaper(converted ? bitmap : picture);
}

void WallpaperChanger::startConversion(const QString& picture)
{
    m_converting = true;
    QDir().mkpath(m_bitmapDirectory);
    const QString bitmap = wallpaperBitmapPath();
    m_worker.start([this, picture, bitmap] {
        Converted result{picture, false, {}};
        try {
            result.invalidGraphic = ConvertJpegToBmp(picture, bitmap) == JpegConversion::InvalidGraphic;
        } catch (const UserError& error) {
            result.error = error.text();
        }
        QMetaObject::invokeMethod(&m_guiThread, [this, result] { conversionDone(result); }, Qt::QueuedConnection);
    });
}

void WallpaperChanger::conversionDone(const Converted& result)
{
    m_converting = false;
    if (result.error.isEmpty())
        m_setter.setWallpaper(result.invalidGraphic ? result.picture : wallpaperBitmapPath());
    else
        m_view.reportError(result.error);
    runWaitingChange();
}

// The last change asked for during a conversion: a JPEG goes to the worker again.
void WallpaperChanger::runWaitingChange()
{
    if (!m_waiting)
        return;
    const QString picture = *m_waiting;
    m_waiting.reset();
    if (IsJpegPath(picture))
        startConversion(picture);
    else
        m_setter.setWallpaper(picture);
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
}

void WallpaperChanger::DeleteCurrentPicture()
{
    // The file is the one the menu named when the user asked: Timer2 may change the
    // current picture while the box waits for an answer.
    const QString picture = m_currentPicture;
    if (!m_view.confirmDelete())
        return;
    // Before the first change there is no current picture, only the blank placeholder,
    // which must not delete a file of that name in the working directory.
    if (picture != NoPicture)
        QFile::remove(picture);
    m_pictureIndex += pictureOrder().forwards ? -1 : 1;
    m_view.setDeleteCaption(picture + QStringLiteral(" Deleted"));
    SetNextWallpaper();
}
