/*
 * Looks the clicked action up in the menu and calls its row's branch between fixed steps.
 */
#include "app/user_click.h"

#include "app/command_set.h"
#include "app/menu_items.h"
#include "app/popup_menu.h"
#include "app/window_commands.h"

void UserClick(PopupMenu& menu, const CommandSet& commands, QAction* sender)
{
    commands.window.HideTaskbarButton();
    // A missing row or an empty branch skips only this call.
    if (const MenuItem* row = menu.row(sender); row && row->branch)
        row->branch({menu, commands});
    commands.window.HideTaskbarButton();
    commands.battery.UpdateBatteryStatus();
}
