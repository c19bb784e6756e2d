#pragma once

#include "timekeeping/format_date_time.h"

#include <QObject>
#include <QTime>
#include <functional>
#include <memory>

class Clock;

// The timer a ClockTicker runs on. Each start arms one expiry.
class TickTimer {
public:
    virtual ~TickTimer() = default;
    // `expired` runs once `milliseconds` from now, unless the timer is started again or
    // stopped first. `precise`: to the millisecond (a tick just after the second changes);
    // otherwise the timer may fire a little early or late to save wake-ups.
    virtual void start(int milliseconds, bool precise) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // Set once, by the ticker.
    void onExpiry(std::function<void()> expired) { m_expired = std::move(expired); }

protected:
    void expire() { m_expired(); }

private:
    std::function<void()> m_expired;
};

// `LEDClock1`'s timer, the program's heartbeat: `OnTimer` is raised at every expiry, and
// with it the clock's read-out is refreshed and `LEDClock1Timer` runs (the window wires
// both, in that order).
class ClockTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultInterval = 100;  // milliseconds

    // The time is read from `clock`, which must outlive the ticker. Without a timer of its
    // own the ticker runs on a QTimer. It ticks from the start, at DefaultInterval.
    explicit ClockTicker(const Clock& clock, std::unique_ptr<TickTimer> timer = nullptr);
    ~ClockTicker() override;

    // Milliseconds between ticks, 0..65535 (values outside are clamped); 0 stops the ticks.
    // From 100 ms up to a second it ticks once a second instead, just after each change of
    // the second: all such a tick can show or decide changes once a second. A stopwatch's
    // 1 ms or 16 ms keeps its own pace, each tick arming the next a whole interval on.
    int interval() const { return m_interval; }
    void setInterval(int milliseconds);

    // A disabled ticker does not tick; enabling it starts it again.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // One expiry: the next one is armed first, then OnTimer is raised. The timer calls it.
    void timerTick();
    // The time of day the last expiry was armed from, for the clock's read-out.
    QTime timeOfDay() const { return m_timeOfDay; }

signals:
    // Raised on every expiry, with the ticker as the sender. A handler may open a modal
    // box: the next expiry is already armed, so the ticks go on inside it.
    void OnTimer(ClockTicker* sender);

private:
    void arm(const QTime& now);
    bool ticksOncePerSecond() const;
    QTime timeOfDayNow();

    const Clock& m_clock;
    std::unique_ptr<TickTimer> m_timer;
    LocalTimeOfDay m_localTime;
    QTime m_timeOfDay;
    int m_interval = DefaultInterval;
    bool m_enabled = true;
};
