#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A file that replaces `target` is written beside it under a hidden name of its own,
// ".NAME.<process id>.<8 hex digits>", and renamed over it once whole. The process id
// keeps the name apart from what earlier runs left, and tells a later run which
// leftovers belong to no running process.

// Creates the temporary file with O_EXCL and `mode` (narrowed by the umask); its name
// goes to `name`. Returns the descriptor, or -1 with errno set.
int CreateTemporaryBeside(const QString& target, mode_t mode, QByteArray& name);

// Removes the temporary files of `target` whose process is no longer running: what a
// crash or a kill left in the middle of a write.
void RemoveStaleTemporaries(const QString& target);
