#pragma once

#include "base/clock.h"
#include "platform/notifications.h"
#include "platform/power_actions.h"
#include "platform/power_source.h"
#include "platform/sound_output.h"

#include <QDateTime>
#include <QString>
#include <optional>

// "Battery Critical Action": what the machine does when the charge reaches the critical level.
enum class CriticalAction { None = 0, Suspend = 1, Hibernate = 2, PowerOff = 3 };

// The setting's value as an action; a value without one (7, -1) is None.
CriticalAction CriticalActionOf(int setting);

// The three settings the warnings follow.
struct BatteryWarningLevels {
    int warningPercent = 10;  // "Battery Warning Level": warn at this charge or below; 0 or less: never
    int criticalPercent = 5;  // "Battery Critical Level": act at this charge or below; 0 or less: never
    CriticalAction action = CriticalAction::None;  // "Battery Critical Action"

    bool operator==(const BatteryWarningLevels&) const = default;
};

// The countdown box's text, "The battery is at 5 %. Suspending in 60 s.", and its button for
// the action at once, "Suspend Now".
QString CountdownText(CriticalAction action, int percent, int secondsLeft);
QString ActNowCaption(CriticalAction action);

// What the warnings show, beside what the battery update shows.
class BatteryWarningView {
public:
    virtual ~BatteryWarningView() = default;
    // The time-left and charge read-outs in the warning's red, or back in the user's colours.
    virtual void showLowBattery(bool low) = 0;
    // The countdown box with Cancel and the action's own button, or a new text in the box that
    // is shown. The box never holds up the caller: the clock and the battery updates go on while
    // it is open, and its buttons come back as CancelCountdown and ActNow.
    virtual void showCountdown(const QString& text, const QString& actNowCaption) = 0;
    virtual void closeCountdown() = 0;
};

// The low-battery warning and the critical action, from the readings of the battery updates.
//
// On battery, when the charge falls to the warning level or below (also in the first reading,
// and in the first after a resume), the read-outs turn red and, once per crossing, a critical
// desktop notification tells the charge and the time left, with the warning sound when sounds
// are on. The red stays until the charge is above the level again or mains power returns.
//
// At the critical level or below, on battery, a box counts down CountdownSeconds on the clock;
// then the power source is read once more, and the action runs only if the machine is still on
// battery and still at or below the level. Mains power during the countdown closes the box and
// nothing runs. Cancel holds until the charge has been above the level again; an action that
// ran holds likewise, or until a resume. Only a reading of 1 to 100 % counts: 255 (cannot
// tell) and 0 (what a failed reading gives) change nothing, nor does a provisional reading.
class BatteryWarnings {
public:
    static constexpr int CountdownSeconds = 60;
    static inline const QString WarningWave = QStringLiteral("LOWBATT.WAV");

    BatteryWarnings(PowerSource& power, const Clock& clock, Notifications& notifications, PowerActions& actions,
                    SoundOutput& sound, BatteryWarningView& view);

    // The reading of one battery update, with the time left it shows (seconds): decides the
    // red read-outs and the countdown. Returns whether the read-outs show the warning, for the
    // tray icon to show the low battery too.
    bool update(const PowerStatus& status, bool provisional, int secondsShown, const BatteryWarningLevels& levels);
    // The end of that update: a warning it found is announced, by the notification and then,
    // when `sound`, the warning sound (which plays to its end before this returns).
    void announce(bool sound);

    // The clock's tick: the countdown's seconds, and its end.
    void tick();
    // The countdown box's buttons.
    void CancelCountdown();
    void ActNow();
    // logind's PrepareForSleep: a countdown stops as the machine sleeps; after it woke, a low
    // charge is announced again and the countdown starts afresh at the next reading.
    void PrepareForSleep(bool start);

    bool lowShown() const { return m_low; }
    bool countingDown() const { return m_deadline.has_value(); }

private:
    enum class Hold { None, Cancelled, Acted };

    void setLow(bool low);
    void startCountdown();
    void showCountdown(int secondsLeft);
    void stopCountdown();
    void finishCountdown();

    PowerSource& m_power;
    const Clock& m_clock;
    Notifications& m_notifications;
    PowerActions& m_actions;
    SoundOutput& m_sound;
    BatteryWarningView& m_view;

    BatteryWarningLevels m_levels;
    int m_percent = 0;       // the last charge that counted, 1..100
    int m_seconds = 0;       // the time left shown with it
    bool m_low = false;      // the read-outs show the warning
    bool m_announced = false;  // this crossing was announced
    bool m_announce = false;   // the update found a warning to announce
    std::optional<QDateTime> m_deadline;  // the countdown runs until then
    Hold m_hold = Hold::None;
};
