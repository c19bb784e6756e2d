#pragma once

#include "platform/wallpaper_setter.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// A plain X server's screen of the given size: records what it was asked to show.
class FakePictureScreen final : public PictureScreen {
public:
    FakePictureScreen(int width, int height)
        : width(width)
        , height(height)
    {
    }

    void show(const std::function<RootPicture(int width, int height)>& makePicture) override
    {
        {
            std::unique_lock lock(mutex);
            ++showing;
            released.wait(lock, [this] { return !held; });
        }
        RootPicture picture = makePicture(width, height);
        const std::lock_guard lock(mutex);
        if (!picture.pixels.isEmpty())
            shown.push_back(std::move(picture));
    }

    // While held, show() waits before it makes the picture, as for a slow X server.
    void hold()
    {
        const std::lock_guard lock(mutex);
        held = true;
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        held = false;
        released.notify_all();
    }
    int showsStarted()
    {
        const std::lock_guard lock(mutex);
        return showing;
    }
    void showFile(const QByteArray& path) override
    {
        const std::lock_guard lock(mutex);
        files.append(path);
    }

    const int width;
    const int height;
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    int showing = 0;
    std::vector<RootPicture> shown;
    QList<QByteArray> files;
};

// Records every path handed to the desktop; with a screen, it stands for a plain X server.
class FakeWallpaperSetter final : public WallpaperSetter {
public:
    void setWallpaper(const QByteArray& path) override
    {
        files.append(path);
        calls.append(QFile::decodeName(path));
    }
    std::shared_ptr<PictureScreen> pictureScreen() override { return screen; }

    QList<QByteArray> files;
    QStringList calls;  // the same, as text
    std::shared_ptr<FakePictureScreen> screen;
};
