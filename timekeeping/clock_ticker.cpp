#include "timekeeping/clock_ticker.h"

#include "base/clock.h"

#include <QTimer>

#include <algorithm>

namespace {

// Intervals in this range only serve to catch each change of the second; every
// wake-up of a laptop's CPU costs battery, so such a clock ticks once a second,
// just after the second changes, instead of every interval.
constexpr int SecondAlignedFromMs = 100;
constexpr int SecondAlignedBelowMs = 1000;
constexpr int PastTheSecondMs = 2;

int msUntilNextSecond(const QTime& now)
{
    return 1000 - now.msec() + PastTheSecondMs;
}

// The ticker's timer in the running program.
class QtTickTimer final : public TickTimer {
public:
    QtTickTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { expire(); });
    }

    void start(int milliseconds, bool precise) override
    {
        m_timer.setTimerType(precise ? Qt::PreciseTimer : Qt::CoarseTimer);
        m_timer.start(milliseconds);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

ClockTicker::ClockTicker(const Clock& clock, std::unique_ptr<TickTimer> timer)
    : m_clock(clock)
    , m_timer(timer ? std::move(timer) : std::make_unique<QtTickTimer>())
{
    m_timer->onExpiry([this] { timerTick(); });
    arm(timeOfDayNow());
}

ClockTicker::~ClockTicker() = default;

void ClockTicker::setInterval(int milliseconds)
{
    milliseconds = std::clamp(milliseconds, 0, 65535);
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    arm(timeOfDayNow());
}

void ClockTicker::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    arm(timeOfDayNow());
}

void ClockTicker::arm(const QTime& now)
{
    // A QTimer at interval 0 would fire on every pass of the event loop, not never.
    if (!m_enabled || m_interval <= 0)
        m_timer->stop();
    else if (ticksOncePerSecond())
        m_timer->start(msUntilNextSecond(now), true);
    else
        m_timer->start(m_interval, false);
}

bool ClockTicker::ticksOncePerSecond() const
{
    return m_interval >= SecondAlignedFromMs && m_interval < SecondAlignedBelowMs;
}

QTime ClockTicker::timeOfDayNow()
{
    return m_localTime.at(m_clock.msecsSinceEpoch());
}

void ClockTicker::timerTick()
{
    // Armed again before OnTimer: a handler may open a modal box, whose event loop must
    // keep the clock ticking, and Qt does not fire a timer again while its own timeout
    // is still being handled.
    m_timeOfDay = timeOfDayNow();
    arm(m_timeOfDay);
    emit OnTimer(this);
}
