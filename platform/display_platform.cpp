/*
 * Decides from environment variables alone, in a fixed order: the user's own choice, then whether
 * the session is Wayland, then whether an X display is on offer.
 */
#include "platform/display_platform.h"

DisplayPlatformChoice ChooseDisplayPlatform(const QProcessEnvironment& environment)
{
    // A variable that is set but empty counts as not set.
    const auto isSet = [&environment](const char* name) {
        return !environment.value(QLatin1String(name)).isEmpty();
    };
    if (isSet("QT_QPA_PLATFORM"))
        return {};
    const bool waylandSession = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")
                                || isSet("WAYLAND_DISPLAY");
    if (!waylandSession)
        return {};
    if (isSet("DISPLAY"))
        return {"xcb", {}};
    return {{},
            QStringLiteral("nubo: no XWayland in this Wayland session (DISPLAY is not set): the window cannot "
                           "place itself, stay on top or keep out of the taskbar")};
}
