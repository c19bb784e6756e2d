#include "wallpaper/wallpaper_changer.h"

#include "config/user_error.h"

void WallpaperChanger::SetNextWallpaper() {}
void WallpaperChanger::ArmWallpaperTimer() {}
void WallpaperChanger::ResetPictureIndex() {}
void WallpaperChanger::DeleteCurrentPicture() {}

int WallpaperChanger::CountPictures(const QString&)
{
    throw UserError(QStringLiteral("The wallpaper changer is not available in this version."));
}
