#pragma once

#include "platform/launcher.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The desktops whose wallpaper Nubo can set, each by its own means.
enum class Desktop {
    Gnome,     // gsettings, org.gnome.desktop.background picture-uri and picture-uri-dark
    Cinnamon,  // gsettings, org.cinnamon.desktop.background picture-uri
    Mate,      // gsettings, org.mate.background picture-filename
    Plasma,    // the Plasma shell's evaluateScript over the session bus
    Xfce,      // xfconf-query, every /backdrop/.../last-image
    Lxqt,      // pcmanfm-qt --set-wallpaper
    Sway,      // swaymsg output * bg
    X11Root,   // a plain X server: the root window's background pixmap
    None,      // a desktop Nubo cannot serve
};

// From XDG_CURRENT_DESKTOP (a colon-separated list, the first known entry wins), then
// SWAYSOCK for a sway without it, then the session type: an X11 session of any other
// desktop or window manager gets the root pixmap; Wayland without a known compositor
// cannot be served.
Desktop DetectDesktop(const QProcessEnvironment& environment);

QString DesktopName(Desktop desktop);

// A string as GVariant text, which gsettings parses: single quotes, with quotes,
// backslashes and control characters escaped, so no path can change the value's type
// or end it early.
QString GVariantStringLiteral(const QString& text);

// A file name as a file:// URL, every byte of it kept (percent-encoded), also in a name
// that is not valid UTF-8.
QString FileUri(const QByteArray& absolutePath);

bool IsValidUtf8(const QByteArray& bytes);

// Whether the desktop is told of the picture by its plain name (rather than by a URL or
// the pixels): such a name must be valid UTF-8, as the desktop's settings hold text.
bool TakesPlainName(Desktop desktop);

// The calls (each argument passed as it is, no shell reads them) that set absolutePath as
// the wallpaper of a desktop served by programs (GNOME, Cinnamon, MATE, LXQt, sway);
// empty for the others. For a desktop that TakesPlainName, absolutePath is valid UTF-8.
QList<ProgramCall> WallpaperProgramCalls(Desktop desktop, const QByteArray& absolutePath);

// sway hands the file name of `output bg` to wordexp, which would run a command in it,
// and splits its commands at ',' and ';': only names of letters, digits and / . _ - + @ %
// = : go to it.
bool SwayCanTakePath(const QString& absolutePath);

// XFCE: the call that lists the desktop's properties, the last-image properties in
// that list, and the call that sets one of them (an empty property: the first
// monitor's, created).
ProgramCall XfceListCall();
QStringList XfceImageProperties(const QString& listing);
ProgramCall XfceSetCall(const QString& property, const QString& absolutePath);

// The script the Plasma shell runs: the picture, as a file URL in a JavaScript string,
// on every desktop.
QString PlasmaWallpaperScript(const QByteArray& absolutePath);
