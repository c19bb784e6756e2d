#include "timekeeping/time_services.h"

#include "base/clock.h"
#include "base/date_time.h"
#include "base/integer_text.h"
#include "base/user_error.h"
#include "config/settings_model.h"
#include "config/settings_saver.h"
#include "platform/sound_output.h"
#include "timekeeping/clock_ticker.h"
#include "timekeeping/format_date_time.h"
#include "timekeeping/voice_segments.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QString AlarmWave = QStringLiteral("ALARM.WAV");
const QString BellWave = QStringLiteral("BELL.WAV");
const QString ChimeWave = QStringLiteral("Cuckoo.wav");
constexpr int AlarmPlays = 5;
constexpr int BellPlays = 5;
constexpr int MinRunningTickMs = 16;
constexpr double MsPerDay = 24.0 * 3600 * 1000;

// Strokes of the hourly chime: the hour on the 12-hour clock (0 from 00:00 to 00:59),
// or one in mode 1.
int chimeCount(int mode, int hour)
{
    if (mode == 1)
        return 1;
    return hour > 12 ? hour - 12 : hour;
}

} // namespace

int RunningTickMs(double screenRefreshHz)
{
    if (!(screenRefreshHz > 0))
        return MinRunningTickMs;
    return std::max(MinRunningTickMs, int(std::ceil(1000.0 / screenRefreshHz)));
}

TimeServices::TimeServices(Services services, TimeView& view, int runningTickMs, QLocale locale)
    : m_sound(services.sound)
    , m_clock(services.clock)
    , m_settings(services.settings)
    , m_alarms(services.settings)
    , m_saver(services.saver)
    , m_ticker(services.ticker)
    , m_view(view)
    , m_runningTickMs(std::max(runningTickMs, 1))
    , m_locale(std::move(locale))
{
    m_anyAlarmOn = m_alarms.anyOn();
    QObject::connect(&m_settings, &SettingsModel::changed, &m_settingsNotices, [this](SettingKey key) {
        if (key.id == SettingId::AlarmOn)
            m_anyAlarmOn = m_alarms.anyOn();
    });
}

qint64 TimeServices::nowMs() const
{
    return m_clock.msecsSinceEpoch();
}

double TimeServices::nowValue() const
{
    return ToDateTimeValue(m_clock.now());
}

// --- The tick ---------------------------------------------------------------------

void TimeServices::LEDClock1Timer()
{
    refreshStopwatch();
    if (m_countdown.running && m_mode == TimerMode::Countdown)
        refreshCountdown();

    const qint64 now = nowMs();
    const QTime timeOfDay = m_localTime.at(now);
    updateTitle(now, timeOfDay);
    runAlarmSlots();
    updateTrayTip(now, timeOfDay);
    hourlyChime(timeOfDay);

    const QString missed = m_missed.takeReport();
    if (!missed.isEmpty())
        m_view.showMessage(missed);
}

void TimeServices::refreshStopwatch()
{
    if (m_stopwatch.running && m_mode == TimerMode::Stopwatch)
        m_view.setReadout(SpanText(m_stopwatch.elapsedMs(nowMs())));
}

// The countdown ends at the tick after the read-out reached zero: the bell then
// follows a read-out that shows zero. A countdown whose last moments passed while the
// program was blocked (by a sound) reaches zero at the first tick after its end.
void TimeServices::refreshCountdown()
{
    if (m_countdown.atZero) {
        m_countdown.stop();
        PlayWaveFile(BellWave, BellPlays);
        return;
    }
    const qint64 remainingMs = m_countdown.endMs - nowMs();
    if (remainingMs < Countdown::ZeroWithinMs) {
        m_countdown.atZero = true;
        m_view.setReadout(ResetText);
    } else {
        m_view.setReadout(SpanText(remainingMs));
    }
}

// The title is formatted once a second, however fast the clock ticks, and set only when
// its text changed.
void TimeServices::updateTitle(qint64 nowMs, const QTime& timeOfDay)
{
    const qint64 second = nowMs / 1000;
    if (second == m_titleSecond)
        return;
    m_titleSecond = second;
    m_titleText.format(timeOfDay, m_locale, m_nextTitle);
    if (m_nextTitle == m_title)
        return;
    m_title.swap(m_nextTitle);
    m_view.setApplicationTitle(m_title);
}

void TimeServices::runAlarmSlots()
{
    // A one-shot alarm passed over by a jump ahead waits, switched off, for the jump back.
    if (!m_anyAlarmOn && m_passedOver.empty()) {
        m_jumps.forget();
        return;
    }
    // Read once; read again only after something took time (a save, a sound, a box).
    double now = nowValue();
    QStringList errors;
    auto save = [&] {
        try {
            m_saver.SaveSettings();
        } catch (const UserError& error) {
            errors << error.text();
        }
    };
    const double jumpDays = double(m_jumps.look(m_clock.msecsSinceEpoch(), m_clock.steadyMs())) / MsPerDay;
    if (jumpDays > 0) {
        m_jumpedFrom = now - jumpDays;
        m_missed.clockMovedAhead(m_jumpedFrom);
    } else if (jumpDays < 0 && setBackAfterJump(now, -jumpDays)) {
        save();
    }
    for (int index = 0; index < AlarmCount && errors.isEmpty(); ++index) {
        if (!m_alarms.on(index))
            continue;
        const AlarmSetting slot = m_alarms.at(index);
        if (now < slot.time)
            continue;
        // The last of its times that has come; a daily alarm moves to the one after it.
        double due = slot.time;
        if (slot.daily) {
            due += std::floor(now - slot.time);
            m_alarms.setTime(index, due + 1.0);
        } else {
            m_alarms.setOn(index, false);
        }
        if (slot.time >= m_jumpedFrom) {
            std::erase_if(m_passedOver, [index](const PassedOver& passed) { return passed.index == index; });
            m_passedOver.push_back({index, slot.time, m_alarms.on(index), m_alarms.at(index).time});
        }
        save();
        now = nowValue();
        if (now >= due && now <= due + RingWindowDays) {
            try {
                PlayWaveFile(AlarmWave, AlarmPlays);
            } catch (const UserError& error) {
                errors << error.text();
            }
            if (!slot.message.isEmpty())
                m_view.showMessage(slot.message);
            now = nowValue();
        } else {
            m_missed.passed(index + 1, slot.time, due, slot.message);
        }
    }
    if (!errors.isEmpty())
        throw UserError(errors.join(QStringLiteral("\n\n")));
    // Every alarm the jump passed over has been handled.
    m_jumpedFrom = std::numeric_limits<double>::infinity();
}

// The alarms that a jump ahead passed over are as they were before it, unless the user
// changed them since; the usual rules then apply to them at this tick. A daily alarm
// that was at most a day ahead of the clock before it jumped back is so again, at its
// time of day; one further ahead was set so by the user.
bool TimeServices::setBackAfterJump(double now, double backDays)
{
    bool changed = false;
    std::array<bool, AlarmCount> restored {};
    for (const PassedOver& passed : std::exchange(m_passedOver, {})) {
        const AlarmSetting slot = m_alarms.at(passed.index);
        if (slot.on == passed.onAfter && slot.time == passed.timeAfter) {
            m_alarms.setOn(passed.index, true);
            m_alarms.setTime(passed.index, passed.timeBefore);
            restored[std::size_t(passed.index)] = true;
            changed = true;
        }
    }
    for (int index = 0; index < AlarmCount; ++index) {
        const AlarmSetting slot = m_alarms.at(index);
        const double ahead = slot.time - now;
        if (!restored[std::size_t(index)] && slot.on && slot.daily && ahead > 1.0 && ahead <= backDays + 1.0) {
            m_alarms.setTime(index, slot.time - std::floor(ahead));
            changed = true;
        }
    }
    return changed;
}

// Built at the first tick of each minute's second 0.
void TimeServices::updateTrayTip(qint64 nowMs, const QTime& timeOfDay)
{
    if (timeOfDay.second() != 0)
        return;
    const qint64 minute = nowMs / 60000;
    if (minute == m_tipMinute)
        return;
    m_tipMinute = minute;
    m_view.setTrayTip(TipDateTime(m_clock.now())
                      + QStringLiteral("  Battery Life: ") + m_view.batteryTimeText() + QStringLiteral("hrs ")
                      + m_view.batteryChargeText().left(3) + u'%');
}

void TimeServices::hourlyChime(const QTime& timeOfDay)
{
    const int mode = m_settings.integer(SettingId::Chimer);
    if (mode <= 0)
        return;
    if (timeOfDay.minute() != 0) {
        m_hourChimed = false;
        return;
    }
    if (m_hourChimed)
        return;
    m_hourChimed = true;
    if (mode == 3)
        SayTheTime();
    else
        PlayWaveFile(ChimeWave, chimeCount(mode, timeOfDay.hour()));
}

void TimeServices::PrepareForSleep(bool start)
{
    if (start)
        m_missed.sleeping(nowValue());
    else
        m_missed.resumed();
}

// --- Sounds -----------------------------------------------------------------------

void TimeServices::PlayWaveFile(const QString& fileName, int plays)
{
    m_sound.playWaveFile(fileName, plays);
}

void TimeServices::SayTheTime()
{
    const QTime now = m_clock.now().time();
    m_sound.playWaveRanges(VoiceFile, VoiceRanges(TimeSegments(now.hour(), now.minute())));
}

// --- Stopwatch and countdown ---------------------------------------------------------

void TimeServices::stopBoth()
{
    m_stopwatch.stop();
    m_countdown.stop();
}

void TimeServices::ClockModeOff()
{
    stopBoth();
    SetClockInterval(ClockTickMs);
}

void TimeServices::SetClockInterval(int milliseconds)
{
    m_ticker.setInterval(milliseconds > 0 && milliseconds < m_runningTickMs ? m_runningTickMs : milliseconds);
}

void TimeServices::showTimerMode(TimerMode mode)
{
    m_mode = mode;
    m_view.showTimerMode(mode);
}

void TimeServices::StopwatchMenuCommand()
{
    if (m_mode == TimerMode::Stopwatch) {
        showTimerMode(TimerMode::Clock);
        SetClockInterval(ClockTickMs);
        m_stopwatch.stop();
        return;
    }
    stopBoth();
    showTimerMode(TimerMode::Stopwatch);
    m_view.setReadout(ResetText);
}

void TimeServices::CountdownMenuCommand()
{
    if (m_mode == TimerMode::Countdown) {
        showTimerMode(TimerMode::Clock);
        SetClockInterval(ClockTickMs);
        m_countdown.stop();
        return;
    }
    m_stopwatch.stop();
    showTimerMode(TimerMode::Countdown);
    m_view.setReadout(ResetText);
}

void TimeServices::StopwatchStartStop()
{
    m_sound.beep();
    m_stopwatch.startStop(nowMs());
    SetClockInterval(m_stopwatch.running ? m_runningTickMs : ClockTickMs);
}

void TimeServices::StopwatchReset()
{
    m_sound.beep();
    m_stopwatch.reset(nowMs());
    m_view.setReadout(ResetText);
}

bool TimeServices::CountdownRunning() const
{
    return m_countdown.running;
}

int TimeServices::CountdownMinutes() const
{
    return m_countdown.minutes;
}

void TimeServices::CountdownStop()
{
    m_sound.beep();
    m_countdown.running = false;
}

void TimeServices::CountdownStart()
{
    m_sound.beep();
    m_countdown.start(nowMs());
}

void TimeServices::CountdownTimeSet()
{
    QString text = QString::number(m_countdown.minutes);
    if (!m_view.InputQuery(QStringLiteral("Timer Minutes"), QStringLiteral("Enter the Number of Minutes for your timer"), text))
        return;
    const int minutes = StrToInt(text);
    // The end is the start plus the minutes; an hour or more would not show on the
    // read-out's two minute digits. 0 clears the length.
    if (minutes < 0 || minutes > Countdown::MaxMinutes)
        throw UserError(QStringLiteral("The timer runs for 1 to %1 minutes, not %2.").arg(Countdown::MaxMinutes).arg(text));
    m_countdown.minutes = minutes;
    m_countdown.stop();
    m_view.setReadout(CountdownSetText(minutes));
}

// --- Alarm editor ---------------------------------------------------------------------

void TimeServices::AlarmEditor()
{
    m_view.editAlarms(m_alarms);
}
