#pragma once

#include <QString>

// The wallpaper changer's commands.
class WallpaperCommands {
public:
    virtual ~WallpaperCommands() = default;

    virtual void SetNextWallpaper() = 0;
    // Timer2 from "WallPaper Change Interval".
    virtual void ArmWallpaperTimer() = 0;
    // The pictures (bitmaps and JPEG files) in a directory, as a change lists them.
    virtual int CountPictures(const QString& directory) = 0;
    // `PictureIndex` := 0, and the last picture shown forgotten: the next sequential
    // change starts at the first picture (or the last one, backwards).
    virtual void ResetPictureIndex() = 0;
    // "&Delete...": the confirmation box and, on OK, the deletion and the next picture.
    virtual void DeleteCurrentPicture() = 0;
};
