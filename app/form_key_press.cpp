/*
 * Runs a typed key through a chain of separate tests instead of a switch, so that a later test can
 * still act on a key an earlier one has changed. Letters match in either case, and S and T depend
 * on the timer mode: S works the stopwatch or the countdown, T sets the countdown's time or, in
 * the other modes, calls SayTheTime.
 */
#include "app/form_key_press.h"

#include "app/command_set.h"
#include "app/window_commands.h"
#include "timekeeping/time_commands.h"
#include "wallpaper/wallpaper_commands.h"

namespace {

bool Is(QChar key, char letter)
{
    return key == QChar::fromLatin1(letter) || key == QChar::fromLatin1(letter).toUpper();
}

}  // namespace

void FormKeyPress(const CommandSet& commands, QChar& key)
{
    // Asked afresh at each test: a command before it may have opened a box, inside which
    // the mode can change.
    const auto in = [&commands](TimerMode mode) { return commands.time.timerMode() == mode; };
    if (key == QLatin1Char(' '))
        commands.window.PopupMenuAtCorner();
    if (Is(key, 'w'))
        commands.wallpaper.SetNextWallpaper();
    if (Is(key, 's') && in(TimerMode::Stopwatch))
        commands.time.StopwatchStartStop();
    if (Is(key, 'r') && in(TimerMode::Stopwatch))
        commands.time.StopwatchReset();
    if (Is(key, 's') && in(TimerMode::Countdown)) {
        if (commands.time.CountdownRunning())
            commands.time.CountdownStop();
        else if (commands.time.CountdownMinutes() <= 0)
            key = QLatin1Char('T');
        else
            commands.time.CountdownStart();
        // CountdownRunning is asked again because the branches above may have changed it; the
        // interval is 1 while the countdown runs and ClockTickMs otherwise, also when the key has
        // just become T.
        commands.time.SetClockInterval(commands.time.CountdownRunning() ? 1 : ClockTickMs);
    }
    if (Is(key, 't') && in(TimerMode::Countdown))
        commands.time.CountdownTimeSet();
    if (Is(key, 't') && !in(TimerMode::Countdown))
        commands.time.SayTheTime();
}
