#pragma once

#include "wallpaper/wallpaper_commands.h"

// The wallpaper changer. Not built yet: changing, timing and deleting do nothing,
// and counting the pictures of a directory says that the changer is not available.
class WallpaperChanger final : public WallpaperCommands {
public:
    void SetNextWallpaper() override;
    void ArmWallpaperTimer() override;
    int CountPictures(const QString& directory) override;
    void ResetPictureIndex() override;
    void DeleteCurrentPicture() override;
};
