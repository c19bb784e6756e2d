#pragma once

#include <QString>

// The path of the file `name` in `directory` (which ends in "/"): the exact name when it
// exists, else the first entry, in sorted order, whose name differs only in letter case,
// so that "alarm.wav" copied from an older machine answers for "ALARM.WAV". Empty when
// there is none.
QString FindFileIgnoringCase(const QString& directory, const QString& name);
