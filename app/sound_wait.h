#pragma once

#include <QPointer>
#include <functional>
#include <memory>

class Clock;
class ExposeWatch;
class QWidget;

// What the program does while a sound plays, which is nothing else: ticks, notices, keys
// and clicks wait for the end of the sound, in their order, as the code that played it
// and the order of the alarms, the chime and the boxes expect. But a window that the X
// server asks to be drawn again (uncovered, or widened before the sound) is drawn again,
// and the read-outs that show the time show each new second.
class PaintingSoundWait {
public:
    // `refreshReadouts` gives the read-outs the time now; the main window is drawn again
    // after it.
    PaintingSoundWait(const Clock& clock, QWidget& mainWindow, std::function<void()> refreshReadouts);
    ~PaintingSoundWait();

    // Returns once endedFd is readable.
    void wait(int endedFd);

private:
    const Clock& m_clock;
    QPointer<QWidget> m_mainWindow;
    std::function<void()> m_refreshReadouts;
    std::unique_ptr<ExposeWatch> m_exposes;  // made at the first sound, on X11 only
};
