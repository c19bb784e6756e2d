/*
 * Turns clock readings into an LED caption: refresh passes the local time to showTime, which
 * formats it into reused strings.
 */
#include "widgets/led_clock.h"

#include "base/clock.h"
#include "timekeeping/time_to_str.h"

namespace {

const Clock& systemClock()
{
    static const SystemClock clock;
    return clock;
}

} // namespace

TLEDClock::TLEDClock(QWidget* parent, const Clock* clock)
    : TLEDGadget(parent)
    , m_clock(clock ? clock : &systemClock())
{
    updateColumns();
    refresh();
}

TLEDClock::~TLEDClock() = default;

void TLEDClock::setShowSeconds(bool show)
{
    if (show == m_showSeconds)
        return;
    m_showSeconds = show;
    updateColumns();
    update();
}

void TLEDClock::updateColumns()
{
    setColumns(m_showSeconds ? 8 : 5);
}

void TLEDClock::refresh()
{
    showTime(m_localTime.at(m_clock->msecsSinceEpoch()));
}

void TLEDClock::showTime(const QTime& now)
{
    // Without the milliseconds, 12:00:05.100 and 12:00:05.900 compare equal, and the second
    // reading returns early. m_lastShown starts null, so the first valid time is always shown.
    const QTime shown(now.hour(), now.minute(), now.second());
    if (shown == m_lastShown)
        return;
    m_lastShown = shown;
    m_timeText.format(shown, locale(), m_timeOfDay);
    ClockCaption(m_timeOfDay, m_clockCaption);
    setCaption(m_clockCaption);
}
