#pragma once

#include "wallpaper/picture_order.h"
#include "wallpaper/wallpaper_commands.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <optional>

class SettingsModel;
class WallpaperSetter;

// What the changer shows and asks through the main window.
class WallpaperView {
public:
    virtual ~WallpaperView() = default;
    virtual void setDeleteCaption(const QString& caption) = 0;  // menu item Delete1
    // "Delete Current Picture ?" with the caption "Nubo! Wallpaper", OK and Cancel;
    // true for OK.
    virtual bool confirmDelete() = 0;
    // The error box, for an error of a change that ended off the click or key that
    // started it (a conversion on the worker).
    virtual void reportError(const QString& text) = 0;
};

// Chooses pictures from "WallPaper Directory" in the order of "Wallpaper Random" and
// "Wallpaper Sequential", converts JPEG ones to "NuboWall.bmp" and
// hands the result to the desktop; runs Timer2.
//
// A JPEG picture larger than syncPixels is converted on a worker thread, so the clock
// keeps ticking; the desktop gets the picture when it is done. Changes keep their order:
// a change made while a conversion runs (its choice, index and caption are made at once)
// sets the desktop after it. Of several such changes only the last reaches the desktop,
// since each would replace the one before at once; so a timer faster than the
// conversions cannot pile up work. An error of a conversion on the worker reaches the
// error box when it is done.
class WallpaperChanger final : public WallpaperCommands {
public:
    // randomDraw(n): a uniform integer from 0 to n - 1; by default from a generator
    // seeded once from the clock.
    using RandomDraw = std::function<int(int n)>;

    // A 12-megapixel picture converts in about 0.1 s on a fast machine (bench/), so up to
    // 2 megapixels stay well under 0.2 s on a laptop several times slower.
    static constexpr qint64 DefaultSyncPixels = 2'000'000;

    // bitmapDirectory, ending with "/", holds "NuboWall.bmp"; it is made when missing.
    WallpaperChanger(SettingsModel& settings, WallpaperView& view, WallpaperSetter& setter,
                     QString bitmapDirectory, RandomDraw randomDraw = {},
                     qint64 syncPixels = DefaultSyncPixels);
    ~WallpaperChanger() override;

    void SetNextWallpaper() override;
    // Timer2: runs every "WallPaper Change Interval" seconds, stopped at 0 (or at a value
    // out of range).
    void ArmWallpaperTimer() override;
    int CountPictures(const QString& directory) override;
    void ResetPictureIndex() override;
    void DeleteCurrentPicture() override;

    int PictureIndex() const { return m_pictureIndex; }
    const QString& CurrentPicture() const { return m_currentPicture; }
    QString wallpaperBitmapPath() const { return m_bitmapDirectory + QStringLiteral("NuboWall.bmp"); }
    const QTimer& Timer2() const { return m_timer2; }
    // A conversion runs on the worker, or changes wait for one.
    bool busy() const { return m_converting || m_waiting; }

private:
    struct Converted {
        QString picture;
        bool invalidGraphic = false;
        QString error;  // empty when the file was read and the bitmap written
    };

    PictureOrderSettings pictureOrder() const;
    void setWallpaperFrom(const QString& picture);
    void startConversion(const QString& picture);
    void conversionDone(const Converted& result);
    void runWaitingChange();

    SettingsModel& m_settings;
    WallpaperView& m_view;
    WallpaperSetter& m_setter;
    QString m_bitmapDirectory;
    RandomDraw m_randomDraw;
    qint64 m_syncPixels;
    int m_pictureIndex = 0;
    QString m_currentPicture = QStringLiteral(" ");
    QTimer m_timer2;
    bool m_converting = false;
    std::optional<QString> m_waiting;  // the picture of the last change made during a conversion
    QObject m_guiThread;  // receives the worker's results
    QThreadPool m_worker;
};
