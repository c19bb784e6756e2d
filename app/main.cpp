#include "app/command_line.h"
#include "platform/logind_power_actions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <cstdio>
#include <xcb/xcb.h>

namespace {

constexpr int NoDisplayExitCode = 2;

// Qt aborts with a core dump when it cannot reach an X server; a user who started
// Nubo from a console deserves one clear line instead.
bool displayReachable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    {
        QCoreApplication core(argc, argv);
        LogindPowerActions powerActions;
        if (const auto exitCode = RunPowerSwitch(core.arguments().mid(1), powerActions))
            return *exitCode;
    }

    if (!displayReachable()) {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr, "nubo: cannot open display \"%s\"\n", display.constData());
        return NoDisplayExitCode;
    }

    QApplication app(argc, argv);
    QWidget window;
    window.show();
    return app.exec();
}
