#include "app/command_line.h"
#include "app/error_box.h"
#include "platform/exit_signals.h"
#include "app/form_create.h"
#include "app/nubo_program.h"
#include "platform/single_instance.h"
#include "platform/startup_messages.h"
#include "battery/battery_status.h"
#include "config/settings_location.h"
#include "platform/auto_power_source.h"
#include "base/clock.h"
#include "platform/desktop_sound_output.h"
#include "platform/display_platform.h"
#include "platform/find_file_ignoring_case.h"
#include "platform/logind_power_actions.h"
#include "platform/proc_statistics_source.h"
#include "platform/program_directory.h"
#include "platform/system_bus.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr int NoDisplayExitCode = 2;
// A daemon that is there answers in a millisecond; this is what a hung one costs the start.
constexpr int SessionBusAnswerTimeoutMs = 250;

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The switch run gets an application object of its own and no other: a bus connection
    // made under an application object that is then destroyed receives no more signals.
    if (const auto powerSwitch = ParsePowerSwitch(arguments)) {
        QCoreApplication core(argc, argv);
        LogindPowerActions powerActions;
        return RunPowerSwitch(*powerSwitch, powerActions);
    }

    const DisplayPlatformChoice displayPlatform = ChooseDisplayPlatform(QProcessEnvironment::systemEnvironment());
    if (!displayPlatform.forcedPlatform.isEmpty())
        qputenv("QT_QPA_PLATFORM", displayPlatform.forcedPlatform);
    // Every paint of a window this small is a few kilobytes. Through X shared memory each
    // paint also costs a round trip to the server, two more wake-ups a second of an idle
    // laptop, so the pictures are copied instead. The X connection reads the variable once;
    // programs started later do not inherit it.
    const bool shmChosenByUser = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (!shmChosenByUser)
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Qt aborts with a core dump when it cannot reach the display; a user who started
    // Nubo from a console deserves one clear line instead. Asking Qt itself costs no
    // connection of its own.
    StartupMessages startupMessages([] {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr, "nubo: cannot open display \"%s\"\n", display.constData());
        std::_Exit(NoDisplayExitCode);
    });
    SessionBusBypass sessionBus(SessionBusAnswerTimeoutMs);
    NuboApplication app(argc, argv);
    startupMessages.release();
    sessionBus.settle();
    if (sessionBus.active())
        std::fprintf(stderr, "nubo: no answer from the session bus within %d ms; going on without it\n",
                     SessionBusAnswerTimeoutMs);
    if (!shmChosenByUser)
        qunsetenv("QT_XCB_NO_MITSHM");
    if (!displayPlatform.forcedPlatform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    if (!displayPlatform.notice.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(displayPlatform.notice));
    // The Wayland application id and the desktop entry's name.
    QGuiApplication::setDesktopFileName(QStringLiteral("nubo"));
    // Minimised, the window is hidden and only the tray icon is left; the program ends
    // by "E&xit" alone.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString programDirectory = ProgramDirectory();
    // One program per settings file, or the last to exit writes over the other's options:
    // per program folder for a portable copy, per user for an install.
    const QString settingsFolder = SettingsLocation(programDirectory, UserConfigHome()).settingsDirectory();
    SingleInstance instance(settingsFolder);
    if (!instance.isFirst()) {
        std::fprintf(stderr, "nubo: already running with the settings in %s\n",
                     qPrintable(QDir::toNativeSeparators(settingsFolder)));
        instance.askRunningToShow();
        return 0;
    }

    DesktopSoundOutput sound(programDirectory, [] { QApplication::beep(); });
    sound.deferBeepsUntilEventLoop();
    SystemBusLink systemBus;
    AutoPowerSource power(systemBus);
    SystemClock clock;
    BatteryMonitor battery(power, sound, clock, programDirectory, [](const QString& path) {
        const QFileInfo file(path);
        return !FindFileIgnoringCase(file.path() + u'/', file.fileName()).isEmpty();
    });

    ProcStatisticsSource statistics;
    NuboProgram program({battery, sound, clock, statistics, programDirectory});
    TForm1& Form1 = program.window();
    sound.setSoundWait(program.soundWait());
    QObject::connect(&power, &PowerSource::powerChanged, &Form1, [&program] { program.battery().UpdateBatteryStatus(); });
    QObject::connect(&power, &AutoPowerSource::preparingForSleep, &Form1,
                     [&program](bool start) {
                         program.timeServices().PrepareForSleep(start);
                         program.batteryWarnings().PrepareForSleep(start);
                     });
    QObject::connect(&instance, &SingleInstance::showRequested, &Form1, &TForm1::ShowWindowOnRequest);
    // A signal that ends the program is "E&xit" without a box. One may come while a box of
    // the start sequence is open, before the main loop runs.
    ExitSignals exitSignals;
    std::optional<int> endCode;
    QObject::connect(&exitSignals, &ExitSignals::received, &Form1, [&program, &endCode] {
        if (!endCode)
            endCode = program.session().SaveForEndOfSession();
        QCoreApplication::exit(*endCode);
    });
    // The session manager asks for the settings before the session ends, and also when it
    // only saves the session; it ends the program itself when the session ends.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &Form1,
                     [&program] { program.session().SaveForEndOfSession(); });
    HoldErrorBoxes();
    FormCreate(program);
    if (endCode)
        return *endCode;
    Form1.show();
    QTimer::singleShot(0, &Form1, [] { ShowHeldErrorBoxes(); });
    return app.exec();
}
