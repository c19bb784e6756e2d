#include "app/user_click.h"

#include "app/command_set.h"
#include "app/window_commands.h"
#include "perf/perf_commands.h"
#include "system/system_commands.h"
#include "timekeeping/time_commands.h"
#include "wallpaper/wallpaper_commands.h"
#include "app/popup_menu.h"
#include "base/integer_text.h"
#include "config/settings_model.h"

#include <QAction>

namespace {

SettingsModel& Settings(const CommandSet& commands)
{
    return commands.window.settings();
}

// A number prompt on an integer option, opened with the current value. On OK the
// typed text must convert before anything is stored; on Cancel nothing changes.
bool PromptForInteger(const CommandSet& commands, const QString& caption, const QString& prompt, SettingId id)
{
    QString text = QString::number(Settings(commands).integer(id));
    if (!commands.window.InputQuery(caption, prompt, text))
        return false;
    Settings(commands).set(id, StrToInt(text));
    return true;
}

void Toggle(const CommandSet& commands, SettingId id)
{
    Settings(commands).set(id, !Settings(commands).boolean(id));
}

// The picture order items give the one order they name, whatever was ticked before; a
// direction also chooses sequential picking.
void SelectOrder(const CommandSet& commands, bool random)
{
    Settings(commands).set(SettingId::WallpaperRandom, random);
}

void SelectDirection(const CommandSet& commands, bool forwards)
{
    Settings(commands).set(SettingId::WallpaperSequential, forwards);
    SelectOrder(commands, false);
}

void ClockItem(PopupMenu& menu, const CommandSet& commands)
{
    const bool show = !Settings(commands).boolean(SettingId::Clock);
    Settings(commands).set(SettingId::Clock, show);
    menu.Timer4->setEnabled(show);
    menu.CounterMenu->setEnabled(show);
    if (!show)
        commands.time.ClockModeOff();
    commands.window.ArrangeDisplays();
}

void IconsItem(const CommandSet& commands)
{
    if (Settings(commands).boolean(SettingId::Icons)) {
        Settings(commands).set(SettingId::Icons, false);
    } else {
        Settings(commands).set(SettingId::Icons, true);
        commands.window.UpdateBatteryStatus();
    }
    commands.window.ArrangeDisplays();
}

void CpuMeterItem(const CommandSet& commands)
{
    if (Settings(commands).boolean(SettingId::CpuMeter)) {
        Settings(commands).set(SettingId::CpuMeter, false);
        commands.perf.SetCpuBarVisible(false);
        if (Settings(commands).integer(SettingId::PerformanceDisplay) == 0)
            commands.perf.SetPerformanceTimerEnabled(false);
    } else {
        Settings(commands).set(SettingId::CpuMeter, true);
        commands.perf.SetCpuBarVisible(true);
        commands.perf.SetPerformanceTimerEnabled(true);
    }
}

void PictureDirectoryItem(const CommandSet& commands)
{
    QString directory = Settings(commands).text(SettingId::WallpaperDirectory);
    if (!commands.window.InputQuery("Wallpaper Picture Directory", "Specify the directory ending with a \\", directory))
        return;
    Settings(commands).set(SettingId::WallpaperDirectory, directory);
    const int count = commands.wallpaper.CountPictures(directory);
    commands.window.ShowInformation("I found " + QString::number(count) + " bitmaps and jpegs.");
    commands.window.SaveSettings();
    commands.wallpaper.ResetPictureIndex();
}

// The branch of one item; an item without a branch (a submenu holder) does nothing here.
void RunBranch(PopupMenu& m, const CommandSet& c, QAction* sender)
{
    if (sender == m.about) {
        c.system.ShowAboutBox();
    } else if (sender == m.OnTop) {
        c.window.StayOnTopCommand();
    } else if (sender == m.NoTitle) {
        c.window.ToggleTitle();
    } else if (sender == m.MinimizeItem) {
        c.window.ToggleMinimized();
    } else if (sender == m.DateTime) {
        c.system.DateTimeSettings();
    } else if (sender == m.Timer4) {
        if (Settings(c).boolean(SettingId::Clock))
            c.time.StopwatchMenuCommand();
    } else if (sender == m.CounterMenu) {
        if (Settings(c).boolean(SettingId::Clock))
            c.time.CountdownMenuCommand();
    } else if (sender == m.mAlarm) {
        c.time.AlarmEditor();
        c.window.SaveSettings();
    } else if (sender == m.Suspend) {
        c.system.SuspendCommand();
    } else if (sender == m.ExitWindows) {
        c.system.ShutDownCommand();
    } else if (sender == m.Run) {
        c.system.RunCommand();
    } else if (sender == m.Exit) {
        c.window.ExitCommand();
    }
    // "&Display Options".
    else if (sender == m.DisplayClock) {
        ClockItem(m, c);
    } else if (sender == m.DisplayBatt) {
        Toggle(c, SettingId::BatteryStatus);
        c.window.ArrangeDisplays();
    } else if (sender == m.DisplayIcons) {
        IconsItem(c);
    } else if (sender == m.C_LitSections) {
        c.window.ColorCommand(ColorItem::C_LitSections);
    } else if (sender == m.C_UnlitSections) {
        c.window.ColorCommand(ColorItem::C_UnlitSections);
    } else if (sender == m.C_Background) {
        c.window.ColorCommand(ColorItem::C_Background);
    } else if (sender == m.C_Reset) {
        c.window.ColorCommand(ColorItem::C_Reset);
    } else if (sender == m.B_LitSections) {
        c.window.ColorCommand(ColorItem::B_LitSections);
    } else if (sender == m.B_UnlitSections) {
        c.window.ColorCommand(ColorItem::B_UnlitSections);
    } else if (sender == m.B_Background) {
        c.window.ColorCommand(ColorItem::B_Background);
    } else if (sender == m.B_Reset) {
        c.window.ColorCommand(ColorItem::B_Reset);
    } else if (sender == m.P_LitSections) {
        c.window.ColorCommand(ColorItem::P_LitSections);
    } else if (sender == m.P_UnlitSections) {
        c.window.ColorCommand(ColorItem::P_UnlitSections);
    } else if (sender == m.P_Background) {
        c.window.ColorCommand(ColorItem::P_Background);
    } else if (sender == m.P_Reset) {
        c.window.ColorCommand(ColorItem::P_Reset);
    } else if (sender == m.F_Background) {
        c.window.ColorCommand(ColorItem::F_Background);
    }
    // "&Sound Options".
    else if (sender == m.Sound) {
        Toggle(c, SettingId::Sound);
    } else if (sender == m.TestC1) {
        Settings(c).set(SettingId::Chimer, 1);
        c.time.PlayWaveFile("Cuckoo.wav", 1);
    } else if (sender == m.TestCH) {
        Settings(c).set(SettingId::Chimer, 2);
        c.time.PlayWaveFile("Cuckoo.wav", 2);
    } else if (sender == m.TestCT) {
        Settings(c).set(SettingId::Chimer, 3);
        c.time.SayTheTime();
    } else if (sender == m.TestCX) {
        Settings(c).set(SettingId::Chimer, 0);
    } else if (sender == m.Vol) {
        c.system.VolumeControl();
    }
    // "&Wallpaper Options".
    else if (sender == m.ChangeWallpaper) {
        c.wallpaper.SetNextWallpaper();
    } else if (sender == m.ChangeWallStartup) {
        Toggle(c, SettingId::WallpaperChangeAtStartup);
    } else if (sender == m.PictureDirectory) {
        PictureDirectoryItem(c);
    } else if (sender == m.AutoWallChange) {
        if (PromptForInteger(c, "Change Wallpaper Interval", "Interval in seconds, 0 for No Automatic Change",
                             SettingId::WallpaperChangeInterval)) {
            c.window.SaveSettings();
            c.wallpaper.ArmWallpaperTimer();
        }
    } else if (sender == m.Delete1) {
        c.wallpaper.DeleteCurrentPicture();
    } else if (sender == m.PicRandom) {
        SelectOrder(c, true);
    } else if (sender == m.PicSeq) {
        SelectOrder(c, false);
    } else if (sender == m.PicSeqFwd) {
        SelectDirection(c, true);
    } else if (sender == m.PicSeqBack) {
        SelectDirection(c, false);
    }
    // "&Performance Options".
    else if (sender == m.CPUMeter) {
        CpuMeterItem(c);
    } else if (sender == m.PerfN || sender == m.PerfK || sender == m.PerfM) {
        Settings(c).set(SettingId::PerformanceDisplay, sender == m.PerfN ? 1 : sender == m.PerfK ? 2 : 3);
        c.perf.SetPerformanceTimerEnabled(true);
        c.perf.ApplyPerformanceSettings();
    } else if (sender == m.PerfO) {
        Settings(c).set(SettingId::PerformanceDisplay, 0);
        if (!Settings(c).boolean(SettingId::CpuMeter))
            c.perf.SetPerformanceTimerEnabled(false);
        c.perf.ApplyPerformanceSettings();
    } else if (sender == m.PerformanceKey) {
        c.perf.PerformanceKeyChooser();
        c.perf.ApplyPerformanceSettings();
    } else if (sender == m.PerformanceDisplayInterval) {
        if (PromptForInteger(c, "Performance Refresh Interval", "Interval in seconds, 0 for No Display",
                             SettingId::PerformanceRefreshInterval)) {
            c.window.SaveSettings();
            c.perf.ApplyPerformanceSettings();
        }
    }
    // "Other& Bits".
    else if (sender == m.SavePos) {
        c.window.SaveSettings();
    } else if (sender == m.BatteryLife1) {
        if (PromptForInteger(c, "Battery Life Setup", "Win95 needs the Battery Life (mins) for some Laptops",
                             SettingId::BatteryLife))
            c.window.SaveSettings();
    } else if (sender == m.UpdateInterval) {
        if (PromptForInteger(c, "Update Interval", "Battery Check interval in seconds, 0 for Automatic",
                             SettingId::UpdateInterval)) {
            c.window.SaveSettings();
            c.window.ArmBatteryTimer();
        }
    } else if (sender == m.Configuration1) {
        c.system.EditConfiguration();
    } else if (sender == m.Reload1) {
        c.window.ReloadConfiguration();
    } else {
        for (int n = 1; n <= 9; ++n) {
            if (sender == m.userItem(n)) {
                c.system.RunUserCommand(n);
                break;
            }
        }
    }
}

}  // namespace

void UserClick(PopupMenu& menu, const CommandSet& commands, QAction* sender)
{
    commands.window.HideTaskbarButton();
    RunBranch(menu, commands, sender);
    commands.window.HideTaskbarButton();
    commands.window.UpdateBatteryStatus();
}
