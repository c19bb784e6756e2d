#pragma once

#include "timekeeping/format_date_time.h"
#include "widgets/led_gadget.h"

#include <QTime>

class Clock;
class QTimer;

// An LED read-out of the time of day that runs its own timer. The caption changes, and the
// clock repaints, only when the second changes; OnTimer is raised on every expiry, so the
// clock also serves as the window's heartbeat. One row of 8 cells with seconds, 5 without.
class TLEDClock : public TLEDGadget {
    Q_OBJECT
    Q_PROPERTY(int Interval READ interval WRITE setInterval)
    Q_PROPERTY(bool ShowSeconds READ showSeconds WRITE setShowSeconds)

public:
    static constexpr int DefaultInterval = 100;  // milliseconds
    static constexpr bool DefaultShowSeconds = true;

    // The time is read from clock (the system clock when none is given), which must
    // outlive the widget. The time is formatted with the widget's locale(), whose format is
    // taken apart once, and the zone's offset is read once a minute. A new clock shows the
    // time at once.
    explicit TLEDClock(QWidget* parent = nullptr, const Clock* clock = nullptr);
    ~TLEDClock() override;

    // Milliseconds between ticks, 0..65535 (values outside are clamped); 0 stops the ticks.
    // From 100 ms up to a second the clock ticks once a second instead, just after each
    // change of the second: all such a tick can show or decide changes once a second.
    int interval() const { return m_interval; }
    void setInterval(int milliseconds);

    bool showSeconds() const { return m_showSeconds; }
    void setShowSeconds(bool show);

    // The time of day now shown, without milliseconds; null before the first tick.
    QTime lastShown() const { return m_lastShown; }

    // One timer expiry: refresh the caption if the second changed, then raise OnTimer.
    // The timer calls it; tests may call it by hand.
    void timerTick();

signals:
    // Raised on every expiry, after the caption was brought up to date.
    void OnTimer(TLEDClock* sender);

protected:
    // The clock's own Enabled (not a disabled parent) starts and stops the ticks.
    void changeEvent(QEvent* event) override;

private:
    void updateColumns();
    void updateTimer();
    void updateTimer(const QTime& now);
    bool ticksOncePerSecond() const;
    QTime timeOfDayNow();

    const Clock* m_clock;
    QTime m_lastShown;
    LocalTimeOfDay m_localTime;
    LongTimeText m_timeText;
    // Written over at every change of the second.
    QString m_timeOfDay;
    QString m_clockCaption;
    QTimer* m_tickTimer;
    int m_interval = DefaultInterval;
    bool m_showSeconds = DefaultShowSeconds;
};
