#pragma once

#include "platform/desktop_wallpaper.h"
#include "platform/wallpaper_setter.h"
#include "platform/x11/x11_root_wallpaper.h"

#include <QDBusConnection>
#include <QObject>
#include <QProcessEnvironment>
#include <QThreadPool>

// Sets the wallpaper of the desktop the program runs on, found once from the
// environment. Programs are started detached, found on the environment's PATH, with
// the picture's absolute path as one argument; D-Bus calls do not wait for their reply;
// on a plain X server the picture is read, scaled and sent on a thread of its own, one
// change after the other, so that a large picture does not stop the clock.
// What a desktop makes of the request is not examined. When the desktop cannot be
// served (an unknown Wayland compositor, a tool that is not installed, an X server that
// cannot be reached) one line goes to standard error, the first time only.
class DesktopWallpaperSetter final : public QObject, public WallpaperSetter {
public:
    // loadRootPicture: reads pictures for a plain X server.
    explicit DesktopWallpaperSetter(RootPictureLoader loadRootPicture,
                                    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                                    QDBusConnection sessionBus = QDBusConnection::sessionBus());
    ~DesktopWallpaperSetter() override;

    void setWallpaper(const QString& path) override;

    Desktop desktop() const { return m_desktop; }

private:
    bool start(const ProgramCall& call);
    void setXfceWallpaper(const QString& absolutePath);
    void setRootWallpaper(const QString& absolutePath);
    void cannotServe(const QString& reason);

    RootPictureLoader m_loadRootPicture;
    QProcessEnvironment m_environment;
    QDBusConnection m_sessionBus;
    Desktop m_desktop;
    bool m_told = false;
    QThreadPool m_rootWorker;
};
