#pragma once

#include <QString>

// Makes the directory and those above it that are missing, each new one with mode 0700,
// so that what the user keeps there (alarm messages, commands, the program's lock) is
// theirs alone; those already there keep their modes. False when it is not a directory
// afterwards.
bool MakePrivateDirectory(const QString& path);
