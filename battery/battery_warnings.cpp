/*
 * Turns battery readings into a low-charge warning and a timed critical action. update() takes in
 * each settled reading, sets the red state and starts, refreshes or stops the countdown;
 * announce() then sends the notice that update() flagged. A countdown runs only while m_deadline
 * is set: tick() moves it on, and its end or ActNow() goes through finishCountdown(), which reads
 * the power source again before acting. m_hold keeps a cancelled or performed action from starting
 * over at the next reading.
 */
#include "battery/battery_warnings.h"

#include "battery/battery_status.h"

#include <cmath>

namespace {

bool onMains(const PowerStatus& status)
{
    // Only the value 1 counts as mains; any other line status is handled as running on battery.
    return status.acLineStatus == 1;
}

// 255 is what the system cannot tell, 0 what a failed reading gives: neither is a charge.
bool isCharge(int percent)
{
    return percent >= 1 && percent <= 100;
}

Notice LowBatteryNotice(int percent, int seconds)
{
    QString body = QStringLiteral("The battery is at %1 %").arg(percent);
    // With no positive time left the sentence ends after the charge: "The battery is at 9 %."
    body += seconds > 0 ? QStringLiteral(": %1 hrs left.").arg(FormatBatteryTime(seconds)) : QStringLiteral(".");
    return {QStringLiteral("Battery low"), body, Notice::Urgency::Critical, QStringLiteral("battery-caution")};
}

} // namespace

CriticalAction CriticalActionOf(int setting)
{
    switch (setting) {
    case int(CriticalAction::Suspend):
        return CriticalAction::Suspend;
    case int(CriticalAction::Hibernate):
        return CriticalAction::Hibernate;
    case int(CriticalAction::PowerOff):
        return CriticalAction::PowerOff;
    default:
        return CriticalAction::None;
    }
}

QString CountdownText(CriticalAction action, int percent, int secondsLeft)
{
    QString doing;
    switch (action) {
    case CriticalAction::None:
        return {};
    case CriticalAction::Suspend:
        doing = QStringLiteral("Suspending");
        break;
    case CriticalAction::Hibernate:
        doing = QStringLiteral("Hibernating");
        break;
    case CriticalAction::PowerOff:
        doing = QStringLiteral("Powering off");
        break;
    }
    return QStringLiteral("The battery is at %1 %. %2 in %3 s.").arg(percent).arg(doing).arg(secondsLeft);
}

QString ActNowCaption(CriticalAction action)
{
    switch (action) {
    case CriticalAction::None:
        return {};
    case CriticalAction::Suspend:
        return QStringLiteral("Suspend Now");
    case CriticalAction::Hibernate:
        return QStringLiteral("Hibernate Now");
    case CriticalAction::PowerOff:
        return QStringLiteral("Power Off Now");
    }
    return {};
}

BatteryWarnings::BatteryWarnings(PowerSource& power, const Clock& clock, Notifications& notifications,
                                 PowerActions& actions, SoundOutput& sound, BatteryWarningView& view)
    : m_power(power)
    , m_clock(clock)
    , m_notifications(notifications)
    , m_actions(actions)
    , m_sound(sound)
    , m_view(view)
{
}

bool BatteryWarnings::update(const PowerStatus& status, bool provisional, int secondsShown,
                             const BatteryWarningLevels& levels)
{
    // Stored even for a provisional reading, so a running countdown takes its text and action from
    // the latest settings.
    m_levels = levels;
    if (provisional)
        return m_low;
    const bool onBattery = !onMains(status);
    const bool charge = isCharge(status.percent);
    // An unusable charge leaves the last good percent and time in place for the texts built later.
    if (charge) {
        m_percent = status.percent;
        m_seconds = secondsShown;
    }

    // The warning.
    if (!onBattery || levels.warningPercent <= 0) {
        setLow(false);
    } else if (charge) {
        // With a warning level of 10, the readings 11, 10, 9 flag one notice, at 10, provided
        // announce() follows each update. A reading of 11 clears m_announced, so the next 10 is
        // flagged again.
        const bool low = status.percent <= levels.warningPercent;
        setLow(low);
        if (low && !m_announced)
            m_announce = true;
    }

    // The critical action.
    if (charge && status.percent > levels.criticalPercent)
        m_hold = Hold::None;
    const bool actionOn = levels.criticalPercent > 0 && levels.action != CriticalAction::None;
    // Mains lifts the hold of an action that ran, but not that of a cancel. With a critical level
    // of 5, a cancel at 5 % survives plugging in and out at 5 %; a reading of 6 % lifts it.
    if (!onBattery) {
        stopCountdown();
        if (m_hold == Hold::Acted)
            m_hold = Hold::None;
    } else if (!actionOn || (charge && status.percent > levels.criticalPercent)) {
        stopCountdown();
    } else if (charge) {
        if (m_deadline)
            tick();  // the new charge in the box
        else if (m_hold == Hold::None)
            startCountdown();
    }
    return m_low;
}

void BatteryWarnings::announce(bool sound)
{
    if (!m_announce)
        return;
    // Marked before the sound: playing holds the program, and an update after it (or after a
    // failed play) must not announce the same crossing again.
    m_announce = false;
    m_announced = true;
    m_notifications.notify(LowBatteryNotice(m_percent, m_seconds));
    if (sound)
        m_sound.playWaveFile(WarningWave, 1);
}

void BatteryWarnings::tick()
{
    if (!m_deadline)
        return;
    const QDateTime now = m_clock.now();
    qint64 leftMs = now.msecsTo(*m_deadline);
    // The clock was set back: the countdown does not grow beyond its length.
    if (leftMs > CountdownSeconds * 1000) {
        // A deadline of 12:01:00 with the clock set back to 11:00:00 would leave 61 minutes; it is
        // moved to 11:01:00 instead.
        m_deadline = now.addSecs(CountdownSeconds);
        leftMs = CountdownSeconds * 1000;
    }
    // Part seconds round up: 59001 ms shows 60 and 1 ms shows 1, so the box never shows 0 before
    // the countdown ends.
    if (leftMs <= 0)
        finishCountdown();
    else
        showCountdown(int((leftMs + 999) / 1000));
}

void BatteryWarnings::CancelCountdown()
{
    // A click that arrives after the countdown ended must not set a hold.
    if (!m_deadline)
        return;
    stopCountdown();
    m_hold = Hold::Cancelled;
}

void BatteryWarnings::ActNow()
{
    if (m_deadline)
        finishCountdown();
}

void BatteryWarnings::PrepareForSleep(bool start)
{
    stopCountdown();
    if (start)
        return;
    // m_low is kept, so the read-outs stay as they are while the next low reading is announced
    // again. A cancel also outlasts the sleep.
    m_announced = false;
    if (m_hold == Hold::Acted)
        m_hold = Hold::None;
}

void BatteryWarnings::setLow(bool low)
{
    if (!low)
        m_announced = false;
    if (low == m_low)
        return;
    m_low = low;
    m_view.showLowBattery(low);
}

void BatteryWarnings::startCountdown()
{
    m_deadline = m_clock.now().addSecs(CountdownSeconds);
    showCountdown(CountdownSeconds);
}

void BatteryWarnings::showCountdown(int secondsLeft)
{
    m_view.showCountdown(CountdownText(m_levels.action, m_percent, secondsLeft), ActNowCaption(m_levels.action));
}

void BatteryWarnings::stopCountdown()
{
    if (!m_deadline)
        return;
    m_deadline.reset();
    m_view.closeCountdown();
}

void BatteryWarnings::finishCountdown()
{
    stopCountdown();
    // The power source once more: a plug that went in since the last reading keeps the machine on.
    const PowerStatus status = m_power.read();
    // Returning here leaves m_hold at None, so a later reading at the critical level on battery
    // starts a full new countdown.
    if (m_power.isProvisional() || onMains(status) || !isCharge(status.percent)
        || status.percent > m_levels.criticalPercent)
        return;
    // Without this hold, the next reading still at the level would start another countdown after
    // the action.
    m_hold = Hold::Acted;
    switch (m_levels.action) {
    case CriticalAction::None:
        break;
    case CriticalAction::Suspend:
        m_actions.suspend(true);
        break;
    case CriticalAction::Hibernate:
        m_actions.hibernate(true);
        break;
    case CriticalAction::PowerOff:
        m_actions.powerOff(true);
        break;
    }
}
