#pragma once

#include "timekeeping/alarm_slots.h"
#include "timekeeping/format_date_time.h"
#include "timekeeping/missed_alarms.h"
#include "timekeeping/stopwatch.h"
#include "timekeeping/time_commands.h"
#include "timekeeping/wall_clock_jumps.h"

#include <QLocale>
#include <QObject>
#include <QString>

#include <limits>
#include <vector>

class Clock;
class ClockTicker;
class SettingsModel;
class SettingsSaver;
class SoundOutput;

// What the time services show and use through the main window.
class TimeView {
public:
    virtual ~TimeView() = default;
    // The check marks and enabled states of `Timer4` and `CounterMenu` for the mode,
    // and LEDClock1 or, for the stopwatch and countdown, LEDLabel4 shown.
    virtual void showTimerMode(TimerMode mode) = 0;
    virtual void setReadout(const QString& text) = 0;  // LEDLabel4
    virtual void setApplicationTitle(const QString& title) = 0;
    virtual void setTrayTip(const QString& text) = 0;  // SetTrayTip
    virtual QString batteryTimeText() const = 0;       // LEDLabel1
    virtual QString batteryChargeText() const = 0;     // LEDLabel2
    // ShowMessage: modal; ticks go on while it is open.
    virtual void showMessage(const QString& text) = 0;
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // The alarm editor `TAlarmForm`, modal, on the slots.
    virtual void editAlarms(AlarmSlots& alarms) = 0;
};

// The clock's tick interval while a stopwatch or countdown runs: the screen's refresh
// interval, never below 16 ms (a read-out cannot change faster than the screen shows it).
int RunningTickMs(double screenRefreshHz);

// The time services: the clock tick with the alarms, the hourly chime and the tray tip;
// sound playback and the talking clock; the stopwatch and countdown; the alarm editor.
class TimeServices final : public TimeCommands {
public:
    static constexpr double RingWindowDays = 0.0005;  // 43.2 seconds

    struct Services {
        SoundOutput& sound;
        const Clock& clock;
        SettingsModel& settings;  // "Chimer" and the six alarms
        SettingsSaver& saver;     // the clock tick saves whenever an alarm becomes due
        ClockTicker& ticker;      // LEDClock1's timer: its interval follows the modes
    };

    TimeServices(Services services, TimeView& view, int runningTickMs = 16, QLocale locale = QLocale());

    // `LEDClock1Timer`: one tick, strictly in this order: stopwatch read-out, countdown,
    // application title, alarm slots 1 to 6, tray tip in second 0, hourly chime. Every
    // alarm is moved on or switched off and saved before it sounds, the countdown ended
    // before its bell, the hour marked chimed before the chime: a tick that runs inside
    // a message box of an earlier one rings nothing twice.
    //
    // A due alarm rings and shows its message whatever its save or its sound did; their
    // errors are raised after the message (UserError), and the rest of the tick is then
    // skipped. A daily alarm days behind moves to its next time in one step. When the wall
    // clock jumps ahead by more than a day, the alarms it passed over are told as after a
    // sleep; when it jumps back by more than a day, the alarms it moved are set back.
    void LEDClock1Timer();

    // The running stopwatch's read-out from the time now, as the tick's first step does;
    // nothing else of the tick.
    void refreshStopwatch();

    // logind's PrepareForSleep: true before the machine sleeps, false after it woke.
    void PrepareForSleep(bool start);

    void PlayWaveFile(const QString& fileName, int plays) override;
    void SayTheTime() override;
    TimerMode timerMode() const override { return m_mode; }
    void ClockModeOff() override;
    void StopwatchMenuCommand() override;
    void CountdownMenuCommand() override;
    void StopwatchStartStop() override;
    void StopwatchReset() override;
    bool CountdownRunning() const override;
    int CountdownMinutes() const override;
    void CountdownStop() override;
    void CountdownStart() override;
    void CountdownTimeSet() override;
    // Intervals below the running tick (the 1 ms of a starting stopwatch) become it.
    void SetClockInterval(int milliseconds) override;
    void AlarmEditor() override;

    const Stopwatch& stopwatch() const { return m_stopwatch; }
    const Countdown& countdown() const { return m_countdown; }
    bool hourChimed() const { return m_hourChimed; }

private:
    qint64 nowMs() const;
    double nowValue() const;
    void refreshCountdown();
    void updateTitle(qint64 nowMs, const QTime& timeOfDay);
    void runAlarmSlots();
    // After a jump back by backDays; returns whether a slot changed.
    bool setBackAfterJump(double now, double backDays);
    void updateTrayTip(qint64 nowMs, const QTime& timeOfDay);
    void hourlyChime(const QTime& timeOfDay);
    void stopBoth();
    void showTimerMode(TimerMode mode);

    SoundOutput& m_sound;
    const Clock& m_clock;
    SettingsModel& m_settings;
    AlarmSlots m_alarms;
    SettingsSaver& m_saver;
    ClockTicker& m_ticker;
    TimeView& m_view;
    int m_runningTickMs;
    QLocale m_locale;
    // Whether any alarm is on, followed from the settings: the tick asks it every time.
    bool m_anyAlarmOn = false;
    QObject m_settingsNotices;  // the context of the settings' notices
    TimerMode m_mode = TimerMode::Clock;
    Stopwatch m_stopwatch;
    Countdown m_countdown;
    bool m_hourChimed = false;
    // The tick reads the instant and turns it into the local time of day without a
    // time-zone lookup; the full local date-time is read only where one is needed.
    LocalTimeOfDay m_localTime;
    LongTimeText m_titleText;
    QString m_title;      // the title last set
    QString m_nextTitle;  // written over each second
    qint64 m_titleSecond = -1;  // the second (since 1970) the title shows
    qint64 m_tipMinute = -1;    // the minute (since 1970) whose tip was built
    MissedAlarms m_missed;
    WallClockJumps m_jumps;
    // The alarms that a jump of the clock ahead passed over: as they were and as the jump
    // left them.
    struct PassedOver {
        int index;
        double timeBefore;
        bool onAfter;
        double timeAfter;
    };
    std::vector<PassedOver> m_passedOver;
    // From a jump ahead until the tick that handled the alarms it passed over: the time it
    // jumped from. An alarm due from then on was passed over.
    double m_jumpedFrom = std::numeric_limits<double>::infinity();
};
