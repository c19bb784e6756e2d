/*
 * Follows one wallpaper change from DesktopWallpaperSetter to the Plasma shell. A python-dbusmock
 * process on a private bus takes the shell's name and gets an evaluateScript method, then the
 * setter is called with an awkward path. The script is fetched from the mock's call record,
 * compared with PlasmaWallpaperScript, and its embedded URL is parsed back to the path.
 */
#include "platform/desktop_wallpaper.h"
#include "platform/desktop_wallpaper_setter.h"

#include "fakes/private_system_bus.h"

#include <QDBusArgument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The Plasma shell's scripting call against a python-dbusmock stand-in on a private bus,
// which records what it was sent.
TEST(PlasmaWallpaper, ShellReceivesTheScriptWithTheFileUrl)
{
    if (!PrivateSystemBus::dbusmockAvailable())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    PrivateSystemBus bus;
    ASSERT_TRUE(bus.isConnected());
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The mock is started with "--system", and this variable makes the private bus the system bus
    // it finds.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                                                     QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                                                     QStringLiteral("org.kde.PlasmaShell")});
    // The process is ready only once it owns its name on the bus, so that is polled before any
    // call is sent to it.
    QDeadlineTimer deadline(10000);
    while (!bus.hasOwner(QStringLiteral("org.kde.plasmashell")) && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(bus.hasOwner(QStringLiteral("org.kde.plasmashell")));
    // Defines evaluateScript as taking and returning a string. It must exist before the setter
    // runs, or the call would be answered with an unknown-method error.
    const QDBusMessage added = bus.call(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                                        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddMethod"),
                                        {QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"), QStringLiteral("s"),
                                         QStringLiteral("s"), QStringLiteral("ret = ''")});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();

    // Holds both kinds of quote, a backslash and U+2028, a line separator: characters that could
    // end or break a script string if pasted in unescaped.
    const QString path = QStringLiteral("/home/ana/My \"Pictures\"/'quoted'\\\u2028.bmp");
    QProcessEnvironment desktop;
    // The setter sees an environment with this single variable, so the desktop the test runs under
    // has no influence.
    desktop.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    DesktopWallpaperSetter setter({}, desktop, bus.connection());
    setter.setWallpaper(path.toUtf8());

    // The record is polled because the call may not have arrived yet when setWallpaper returns.
    QString script;
    deadline.setRemainingTime(10000);
    while (script.isEmpty() && !deadline.hasExpired()) {
        const QDBusMessage calls = bus.call(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                                            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetCalls"));
        // a(tsav): the time, the method name and its arguments.
        const QDBusArgument list = calls.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            quint64 time = 0;
            QString method;
            QVariantList arguments;
            list.beginStructure();
            list >> time >> method >> arguments;
            list.endStructure();
            if (method == u"evaluateScript")
                script = arguments.value(0).toString();
        }
        list.endArray();
        QThread::msleep(20);
    }
    ASSERT_FALSE(script.isEmpty()) << "the shell got no call";
    EXPECT_EQ(script, PlasmaWallpaperScript(path.toUtf8()));

    // The URL stands in the script as a one-element array literal that parses back to it.
    const qsizetype start = script.indexOf(u'[');
    // The length end - start + 1 keeps the closing bracket: in ["u"][0] start is 0 and end is 4,
    // so five characters are cut out, ["u"], which is valid JSON.
    const qsizetype end = script.indexOf(QStringLiteral("][0]"));
    const QJsonArray literal = QJsonDocument::fromJson(script.mid(start, end - start + 1).toUtf8()).array();
    EXPECT_EQ(QUrl(literal.at(0).toString()).toLocalFile(), path);
    EXPECT_TRUE(script.contains(QStringLiteral("writeConfig(\"Image\", url)")));

    // Ends the mock before its QProcess is destroyed, which would otherwise kill it while running.
    shell.terminate();
    shell.waitForFinished(3000);
}

}  // namespace
