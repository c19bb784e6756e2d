#include "app/sound_wait.h"

#include "base/clock.h"
#include "platform/x11/expose_watch.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window.h"

#include <QApplication>
#include <QWidget>

#include <array>
#include <cerrno>
#include <poll.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Just after the second changes, as the clock's ticker wakes.
constexpr int PastTheSecondMs = 2;

struct Shown {
    QPointer<QWidget> window;
    quintptr native;
};

std::vector<Shown> shownWindows()
{
    std::vector<Shown> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            if (const quintptr native = ExistingNativeWindow(window))
                shown.push_back({window, native});
        }
    }
    return shown;
}

// The whole window, now: the picture reaches the server before the wait goes on. A
// window's repaint leaves out the children that paint all of themselves (the LED
// read-outs, which on X11 have windows of their own, and the meters).
void drawNow(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->repaint();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->isVisible() && child->testAttribute(Qt::WA_OpaquePaintEvent))
            child->repaint();
    }
    if (xcb_connection_t* connection = X11Connection())
        xcb_flush(connection);
}

} // namespace

PaintingSoundWait::PaintingSoundWait(const Clock& clock, QWidget& mainWindow, std::function<void()> refreshReadouts)
    : m_clock(clock)
    , m_mainWindow(&mainWindow)
    , m_refreshReadouts(std::move(refreshReadouts))
{
}

PaintingSoundWait::~PaintingSoundWait() = default;

void PaintingSoundWait::wait(int endedFd)
{
    if (!m_exposes && RunsOnX11())
        m_exposes = std::make_unique<ExposeWatch>();
    const std::vector<Shown> shown = shownWindows();
    if (m_exposes) {
        std::vector<quintptr> natives;
        for (const Shown& window : shown)
            natives.push_back(window.native);
        m_exposes->watch(natives);
    }
    int exposeFd = m_exposes ? m_exposes->fd() : -1;
    qint64 second = m_clock.msecsSinceEpoch() / 1000;
    for (;;) {
        const qint64 nowMs = m_clock.msecsSinceEpoch();
        if (nowMs / 1000 != second) {
            second = nowMs / 1000;
            m_refreshReadouts();
            drawNow(m_mainWindow);
        }
        std::array<pollfd, 2> waitFor{{{endedFd, POLLIN, 0}, {exposeFd, POLLIN, 0}}};
        const int timeoutMs = int(1000 - nowMs % 1000) + PastTheSecondMs;
        if (::poll(waitFor.data(), exposeFd >= 0 ? 2 : 1, timeoutMs) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (waitFor[0].revents != 0)
            break;
        if (waitFor[1].revents == 0)
            continue;
        for (const quintptr exposed : m_exposes->takeExposed()) {
            for (const Shown& window : shown) {
                if (window.native == exposed)
                    drawNow(window.window);
            }
        }
        // A display that went away tells nothing more.
        exposeFd = m_exposes->fd();
    }
    if (m_exposes)
        m_exposes->unwatch();
}
