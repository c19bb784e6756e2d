#pragma once

#include <QChar>

struct CommandSet;
class PopupMenu;

// `FormKeyPress`: the single-key commands typed into the main window. The tests run
// in a fixed order on `key`, and a test may change it for those after it (an S in
// countdown mode with no minutes set becomes a T, which asks for the minutes).
void FormKeyPress(PopupMenu& menu, const CommandSet& commands, QChar& key);
