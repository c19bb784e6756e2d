#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

// The user's pictures folder, with its final "/", the default picture directory: what
// `xdg-user-dir PICTURES` names, from XDG_PICTURES_DIR in user-dirs.dirs of the user's
// configuration directory (see UserConfigHome), read here rather than by starting that
// program; else $HOME/Pictures/.
QString UserPicturesDirectory(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// XDG_PICTURES_DIR in the text of a user-dirs.dirs file, as the desktop's own readers
// take it: the last line that sets it to a quoted "$HOME/..." (`home` there) or to an
// absolute path, a backslash taking the next character as it is; nullopt when no line
// does.
std::optional<QByteArray> PicturesDirectoryOfUserDirs(QByteArrayView text, QByteArrayView home);
