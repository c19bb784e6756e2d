#pragma once

#include "config/setting_declarations.h"

class QAction;
class SettingsModel;

// A menu check mark bound to a setting both ways: a change of the key (a load, a command)
// sets the mark, and the mark ticked or cleared (a click, a radio partner ticked) sets the
// key. The binding holds no value of its own and applies nothing when it is made: the
// menu keeps its designed marks until the first load.

// A boolean key shown as the mark of `item`: ticked for true, cleared for false.
void BindCheckMark(QAction* item, SettingsModel& settings, SettingKey key);

// An item of a radio group that stands for one value of the key: ticked (and its partners
// cleared by the group) when the key takes that value, and ticking it gives the key that
// value. A value no item of the group stands for leaves the marks as they are; clearing
// an item changes nothing.
void BindRadioItem(QAction* item, SettingsModel& settings, SettingKey key, const SettingValue& value);

