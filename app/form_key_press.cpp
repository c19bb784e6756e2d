#include "app/form_key_press.h"

#include "app/menu_commands.h"
#include "app/popup_menu.h"

#include <QAction>

namespace {

bool Is(QChar key, char letter)
{
    return key == QChar::fromLatin1(letter) || key == QChar::fromLatin1(letter).toUpper();
}

}  // namespace

void FormKeyPress(PopupMenu& menu, MenuCommands& commands, QChar& key)
{
    if (key == QLatin1Char(' '))
        commands.PopupMenuAtCorner();
    if (Is(key, 'w'))
        commands.SetNextWallpaper();
    if (Is(key, 's') && menu.Timer4->isChecked())
        commands.StopwatchStartStop();
    if (Is(key, 'r') && menu.Timer4->isChecked())
        commands.StopwatchReset();
    if (Is(key, 's') && menu.CounterMenu->isChecked()) {
        if (commands.CountdownRunning())
            commands.CountdownStop();
        else if (commands.CountdownMinutes() <= 0)
            key = QLatin1Char('T');
        else
            commands.CountdownStart();
        commands.SetClockInterval(commands.CountdownRunning() ? 1 : 300);
    }
    if (Is(key, 't') && menu.CounterMenu->isChecked())
        commands.CountdownTimeSet();
    if (Is(key, 't') && !menu.CounterMenu->isChecked())
        commands.SayTheTime();
}
