#pragma once

struct CommandSet;
class PopupMenu;
class QAction;

// `UserClick`: the one click handler of the pop-up menu. Runs the branch of the clicked
// item's row (MenuItems()) between the steps every command shares: it starts and ends by
// hiding the taskbar button and ends with `UpdateBatteryStatus`, also for an item without
// a branch. A UserError from a branch (a number prompt answered with text that is no
// integer) escapes to the application's error box, and the rest of the click is skipped.
void UserClick(PopupMenu& menu, const CommandSet& commands, QAction* sender);
