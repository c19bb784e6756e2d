/*
 * Works out how to set a wallpaper on the running desktop without starting anything: callers get
 * program calls or a script to run. DetectDesktop() reads the environment, and
 * WallpaperProgramCalls() turns its result and a path into commands. That list is empty for
 * Plasma, which has PlasmaWallpaperScript(), and for XFCE, where the output of XfceListCall() goes
 * through XfceImageProperties() and each property into XfceSetCall(). It is also empty for X11Root
 * and None.
 */
#include "platform/desktop_wallpaper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

namespace {

ProgramCall gsettingsSet(const char* schema, const char* key, const QString& value)
{
    // gsettings parses the value as GVariant text, so the string needs its own quotes and escapes
    // even though it is a separate argument.
    return {QStringLiteral("gsettings"),
            {QStringLiteral("set"), QLatin1String(schema), QLatin1String(key), GVariantStringLiteral(value)}};
}

const QString Xfconf = QStringLiteral("xfconf-query");
const QString XfceChannel = QStringLiteral("xfce4-desktop");

}  // namespace

Desktop DetectDesktop(const QProcessEnvironment& environment)
{
    const QStringList names = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts);
    // The variable is a colon-separated list and the first recognised entry wins: "ubuntu:GNOME"
    // skips "ubuntu" and gives Gnome. Case does not matter.
    for (const QString& name : names) {
        const QString n = name.toLower();
        if (n == u"gnome" || n == u"unity" || n == u"budgie")
            return Desktop::Gnome;
        if (n == u"x-cinnamon" || n == u"cinnamon")
            return Desktop::Cinnamon;
        if (n == u"mate")
            return Desktop::Mate;
        if (n == u"kde")
            return Desktop::Plasma;
        if (n == u"xfce")
            return Desktop::Xfce;
        if (n == u"lxqt")
            return Desktop::Lxqt;
        if (n == u"sway")
            return Desktop::Sway;
    }
    if (!environment.value(QStringLiteral("SWAYSOCK")).isEmpty())
        return Desktop::Sway;
    // DISPLAY alone does not prove an X11 session, because Wayland sessions commonly set it for
    // Xwayland. Any sign of Wayland therefore rules out the root window.
    const bool wayland = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == u"wayland"
                         || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (!wayland && !environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return Desktop::X11Root;
    return Desktop::None;
}

QString DesktopName(Desktop desktop)
{
    switch (desktop) {
    case Desktop::Gnome: return QStringLiteral("GNOME");
    case Desktop::Cinnamon: return QStringLiteral("Cinnamon");
    case Desktop::Mate: return QStringLiteral("MATE");
    case Desktop::Plasma: return QStringLiteral("KDE Plasma");
    case Desktop::Xfce: return QStringLiteral("XFCE");
    case Desktop::Lxqt: return QStringLiteral("LXQt");
    case Desktop::Sway: return QStringLiteral("sway");
    case Desktop::X11Root: return QStringLiteral("X11");
    case Desktop::None: break;
    }
    return QStringLiteral("this desktop");
}

QString GVariantStringLiteral(const QString& text)
{
    QString literal = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == u'\'' || c == u'\\')
            literal += u'\\' + QString(c);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            literal += c;
    }
    return literal + u'\'';
}

bool IsValidUtf8(const QByteArray& bytes)
{
    // Decoding replaces invalid bytes with U+FFFD, so they do not survive the round trip: a lone
    // byte E9 comes back as EF BF BD.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

QString FileUri(const QByteArray& absolutePath)
{
    if (IsValidUtf8(absolutePath))
        return QUrl::fromLocalFile(QString::fromUtf8(absolutePath)).toString(QUrl::FullyEncoded);
    // QUrl keeps percent-encoded bytes that do not decode as UTF-8 as they are.
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setPath(QString::fromLatin1(absolutePath.toPercentEncoding("/")), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

bool TakesPlainName(Desktop desktop)
{
    // These desktops get the path itself instead of a file URI. Program arguments are QStrings
    // here, so a path that is not valid UTF-8 would reach them as a different name; a URI can
    // carry such bytes percent-encoded.
    return desktop == Desktop::Mate || desktop == Desktop::Lxqt || desktop == Desktop::Sway || desktop == Desktop::Xfce;
}

bool SwayCanTakePath(const QString& absolutePath)
{
    // swaymsg joins its arguments into one command that sway parses again, so characters with a
    // meaning there must be kept out. "/pics/my cat.png" fails for its space, while
    // "/pics/Bär.png" passes because Unicode properties let \w match letters beyond ASCII.
    static const QRegularExpression plain(QStringLiteral("^[\\w/._+@%=:-]+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return plain.match(absolutePath).hasMatch();
}

QList<ProgramCall> WallpaperProgramCalls(Desktop desktop, const QByteArray& absolutePath)
{
    // Lossy for bytes that are not UTF-8; the URI branches use the raw path instead.
    const QString name = QString::fromUtf8(absolutePath);
    switch (desktop) {
    case Desktop::Gnome:
        // GNOME reads the second key when the dark style is on, so both are set to show the
        // picture in either style.
        return {gsettingsSet("org.gnome.desktop.background", "picture-uri", FileUri(absolutePath)),
                gsettingsSet("org.gnome.desktop.background", "picture-uri-dark", FileUri(absolutePath))};
    case Desktop::Cinnamon:
        return {gsettingsSet("org.cinnamon.desktop.background", "picture-uri", FileUri(absolutePath))};
    case Desktop::Mate:
        return {gsettingsSet("org.mate.background", "picture-filename", name)};
    case Desktop::Lxqt:
        return {{QStringLiteral("pcmanfm-qt"), {QStringLiteral("--set-wallpaper"), name}}};
    case Desktop::Sway:
        // The asterisk is sway's own pattern for every output; as a separate argument it meets no
        // shell that would expand it.
        return {{QStringLiteral("swaymsg"),
                 {QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg"), name, QStringLiteral("fill")}}};
    case Desktop::Plasma:
    case Desktop::Xfce:
    case Desktop::X11Root:
    case Desktop::None:
        break;
    }
    return {};
}

ProgramCall XfceListCall()
{
    return {Xfconf, {QStringLiteral("-c"), XfceChannel, QStringLiteral("-l")}};
}

QStringList XfceImageProperties(const QString& listing)
{
    QStringList properties;
    for (const QString& line : listing.split(u'\n')) {
        const QString property = line.trimmed();
        // XFCE keeps one image per monitor and workspace, so several lines may match.
        // "/backdrop/screen0/monitor0/workspace0/last-image" is kept, and the same path ending in
        // "/image-style" is not. The trimming lets padded lines match too.
        if (property.startsWith(u"/backdrop/") && property.endsWith(u"/last-image"))
            properties.append(property);
    }
    return properties;
}

ProgramCall XfceSetCall(const QString& property, const QString& absolutePath)
{
    // An empty property stands for a listing without any image property. One is then created,
    // which takes -n and an explicit type; an existing property needs only its new value.
    if (property.isEmpty())
        return {Xfconf,
                {QStringLiteral("-c"), XfceChannel, QStringLiteral("-p"),
                 QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image"), QStringLiteral("-n"),
                 QStringLiteral("-t"), QStringLiteral("string"), QStringLiteral("-s"), absolutePath}};
    return {Xfconf, {QStringLiteral("-c"), XfceChannel, QStringLiteral("-p"), property, QStringLiteral("-s"), absolutePath}};
}

QString PlasmaWallpaperScript(const QByteArray& absolutePath)
{
    // A JSON array of one string is a JavaScript array literal with the string escaped.
    const QString url = QString::fromUtf8(QJsonDocument(QJsonArray{FileUri(absolutePath)}).toJson(QJsonDocument::Compact));
    return QStringLiteral(
               "var url = %1[0];\n"
               "var all = desktops();\n"
               "for (var i = 0; i < all.length; i++) {\n"
               "    var d = all[i];\n"
               "    d.wallpaperPlugin = \"org.kde.image\";\n"
               "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
               "    d.writeConfig(\"Image\", url);\n"
               "}\n")
        .arg(url);
}
