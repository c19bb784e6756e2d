#pragma once

#include "wallpaper/picture_order.h"
#include "wallpaper/picture_scan.h"
#include "wallpaper/wallpaper_commands.h"
#include "wallpaper/worker_thread.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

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
    // The error box, for an error of a change (a picture that cannot be read or
    // converted, a bitmap that cannot be written).
    virtual void reportError(const QString& text) = 0;
};

// Chooses pictures from "WallPaper Directory" in the order of "Wallpaper Random" and
// "Wallpaper Sequential", converts JPEG ones to "NuboWall.bmp" and
// hands the result to the desktop; runs Timer2. Sequential order is name order; each
// chosen picture is kept in "WallPaper Last Picture", so that a new run goes on from the
// last picture of the one before.
//
// The GUI thread never waits for a directory or a picture: a change lists the directory
// on a worker thread, chooses on the GUI thread when the list is there (the index and the
// caption change then), and reads, converts and, on a plain X server, scales and sends
// the picture on the worker again. Changes keep their order: changes asked for while one
// runs each choose in turn when it is done, from one fresh listing, and only the last of
// them reaches the desktop, so a timer faster than the conversions cannot pile up work.
// An error of a change reaches the error box when it is done.
//
// A JPEG picture on a plain X server is decoded once: the rows go to "NuboWall.bmp" as
// they are decoded and, scaled as they pass, to the screen; the bitmap is not read back.
class WallpaperChanger final : public WallpaperCommands {
public:
    // randomDraw(n): a uniform integer from 0 to n - 1; by default from a generator
    // seeded once from the clock.
    using RandomDraw = std::function<int(int n)>;

    // At the end of the program a change that is still running is stopped and waited
    // for this long at most.
    static constexpr std::chrono::milliseconds ExitBound{1000};

    // bitmapDirectory, ending with "/", holds "NuboWall.bmp"; it is made when missing.
    WallpaperChanger(SettingsModel& settings, WallpaperView& view, WallpaperSetter& setter,
                     QString bitmapDirectory, RandomDraw randomDraw = {});

    void SetNextWallpaper() override;
    // Timer2: runs every "WallPaper Change Interval" seconds, stopped at 0 (or at a value
    // out of range).
    void ArmWallpaperTimer() override;
    int CountPictures(const QString& directory) override;
    void ResetPictureIndex() override;
    void DeleteCurrentPicture() override;

    int PictureIndex() const { return m_pictureIndex; }
    // The file name shown as text; the file itself is CurrentPictureFile.
    QString CurrentPicture() const;
    const QByteArray& CurrentPictureFile() const { return m_currentPicture; }
    QString wallpaperBitmapPath() const { return m_bitmapDirectory + QStringLiteral("NuboWall.bmp"); }
    const QTimer& Timer2() const { return m_timer2; }
    // A change runs or waits.
    bool busy() const { return m_worker.busy() || m_changesAsked > 0; }

private:
    // What the worker did with the chosen picture.
    struct PictureDone {
        QByteArray handToDesktop;  // the file to set as the wallpaper; empty: nothing to set
        QString error;             // for the error box
    };

    PictureOrderSettings pictureOrder() const;
    // Before the first sequential change of a run: the `PictureIndex` to go on from, from
    // "WallPaper Last Picture", the last picture an earlier run showed; 0 when that names
    // no picture of this directory (or no path at all).
    int indexOfLastPictureShown(const PictureScan& scan, PictureOrder order) const;
    void startScan();
    void scanDone(const PictureScan& scan, int generation);
    void startPicture(const QByteArray& picture);
    void pictureDone(const PictureDone& done);

    SettingsModel& m_settings;
    WallpaperView& m_view;
    WallpaperSetter& m_setter;
    QString m_bitmapDirectory;
    RandomDraw m_randomDraw;
    int m_pictureIndex = 0;
    QByteArray m_currentPicture = " ";
    QTimer m_timer2;
    QObject m_guiThread;  // receives Timer2
    int m_changesAsked = 0;  // changes asked for and not yet chosen
    // A listing made before a picture was deleted or the directory chosen anew is not
    // chosen from.
    int m_listingGeneration = 0;
    WorkerThread m_worker{ExitBound};
};
