#pragma once

#include "platform/wallpaper_setter.h"

#include <QStringList>

// Records every path handed to the desktop.
class FakeWallpaperSetter final : public WallpaperSetter {
public:
    void setWallpaper(const QString& path) override { calls.append(path); }

    QStringList calls;
};
