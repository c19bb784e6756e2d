#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

// Which Qt platform Nubo runs on. Its window places itself, stays on top and keeps out
// of the taskbar: X11 lets a window do that, a Wayland desktop shell does not. So in a
// Wayland session with XWayland (DISPLAY set) Nubo runs as an X11 client; without
// XWayland it runs as a Wayland client and says once what cannot work there. A platform
// the user chose (QT_QPA_PLATFORM) is left alone.
struct DisplayPlatformChoice {
    // The value for QT_QPA_PLATFORM while the application object starts; empty: none.
    // Programs Nubo launches must not inherit it: take it out again once the
    // application object exists.
    QByteArray forcedPlatform;
    // One line for standard error; empty: nothing to say.
    QString notice;
};

DisplayPlatformChoice ChooseDisplayPlatform(const QProcessEnvironment& environment);
