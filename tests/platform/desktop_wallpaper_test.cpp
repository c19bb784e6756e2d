/*
 * Checks which desktop the wallpaper setter recognises, what it runs there and what it says when
 * it cannot set the picture. The first tests put tables of input through the detection, quoting
 * and path functions. The others hand a setter an environment whose PATH leads to recording
 * scripts, ask for a wallpaper, then poll the scripts' log or the captured standard error. Both
 * waits run the event loop, since programs may still be at work once setWallpaper() has returned.
 */
#include "platform/desktop_wallpaper.h"
#include "platform/desktop_wallpaper_setter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Starts from an empty environment, not from that of the test process, so the desktop the tests
// run on cannot change a row's result.
QProcessEnvironment environmentOf(std::initializer_list<std::pair<const char*, const char*>> variables)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : variables)
        environment.insert(QLatin1String(name), QString::fromUtf8(value));
    return environment;
}

TEST(DesktopWallpaper, DetectsTheDesktopFromTheEnvironment)
{
    // XDG_CURRENT_DESKTOP may be a list parted by colons, so ubuntu:GNOME counts as GNOME. DISPLAY
    // without a sign of Wayland is enough for X11Root; beside WAYLAND_DISPLAY it is not, as the X
    // server is then XWayland, whose root window is not the background the user sees.
    const struct {
        QProcessEnvironment environment;
        Desktop desktop;
    } rows[] = {
        {environmentOf({{"XDG_CURRENT_DESKTOP", "GNOME"}, {"XDG_SESSION_TYPE", "wayland"}}), Desktop::Gnome},
        {environmentOf({{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}), Desktop::Gnome},
        {environmentOf({{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}}), Desktop::Cinnamon},
        {environmentOf({{"XDG_CURRENT_DESKTOP", "MATE"}}), Desktop::Mate},
        {environmentOf({{"XDG_CURRENT_DESKTOP", "KDE"}, {"XDG_SESSION_TYPE", "wayland"}}), Desktop::Plasma},
        {environmentOf({{"XDG_CURRENT_DESKTOP", "XFCE"}}), Desktop::Xfce},
        {environmentOf({{"XDG_CURRENT_DESKTOP", "LXQt"}}), Desktop::Lxqt},
        {environmentOf({{"XDG_CURRENT_DESKTOP", "sway"}}), Desktop::Sway},
        {environmentOf({{"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}, {"WAYLAND_DISPLAY", "wayland-1"}}), Desktop::Sway},
        {environmentOf({{"XDG_CURRENT_DESKTOP", "i3"}, {"DISPLAY", ":0"}}), Desktop::X11Root},
        {environmentOf({{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}), Desktop::X11Root},
        {environmentOf({{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}), Desktop::None},
        {environmentOf({{"XDG_CURRENT_DESKTOP", "Hyprland"}, {"XDG_SESSION_TYPE", "wayland"}}), Desktop::None},
        {environmentOf({}), Desktop::None},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DetectDesktop(row.environment), row.desktop) << row.environment.toStringList().join(u' ').toStdString();
}

TEST(DesktopWallpaper, GVariantLiteralKeepsEveryCharacterInsideTheString)
{
    // C++ doubles the backslashes once more: the second literal reads '/p/it\'s.bmp', with one
    // backslash. Unescaped, a quote would end the string early and a backslash would swallow what
    // follows it. An empty text still gives a pair of quotes.
    const struct {
        const char* text;
        const char* literal;
    } rows[] = {
        {"/p/a.bmp", "'/p/a.bmp'"},
        {"/p/it's.bmp", "'/p/it\\'s.bmp'"},
        {"/p/back\\slash", "'/p/back\\\\slash'"},
        {"/p/new\nline", "'/p/new\\u000aline'"},
        {"", "''"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GVariantStringLiteral(QString::fromUtf8(row.text)), QString::fromUtf8(row.literal)) << row.text;
}

TEST(DesktopWallpaper, SwayTakesOnlyPlainPaths)
{
    // sway parses the command it is sent by itself, so a path must hold nothing with a meaning
    // there: a blank would split it, a semicolon or comma would begin another command. Letters
    // beyond ASCII, as in zoë, are fine.
    EXPECT_TRUE(SwayCanTakePath(QStringLiteral("/home/ana/Bilder/Sommer-2024_01.jpg")));
    EXPECT_TRUE(SwayCanTakePath(QStringLiteral("/home/zoë/x.bmp")));
    for (const char* path : {"/p/My Pictures/a.bmp", "/p/$(reboot).bmp", "/p/a;exec x.bmp", "/p/a,b.bmp", "/p/`x`.bmp",
                             "/p/'q'.bmp", "/p/~x.bmp"})
        EXPECT_FALSE(SwayCanTakePath(QString::fromUtf8(path))) << path;
}

// Stand-ins for the desktops' own programs, on a PATH of their own: each records its
// name and arguments as one line (arguments apart by the unit separator), and
// xfconf-query lists three properties of a two-monitor desktop.
class StandInPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(bin));
        // PATH will hold just this directory, so the script has to make do with what the shell has
        // built in, such as printf. Octal 037 is the separator 0x1f that calls() replaces. In the
        // listing call, -c xfce4-desktop -l, the third argument is -l; a call that sets a property
        // has -p there and prints nothing.
        const QByteArray script =
            "#!/bin/sh\n"
            "line=${0##*/}; for a in \"$@\"; do line=\"$line$(printf '\\037')$a\"; done\n"
            // One write per line: stand-ins started together must not interleave theirs.
            "printf '%s\\n' \"$line\" >>\"$NUBO_CALL_LOG\"\n"
            "if [ \"${0##*/}\" = xfconf-query ] && [ \"$3\" = -l ]; then\n"
            "  printf '%s\\n' /backdrop/screen0/monitorVirtual1/workspace0/last-image "
            "/backdrop/screen0/monitorVirtual1/workspace0/color-style /backdrop/screen0/monitoreDP-1/workspace1/last-image\n"
            "fi\n";
        for (const char* name : {"gsettings", "pcmanfm-qt", "swaymsg", "xfconf-query"}) {
            QFile file(bin + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(script);
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    QProcessEnvironment environment(const char* desktop) const
    {
        QProcessEnvironment e;
        // Nothing else is on the PATH, so a real gsettings on the machine is not found and its
        // settings stay as they are.
        e.insert(QStringLiteral("PATH"), bin);
        e.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QLatin1String(desktop));
        e.insert(QStringLiteral("NUBO_CALL_LOG"), log);
        return e;
    }

    // The recorded calls, once `count` have arrived or the deadline has passed.
    QStringList calls(int count) const
    {
        QDeadlineTimer deadline(10000);
        QStringList lines;
        while (!deadline.hasExpired()) {
            // XFCE's settings follow from the output of its listing, and the setter needs events
            // handled to get that far.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QFile file(log);
            // A stand-in may be writing its line: only whole lines count.
            if (file.open(QIODevice::ReadOnly)) {
                QByteArray text = file.readAll();
                // Without a line break lastIndexOf() gives -1 and the text becomes empty. For one
                // whole line "a" and a begun "b" it gives 1, and the first two bytes stay.
                text.truncate(text.lastIndexOf('\n') + 1);
                lines = QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
            }
            // With a count of 0 the first round is the last: the result is what the log holds
            // after one turn of events, and a log that does not exist gives an empty list.
            if (lines.size() >= count)
                break;
            QThread::msleep(5);
        }
        for (QString& line : lines)
            line.replace(QChar(0x1f), QStringLiteral(" | "));
        return lines;
    }

    // Has to stay ahead of bin, log and path, which are initialised from it in the order of
    // declaration.
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("bin")) + u'/';
    const QString log = root.filePath(QStringLiteral("calls.log"));
    // Blanks, quotes, a backslash and a command substitution, none of which may reach a shell.
    const QString path = root.filePath(QStringLiteral("My Pictures/it's \"$(touch pwned)\" a\\b.bmp"));
};

TEST_F(StandInPrograms, EachDesktopGetsThePathAsOneArgument)
{
    const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    const QString quotedUri = GVariantStringLiteral(uri);
    // GNOME and Cinnamon take a URL and MATE a plain path, all as GVariant strings; LXQt and XFCE
    // get the path unquoted. Of the three properties listed for XFCE, color-style must not be set.
    const struct {
        const char* desktop;
        QStringList expected;
    } rows[] = {
        {"GNOME",
         {"gsettings | set | org.gnome.desktop.background | picture-uri | " + quotedUri,
          "gsettings | set | org.gnome.desktop.background | picture-uri-dark | " + quotedUri}},
        {"X-Cinnamon", {"gsettings | set | org.cinnamon.desktop.background | picture-uri | " + quotedUri}},
        {"MATE", {"gsettings | set | org.mate.background | picture-filename | " + GVariantStringLiteral(path)}},
        {"LXQt", {"pcmanfm-qt | --set-wallpaper | " + path}},
        {"XFCE",
         {"xfconf-query | -c | xfce4-desktop | -l",
          "xfconf-query | -c | xfce4-desktop | -p | /backdrop/screen0/monitorVirtual1/workspace0/last-image | -s | " + path,
          "xfconf-query | -c | xfce4-desktop | -p | /backdrop/screen0/monitoreDP-1/workspace1/last-image | -s | " + path}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.desktop);
        QFile::remove(log);
        DesktopWallpaperSetter setter({}, environment(row.desktop));
        setter.setWallpaper(QFile::encodeName(path));
        QStringList recorded = calls(int(row.expected.size()));
        // Programs started together record in any order; XFCE's listing comes before
        // the settings it leads to.
        const bool listsFirst = row.expected.first().endsWith(QStringLiteral(" | -l"));
        // The expected lines are in sorted order: the V of monitorVirtual1 comes before the e of
        // monitoreDP-1. A listing stays in front because sorting then starts at index 1, a
        // position an empty list does not have, hence the test of the size.
        if (recorded.size() > 1)
            std::sort(recorded.begin() + (listsFirst ? 1 : 0), recorded.end());
        EXPECT_EQ(recorded, row.expected);
    }
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

TEST_F(StandInPrograms, SwayGetsAPlainPathAndARelativeOneMadeAbsolute)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    DesktopWallpaperSetter setter({}, environment("sway"));
    setter.setWallpaper("pictures/a.bmp");
    // Restored before the log is read, so the relative path has to be made absolute within
    // setWallpaper() itself. The current directory belongs to the whole process, and later tests
    // would see the change.
    QDir::setCurrent(previous);
    EXPECT_EQ(calls(1), QStringList{"swaymsg | output | * | bg | " + QDir(root.path()).filePath("pictures/a.bmp") + " | fill"});
}

// Standard error, while the object lives, goes to a file.
class CapturedStderr {
public:
    // Redirects descriptor 2 rather than a stream, so text lands in the file whichever way it is
    // written to standard error.
    CapturedStderr()
        : m_saved(::dup(2))
    {
        const int fd = ::open(QFile::encodeName(m_dir.filePath(QStringLiteral("stderr"))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedStderr() { restore(); }

    QString text()
    {
        QFile file(m_dir.filePath(QStringLiteral("stderr")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // What was written once something has been, or the deadline has passed.
    QString awaitText()
    {
        QDeadlineTimer deadline(5000);
        while (text().isEmpty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return text();
    }

private:
    void restore()
    {
        // A second restore() does nothing, nor does one after a failed dup(), which leaves -1
        // here.
        if (m_saved >= 0) {
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
        }
    }
    QTemporaryDir m_dir;
    int m_saved;
};

TEST_F(StandInPrograms, ADesktopThatCannotBeServedIsToldOnceOnStandardError)
{
    const struct {
        QProcessEnvironment environment;
        const char* line;
    } rows[] = {
        {environmentOf({{"XDG_SESSION_TYPE", "wayland"}}),
         "nubo: the wallpaper cannot be set on this desktop: no way to set the wallpaper of this desktop is known\n"},
        {environmentOf({{"XDG_CURRENT_DESKTOP", "GNOME"}, {"PATH", "/nonexistent"}}),
         "nubo: the wallpaper cannot be set on GNOME: gsettings is not installed\n"},
        {environmentOf({{"XDG_CURRENT_DESKTOP", "KDE"}}),
         "nubo: the wallpaper cannot be set on KDE Plasma: there is no session bus to reach the Plasma shell\n"},
        {environmentOf({{"DISPLAY", ":nowhere"}}),
         "nubo: the wallpaper cannot be set on X11: the X server cannot be reached\n"},
    };
    for (const auto& row : rows) {
        CapturedStderr captured;
        // The bus is handed in, so the KDE row does not depend on the session bus of the machine
        // the test runs on.
        DesktopWallpaperSetter setter({}, row.environment, QDBusConnection(QString()));
        setter.setWallpaper(QFile::encodeName(path));
        setter.setWallpaper(QFile::encodeName(path));
        EXPECT_EQ(captured.awaitText(), QString::fromUtf8(row.line));
    }

    CapturedStderr captured;
    DesktopWallpaperSetter setter({}, environment("sway"));
    setter.setWallpaper(QFile::encodeName(path));
    EXPECT_TRUE(captured.awaitText().contains(QStringLiteral("sway would read characters of the path")));
    EXPECT_EQ(calls(0), QStringList{});
}

// "caf\xe9.bmp" as a Latin-1 system wrote it: not valid UTF-8, so no QString holds it.
// A desktop told by URL gets every byte, percent-encoded; a desktop whose settings hold
// the plain name as text cannot take it, is not called, and it is said once.
TEST_F(StandInPrograms, NameThatIsNotUtf8ReachesTheDesktopByteForByte)
{
    // In UTF-8 the byte 0xe9 opens a sequence of three, which the dot cannot continue. The name is
    // put together as bytes, since a QString would not keep it.
    const QByteArray name = QFile::encodeName(root.path()) + "/caf\xe9.bmp";
    {
        DesktopWallpaperSetter setter({}, environment("GNOME"));
        setter.setWallpaper(name);
        const QStringList recorded = calls(2);
        ASSERT_EQ(recorded.size(), 2);
        const QString prefix = QStringLiteral("gsettings | set | org.gnome.desktop.background | picture-uri | 'file://");
        // Both keys are set by programs started together: their lines come in either order.
        const auto call = std::find_if(recorded.begin(), recorded.end(),
                                       [&](const QString& line) { return line.startsWith(prefix); });
        ASSERT_NE(call, recorded.end()) << recorded.join(u'\n').toStdString();
        ASSERT_TRUE(call->endsWith(u'\'')) << call->toStdString();
        const QString uri = call->sliced(prefix.size()).chopped(1);
        EXPECT_EQ(QByteArray::fromPercentEncoding(uri.toLatin1()), name);
        EXPECT_TRUE(uri.endsWith(QStringLiteral("/caf%E9.bmp"))) << uri.toStdString();
    }
    for (const char* desktop : {"MATE", "LXQt", "XFCE", "sway"}) {
        SCOPED_TRACE(desktop);
        // Clears the calls of the desktop before, so that a line found below can come from this
        // one alone.
        QFile::remove(log);
        CapturedStderr captured;
        DesktopWallpaperSetter setter({}, environment(desktop));
        setter.setWallpaper(name);
        EXPECT_TRUE(captured.awaitText().contains(QStringLiteral("is not valid UTF-8"))) << captured.text().toStdString();
        EXPECT_EQ(calls(0), QStringList{});
    }
}

}  // namespace
