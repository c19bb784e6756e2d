#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// A picture's path as NUBO.INI holds it ("WallPaper Last Picture"). A path is bytes, any
// but NUL, and need not be UTF-8, while an entry is one line of text that loses the
// blanks at its ends. So the text is the path as UTF-8 with a backslash written "\\"
// and, written "\xNN" (two hexadecimal digits), each byte that is no part of valid
// UTF-8, each control character, and a blank at either end:
// "/home/me/Pictures/caf\xe9.jpg" for a name from a Latin-1 system.
QString PicturePathText(QByteArrayView path);

// The path such a text names; nullopt for a text no path gives (a backslash before
// anything but a second one or "x" and two hexadecimal digits, a "\x00").
std::optional<QByteArray> PicturePathFromText(QStringView text);
