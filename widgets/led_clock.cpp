#include "widgets/led_clock.h"

#include "base/clock.h"
#include "timekeeping/time_to_str.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace {

const Clock& systemClock()
{
    static const SystemClock clock;
    return clock;
}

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

} // namespace

TLEDClock::TLEDClock(QWidget* parent, const Clock* clock)
    : TLEDGadget(parent)
    , m_clock(clock ? clock : &systemClock())
    , m_tickTimer(new QTimer(this))
{
    connect(m_tickTimer, &QTimer::timeout, this, &TLEDClock::timerTick);
    updateTimer();
    updateColumns();
    timerTick();
}

TLEDClock::~TLEDClock() = default;

void TLEDClock::setInterval(int milliseconds)
{
    milliseconds = std::clamp(milliseconds, 0, 65535);
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    updateTimer();
}

void TLEDClock::setShowSeconds(bool show)
{
    if (show == m_showSeconds)
        return;
    m_showSeconds = show;
    updateColumns();
    update();
}

void TLEDClock::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        updateTimer();
    TLEDGadget::changeEvent(event);
}

void TLEDClock::updateColumns()
{
    setColumns(m_showSeconds ? 8 : 5);
}

void TLEDClock::updateTimer()
{
    updateTimer(timeOfDayNow());
}

void TLEDClock::updateTimer(const QTime& now)
{
    // A QTimer at interval 0 would fire on every pass of the event loop, not never.
    const bool ownEnabled = !testAttribute(Qt::WA_ForceDisabled);
    if (!ownEnabled || m_interval <= 0) {
        m_tickTimer->stop();
    } else if (ticksOncePerSecond()) {
        m_tickTimer->setSingleShot(true);
        m_tickTimer->setTimerType(Qt::PreciseTimer);
        m_tickTimer->start(msUntilNextSecond(now));
    } else {
        m_tickTimer->setSingleShot(true);
        m_tickTimer->setTimerType(Qt::CoarseTimer);
        m_tickTimer->start(m_interval);
    }
}

bool TLEDClock::ticksOncePerSecond() const
{
    return m_interval >= SecondAlignedFromMs && m_interval < SecondAlignedBelowMs;
}

QTime TLEDClock::timeOfDayNow()
{
    return m_localTime.at(m_clock->msecsSinceEpoch());
}

void TLEDClock::timerTick()
{
    const QTime now = timeOfDayNow();
    const QTime shown(now.hour(), now.minute(), now.second());
    if (shown != m_lastShown) {
        m_lastShown = shown;
        m_timeText.format(shown, locale(), m_timeOfDay);
        ClockCaption(m_timeOfDay, m_clockCaption);
        setCaption(m_clockCaption);
    }
    // Armed again before OnTimer: a handler may open a modal box, whose event loop must
    // keep the clock ticking, and Qt does not fire a timer again while its own timeout
    // is still being handled.
    updateTimer(now);
    emit OnTimer(this);
}
