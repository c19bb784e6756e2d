#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>

// Replaces the characters of `target` by those of `text` in target's own buffer when that
// is not shared and has room: a string written over again and again, as a read-out's
// caption is every second, then costs no allocation. Unlike an assignment, which would
// share `text`'s buffer, the two stay apart, so the writer of `text` may reuse its own.
inline void OverwriteText(QString& target, QStringView text)
{
    target.resize(text.size());
    std::copy(text.begin(), text.end(), target.data());
}
