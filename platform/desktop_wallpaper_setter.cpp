/*
 * Turns a picture's path into the request that the detected desktop understands. setWallpaper
 * makes the path absolute, turns away names the desktop cannot take, then branches: a D-Bus
 * message for Plasma, a listing followed by set calls for XFCE, pixels through the screen object
 * for a plain X server, detached programs for the rest. The setter and its screen share one
 * Notice, so whichever fails first uses up the single line to standard error.
 */
#include "platform/desktop_wallpaper_setter.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace {

// The root window of the X server named by $DISPLAY.
class X11RootScreen final : public PictureScreen {
public:
    // The notice is held by shared_ptr because pictureScreen() hands this object out, and it can
    // outlive the setter.
    X11RootScreen(QByteArray display, RootPictureLoader load, std::shared_ptr<DesktopWallpaperSetter::Notice> notice)
        : m_display(std::move(display))
        , m_load(std::move(load))
        , m_notice(std::move(notice))
    {
    }

    void show(const std::function<RootPicture(int width, int height)>& makePicture) override
    {
        switch (SetRootWallpaper(m_display, makePicture)) {
        case RootWallpaperResult::NoDisplay:
            m_notice->cannotServe(QStringLiteral("the X server cannot be reached"));
            break;
        case RootWallpaperResult::UnsupportedDepth:
            m_notice->cannotServe(QStringLiteral("the screen's colour depth is not 24 or 32 bits"));
            break;
        // An unreadable picture says nothing about the desktop, so it does not use up the one
        // notice.
        case RootWallpaperResult::Set:
        case RootWallpaperResult::PictureUnreadable:
            break;
        }
    }

    void showFile(const QByteArray& path) override
    {
        // The lambda borrows path by reference, so it must not be kept beyond this call.
        show([this, &path](int width, int height) { return m_load(path, width, height); });
    }

private:
    QByteArray m_display;
    RootPictureLoader m_load;
    std::shared_ptr<DesktopWallpaperSetter::Notice> m_notice;
};

}  // namespace

// The initialisers depend on the order in which the header declares the members: m_desktop is
// detected from m_environment, and m_notice is built from m_desktop. Moving those declarations
// would read members before they are set.
DesktopWallpaperSetter::DesktopWallpaperSetter(RootPictureLoader loadRootPicture, QProcessEnvironment environment,
                                               QDBusConnection sessionBus)
    : m_environment(std::move(environment))
    , m_sessionBus(std::move(sessionBus))
    , m_desktop(DetectDesktop(m_environment))
    , m_notice(std::make_shared<Notice>(m_desktop))
{
    // On other desktops m_screen stays null, so pictureScreen() returns null there.
    if (m_desktop == Desktop::X11Root)
        m_screen = std::make_shared<X11RootScreen>(m_environment.value(QStringLiteral("DISPLAY")).toLocal8Bit(),
                                                   std::move(loadRootPicture), m_notice);
}

void DesktopWallpaperSetter::setWallpaper(const QByteArray& path)
{
    // The desktop's own processes do not share the program's working directory.
    const QByteArray absolutePath = path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
    // This comes before the conversions to QString below: fromUtf8 replaces invalid bytes, and the
    // result would name another file.
    if (TakesPlainName(m_desktop) && !IsValidUtf8(absolutePath)) {
        m_notice->cannotServe(QStringLiteral("the file name \"%1\" is not valid UTF-8, which the desktop's settings cannot hold")
                                  .arg(QFile::decodeName(absolutePath)));
        return;
    }
    switch (m_desktop) {
    case Desktop::Plasma: {
        if (!m_sessionBus.isConnected()) {
            m_notice->cannotServe(QStringLiteral("there is no session bus to reach the Plasma shell"));
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                                                           QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
        call << PlasmaWallpaperScript(absolutePath);
        // send() expects no reply, so an error inside the script does not come back here.
        m_sessionBus.send(call);
        return;
    }
    case Desktop::Xfce:
        setXfceWallpaper(QString::fromUtf8(absolutePath));
        return;
    case Desktop::X11Root:
        // Pixels, not a file: this waits for the X server.
        m_screen->showFile(absolutePath);
        return;
    case Desktop::None:
        m_notice->cannotServe(QStringLiteral("no way to set the wallpaper of this desktop is known"));
        return;
    case Desktop::Sway:
        if (!SwayCanTakePath(QString::fromUtf8(absolutePath))) {
            m_notice->cannotServe(
                QStringLiteral("sway would read characters of the path \"%1\" as commands").arg(QString::fromUtf8(absolutePath)));
            return;
        }
        break;
    case Desktop::Gnome:
    case Desktop::Cinnamon:
    case Desktop::Mate:
    case Desktop::Lxqt:
        break;
    }
    // The calls run in order, and the first one that cannot be started ends the loop; those after
    // it are not tried.
    for (const ProgramCall& call : WallpaperProgramCalls(m_desktop, absolutePath)) {
        if (!start(call))
            return;
    }
}

bool DesktopWallpaperSetter::start(const ProgramCall& call)
{
    // The search uses the PATH of m_environment, not the process's own. Empty parts are dropped,
    // so "/usr/bin::/bin" gives two directories; if no part is left, findExecutable falls back to
    // the process's PATH.
    const QString program = QStandardPaths::findExecutable(
        call.program, m_environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts));
    if (program.isEmpty()) {
        m_notice->cannotServe(QStringLiteral("%1 is not installed").arg(call.program));
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(call.arguments);
    process.setProcessEnvironment(m_environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // True means only that the program was started; its exit code is not seen.
    return process.startDetached();
}

// The desktop names its backdrops by monitor and workspace; every one that shows a
// picture gets the new one, so the change is seen whichever monitor is in front.
void DesktopWallpaperSetter::setXfceWallpaper(const QString& absolutePath)
{
    const ProgramCall list = XfceListCall();
    const QString program = QStandardPaths::findExecutable(
        list.program, m_environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts));
    if (program.isEmpty()) {
        m_notice->cannotServe(QStringLiteral("%1 is not installed").arg(list.program));
        return;
    }
    // The listing runs without blocking, so this method returns before any property is set. The
    // setter is the parent, so a listing still running ends with it.
    auto* lister = new QProcess(this);
    lister->setProcessEnvironment(m_environment);
    lister->setStandardErrorFile(QProcess::nullDevice());
    // absolutePath is captured by value, since the caller's string may be gone when the listing
    // finishes.
    connect(lister, &QProcess::finished, this, [this, lister, absolutePath] {
        QStringList properties = XfceImageProperties(QString::fromLocal8Bit(lister->readAllStandardOutput()));
        // With no last-image property listed, one empty name is added so that the loop still makes
        // one set call; two listed properties give two calls.
        if (properties.isEmpty())
            properties.append(QString());
        for (const QString& property : properties)
            start(XfceSetCall(property, absolutePath));
        lister->deleteLater();
    });
    // finished is not emitted for a process that never started, so the lister is deleted here.
    // After a crash finished does follow, and its handler does the deleting.
    connect(lister, &QProcess::errorOccurred, lister, [lister](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            lister->deleteLater();
    });
    lister->start(program, list.arguments);
}

void DesktopWallpaperSetter::Notice::cannotServe(const QString& reason)
{
    // exchange sets the flag and returns its old value in one step, so of two threads arriving
    // together only one sees false and prints.
    if (m_told.exchange(true))
        return;
    std::fprintf(stderr, "nubo: the wallpaper cannot be set on %s: %s\n", qPrintable(DesktopName(m_desktop)),
                 qPrintable(reason));
}
