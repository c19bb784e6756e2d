/*
 * Asks for the platform's name first, as a Wayland client has no X connection to go by; on X, one
 * screen with an XWAYLAND name is enough.
 */
#include "platform/x11/window_placer.h"

#include "platform/x11/x11_connection.h"

#include <QGuiApplication>
#include <QScreen>

WindowPlacer CurrentWindowPlacer()
{
    if (qGuiApp && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return WindowPlacer::UnseenCompositor;
    if (!RunsOnX11())
        return WindowPlacer::Program;
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->name().startsWith(QLatin1String("XWAYLAND")))
            return WindowPlacer::Compositor;
    return WindowPlacer::Program;
}
