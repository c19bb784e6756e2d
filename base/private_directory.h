#pragma once

#include <QString>

// Makes the directory and those above it that are missing, each new one with mode 0700,
// so that what the user keeps there (alarm messages, commands, the program's lock) is
// theirs alone; those already there keep their modes. False when it is not a directory
// afterwards.
bool MakePrivateDirectory(const QString& path);

// `path` is a directory, not a symbolic link, of this process's user, which no one else
// may enter, read or write (mode 0700 or closer).
bool IsPrivateDirectory(const QString& path);

// A folder of the program's own at `path`: made when missing (see MakePrivateDirectory),
// closed to everyone else when it is more open, and taken only when it is this user's.
// Returns the clean path, or an empty text when there is no such folder.
QString OwnPrivateFolder(const QString& path);
