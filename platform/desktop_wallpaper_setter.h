#pragma once

#include "platform/desktop_wallpaper.h"
#include "platform/wallpaper_setter.h"
#include "platform/x11/x11_root_wallpaper.h"

#include <QDBusConnection>
#include <QObject>
#include <QProcessEnvironment>

#include <atomic>
#include <memory>

// Sets the wallpaper of the desktop the program runs on, found once from the
// environment. Programs are started detached, found on the environment's PATH, with
// the picture's absolute path as one argument; D-Bus calls do not wait for their reply.
// A plain X server takes pixels: its pictureScreen reads, scales and sends them, on the
// thread of whoever calls it. What a desktop makes of the request is not examined. When
// the desktop cannot be served (an unknown Wayland compositor, a tool that is not
// installed, an X server that cannot be reached, a file name the desktop cannot hold)
// one line goes to standard error, the first time only.
class DesktopWallpaperSetter final : public QObject, public WallpaperSetter {
public:
    // loadRootPicture: reads pictures other than JPEG files for a plain X server.
    explicit DesktopWallpaperSetter(RootPictureLoader loadRootPicture,
                                    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                                    QDBusConnection sessionBus = QDBusConnection::sessionBus());

    void setWallpaper(const QByteArray& path) override;
    std::shared_ptr<PictureScreen> pictureScreen() override { return m_screen; }

    Desktop desktop() const { return m_desktop; }

    // The line to standard error, once; shared with the screen's thread.
    class Notice {
    public:
        explicit Notice(Desktop desktop)
            : m_desktop(desktop)
        {
        }
        void cannotServe(const QString& reason);

    private:
        Desktop m_desktop;
        std::atomic<bool> m_told{false};
    };

private:
    bool start(const ProgramCall& call);
    void setXfceWallpaper(const QString& absolutePath);

    QProcessEnvironment m_environment;
    QDBusConnection m_sessionBus;
    Desktop m_desktop;
    std::shared_ptr<Notice> m_notice;
    std::shared_ptr<PictureScreen> m_screen;  // on a plain X server only
};
