#pragma once

#include "timekeeping/format_date_time.h"
#include "widgets/led_gadget.h"

#include <QTime>

class Clock;

// An LED read-out of the time of day. The caption changes, and the clock repaints, only
// when the second changes; the program's ticker (ClockTicker) asks it to refresh at every
// tick. One row of 8 cells with seconds, 5 without.
class TLEDClock : public TLEDGadget {
    Q_OBJECT
    Q_PROPERTY(bool ShowSeconds READ showSeconds WRITE setShowSeconds)

public:
    static constexpr bool DefaultShowSeconds = true;

    // The time is read from clock (the system clock when none is given), which must
    // outlive the widget. The time is formatted with the widget's locale(), whose format is
    // taken apart once, and the zone's offset is read once a minute. A new clock shows the
    // time at once.
    explicit TLEDClock(QWidget* parent = nullptr, const Clock* clock = nullptr);
    ~TLEDClock() override;

    bool showSeconds() const { return m_showSeconds; }
    void setShowSeconds(bool show);

    // The time of day now shown, without milliseconds; null before the first refresh.
    QTime lastShown() const { return m_lastShown; }

    // `TimerTick`'s read-out: the caption from the time of day `now`, when its second is
    // not the one shown.
    void showTime(const QTime& now);
    // The same from the time of day the clock reads now.
    void refresh();

private:
    void updateColumns();

    const Clock* m_clock;
    QTime m_lastShown;
    LocalTimeOfDay m_localTime;
    LongTimeText m_timeText;
    // Written over at every change of the second.
    QString m_timeOfDay;
    QString m_clockCaption;
    bool m_showSeconds = DefaultShowSeconds;
};
