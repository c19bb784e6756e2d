#include "app/form_create.h"

#include "app/error_box.h"
#include "app/nubo_program.h"
#include "resources/nubo_icons.h"
#include "base/user_error.h"

#include <exception>

namespace {

constexpr int TrayIconId = 990;

} // namespace

std::vector<StartStep> FormCreateSteps(NuboProgram& program)
{
    TForm1& form = program.window();
    SettingsModel& settings = program.settings();
    SettingsSession& session = program.session();
    BatteryDisplay& battery = program.battery();
    PerformanceMonitor& performance = program.performanceMonitor();
    WallpaperChanger& wallpaper = program.wallpaperChanger();
    return {
        {QStringLiteral("tray icon"),
         [&form] {
             form.tray().AddTrayIcon(TrayIconId, NuboIcon(QStringLiteral("mainicon")),
                                     QStringLiteral("Nubo! Battery Monitor"));
         }},
        // The hour-chimed flag, the picture index and the current picture start cleared
        // with the features that own them; PowerSoundState starts at 0 in the battery
        // monitor, and the program directory was fixed when the window was made.
        {QStringLiteral("settings"), [&session] { session.LoadSettings(); }},
        {QStringLiteral("CPU meter"),
         [&performance] { performance.ApplyCpuMeterCheckMark(); }},
        {QStringLiteral("wallpaper at start"),
         [&wallpaper, &settings] {
             if (settings.boolean(SettingId::WallpaperChangeAtStartup))
                 wallpaper.SetNextWallpaper();
         }},
        {QStringLiteral("window style"), [&form] { form.ApplyStayOnTopFromCheckMark(); }},
        {QStringLiteral("performance settings"), [&performance] { performance.ApplyPerformanceSettings(); }},
        // Inverting the mark and toggling the title inverts it back and applies it, so the
        // loaded "Hide Title" reaches the border. The battery update of the toggle is left
        // to the last step: before the window is shown it would change nothing the user
        // sees, but beep a second time.
        {QStringLiteral("title"), [&form] { form.ApplyTitleFromCheckMark(); }},
        {QStringLiteral("icons when minimised"),
         [&settings] {
             if (settings.boolean(SettingId::Minimized))
                 settings.set(SettingId::Icons, true);
         }},
        {QStringLiteral("battery timer"), [&battery] { battery.ArmBatteryTimer(); }},
        {QStringLiteral("wallpaper timer"), [&wallpaper] { wallpaper.ArmWallpaperTimer(); }},
        {QStringLiteral("layout"), [&form] { form.ArrangeDisplays(); }},
        {QStringLiteral("battery status"), [&battery] { battery.UpdateBatteryStatus(); }},
    };
}

bool RunStartSteps(const std::vector<StartStep>& steps)
{
    for (const StartStep& step : steps) {
        try {
            step.run();
        } catch (const UserError& error) {
            ReportError(ErrorKind::User, error.text());
            return false;
        } catch (const std::exception& error) {
            ReportError(ErrorKind::Unexpected, QString::fromLocal8Bit(error.what()));
            return false;
        }
    }
    return true;
}

bool FormCreate(NuboProgram& program)
{
    return RunStartSteps(FormCreateSteps(program));
}
