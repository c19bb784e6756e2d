#pragma once

#include <QChar>

struct CommandSet;

// `FormKeyPress`: the single-key commands typed into the main window, by the mode of the
// stopwatch and countdown. The tests run in a fixed order on `key`, and a test may change
// it for those after it (an S in countdown mode with no minutes set becomes a T, which
// asks for the minutes).
void FormKeyPress(const CommandSet& commands, QChar& key);
