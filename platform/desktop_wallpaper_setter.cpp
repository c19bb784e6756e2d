#include "platform/desktop_wallpaper_setter.h"

#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

DesktopWallpaperSetter::DesktopWallpaperSetter(RootPictureLoader loadRootPicture, QProcessEnvironment environment,
                                               QDBusConnection sessionBus)
    : m_loadRootPicture(std::move(loadRootPicture))
    , m_environment(std::move(environment))
    , m_sessionBus(std::move(sessionBus))
    , m_desktop(DetectDesktop(m_environment))
{
    m_rootWorker.setMaxThreadCount(1);
}

DesktopWallpaperSetter::~DesktopWallpaperSetter()
{
    m_rootWorker.waitForDone();
}

void DesktopWallpaperSetter::setWallpaper(const QString& path)
{
    // The desktop's own processes do not share the program's working directory.
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    switch (m_desktop) {
    case Desktop::Plasma: {
        if (!m_sessionBus.isConnected()) {
            cannotServe(QStringLiteral("there is no session bus to reach the Plasma shell"));
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                                                           QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
        call << PlasmaWallpaperScript(absolutePath);
        m_sessionBus.send(call);
        return;
    }
    case Desktop::Xfce:
        setXfceWallpaper(absolutePath);
        return;
    case Desktop::X11Root:
        setRootWallpaper(absolutePath);
        return;
    case Desktop::None:
        cannotServe(QStringLiteral("no way to set the wallpaper of this desktop is known"));
        return;
    case Desktop::Sway:
        if (!SwayCanTakePath(absolutePath)) {
            cannotServe(QStringLiteral("sway would read characters of the path \"%1\" as commands").arg(absolutePath));
            return;
        }
        break;
    case Desktop::Gnome:
    case Desktop::Cinnamon:
    case Desktop::Mate:
    case Desktop::Lxqt:
        break;
    }
    for (const ProgramCall& call : WallpaperProgramCalls(m_desktop, absolutePath)) {
        if (!start(call))
            return;
    }
}

bool DesktopWallpaperSetter::start(const ProgramCall& call)
{
    const QString program = QStandardPaths::findExecutable(
        call.program, m_environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts));
    if (program.isEmpty()) {
        cannotServe(QStringLiteral("%1 is not installed").arg(call.program));
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(call.arguments);
    process.setProcessEnvironment(m_environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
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
        cannotServe(QStringLiteral("%1 is not installed").arg(list.program));
        return;
    }
    auto* lister = new QProcess(this);
    lister->setProcessEnvironment(m_environment);
    lister->setStandardErrorFile(QProcess::nullDevice());
    connect(lister, &QProcess::finished, this, [this, lister, absolutePath] {
        QStringList properties = XfceImageProperties(QString::fromLocal8Bit(lister->readAllStandardOutput()));
        if (properties.isEmpty())
            properties.append(QString());
        for (const QString& property : properties)
            start(XfceSetCall(property, absolutePath));
        lister->deleteLater();
    });
    connect(lister, &QProcess::errorOccurred, lister, [lister](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            lister->deleteLater();
    });
    lister->start(program, list.arguments);
}

void DesktopWallpaperSetter::setRootWallpaper(const QString& absolutePath)
{
    const QByteArray display = m_environment.value(QStringLiteral("DISPLAY")).toLocal8Bit();
    m_rootWorker.start([this, display, absolutePath] {
        const RootWallpaperResult result = SetRootWallpaper(display, absolutePath, m_loadRootPicture);
        if (result != RootWallpaperResult::NoDisplay && result != RootWallpaperResult::UnsupportedDepth)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                cannotServe(result == RootWallpaperResult::NoDisplay
                                ? QStringLiteral("the X server cannot be reached")
                                : QStringLiteral("the screen's colour depth is not 24 or 32 bits"));
            },
            Qt::QueuedConnection);
    });
}

void DesktopWallpaperSetter::cannotServe(const QString& reason)
{
    if (m_told)
        return;
    m_told = true;
    std::fprintf(stderr, "nubo: the wallpaper cannot be set on %s: %s\n", qPrintable(DesktopName(m_desktop)),
                 qPrintable(reason));
}
