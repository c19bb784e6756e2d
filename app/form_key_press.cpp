#include "app/form_key_press.h"

#include "app/command_set.h"
#include "app/window_commands.h"
#include "timekeeping/time_commands.h"
#include "wallpaper/wallpaper_commands.h"
#include "app/popup_menu.h"

#include <QAction>

namespace {

bool Is(QChar key, char letter)
{
    return key == QChar::fromLatin1(letter) || key == QChar::fromLatin1(letter).toUpper();
}

}  // namespace

void FormKeyPress(PopupMenu& menu, const CommandSet& commands, QChar& key)
{
    if (key == QLatin1Char(' '))
        commands.window.PopupMenuAtCorner();
    if (Is(key, 'w'))
        commands.wallpaper.SetNextWallpaper();
    if (Is(key, 's') && menu.Timer4->isChecked())
        commands.time.StopwatchStartStop();
    if (Is(key, 'r') && menu.Timer4->isChecked())
        commands.time.StopwatchReset();
    if (Is(key, 's') && menu.CounterMenu->isChecked()) {
        if (commands.time.CountdownRunning())
            commands.time.CountdownStop();
        else if (commands.time.CountdownMinutes() <= 0)
            key = QLatin1Char('T');
        else
            commands.time.CountdownStart();
        commands.time.SetClockInterval(commands.time.CountdownRunning() ? 1 : ClockTickMs);
    }
    if (Is(key, 't') && menu.CounterMenu->isChecked())
        commands.time.CountdownTimeSet();
    if (Is(key, 't') && !menu.CounterMenu->isChecked())
        commands.time.SayTheTime();
}
