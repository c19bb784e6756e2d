#pragma once

#include "config/setting_declarations.h"
#include "timekeeping/time_commands.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct CommandSet;
class PopupMenu;

// What a click's branch works on: the menu and the command object of each subsystem.
struct MenuClick {
    PopupMenu& menu;
    const CommandSet& commands;
};

// One item of `PopupMenu1`, declared once: the menu is built from these rows, its marks
// are bound by them and `UserClick` runs their branches.
struct MenuItem {
    QString name;     // the component name, the action's objectName
    QString caption;  // empty for a separator
    QString parent;   // the name of the submenu's holder, or "PopupMenu1" at the top
    bool separator = false;
    bool holdsSubmenu = false;  // its submenu's objectName is name + "Menu"
    // The opening of its submenu reaches `UserClick` as a click on the holder.
    bool opensAsClick = false;
    QString group;  // the radio group; checking an item clears the others of its group

    // What the mark of a checkable item shows: the boolean `setting`, or for a radio
    // item with a `radioValue` the value of `setting` it stands for; or the mode of the
    // stopwatch and countdown that the time services show.
    std::optional<SettingKey> setting;
    std::optional<SettingValue> radioValue;
    std::optional<TimerMode> showsMode;

    bool checked = false;  // as designed, until the first load
    bool hidden = false;   // as designed
    // The branch of a click; none for the holders whose click does nothing of its own.
    std::function<void(const MenuClick&)> branch;

    bool checkable() const { return setting || showsMode; }
};

inline const QString TopMenuName = QStringLiteral("PopupMenu1");

// Every item in menu order: each holder's items follow it, in their order.
const std::vector<MenuItem>& MenuItems();
