#pragma once

#include <QString>

struct CommandSet;
class PopupMenu;
class QAction;

// `UserClick`: the one click handler of the pop-up menu. Finds the clicked item by
// identity among the menu's members and runs its branch; every click, also one that
// matches no branch, starts and ends by hiding the taskbar button and ends with
// `UpdateBatteryStatus`. A UserError from a branch (a number prompt answered with
// text that is no integer) escapes, and the rest of the click is skipped.
void UserClick(PopupMenu& menu, const CommandSet& commands, QAction* sender);
