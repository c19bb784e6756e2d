#include "app/user_click.h"

#include "app/menu_commands.h"
#include "app/popup_menu.h"
#include "config/integer_text.h"
#include "config/user_error.h"

#include <QAction>

int StrToInt(const QString& text)
{
    const std::optional<qint32> value = ParseIntegerText(text);
    if (!value)
        throw UserError(QString("'%1' is not a valid integer value").arg(text));
    return *value;
}

namespace {

// A number prompt on an integer option, opened with the current value. On OK the
// typed text must convert before anything is stored; on Cancel nothing changes.
bool PromptForInteger(MenuCommands& commands, const QString& caption, const QString& prompt, SettingId id)
{
    QString text = QString::number(std::get<int>(commands.settings().get({id})));
    if (!commands.InputQuery(caption, prompt, text))
        return false;
    commands.settings().set({id}, StrToInt(text));
    return true;
}

void Toggle(QAction* item)
{
    item->setChecked(!item->isChecked());
}

// The picture order items: the result is the one order the item names, whatever was
// checked before, because clearing a checked item is undone when its partner is clear.
void SelectOrder(QAction* item, QAction* partner)
{
    Toggle(item);
    if (!partner->isChecked())
        item->setChecked(true);
}

void SelectChime(MenuCommands& commands, QAction* item, int mode)
{
    commands.settings().set({SettingId::Chimer}, mode);
    item->setChecked(true);
}

void SelectPerformanceDisplay(MenuCommands& commands, QAction* item, int mode)
{
    commands.settings().set({SettingId::PerformanceDisplay}, mode);
    item->setChecked(true);
}

void ClockItem(PopupMenu& menu, MenuCommands& commands)
{
    const bool show = !menu.DisplayClock->isChecked();
    menu.DisplayClock->setChecked(show);
    menu.Timer4->setEnabled(show);
    menu.CounterMenu->setEnabled(show);
    if (!show)
        commands.ClockModeOff();
    commands.ArrangeDisplays();
}

void IconsItem(PopupMenu& menu, MenuCommands& commands)
{
    if (menu.DisplayIcons->isChecked()) {
        menu.DisplayIcons->setChecked(false);
    } else {
        menu.DisplayIcons->setChecked(true);
        commands.UpdateBatteryStatus();
    }
    commands.ArrangeDisplays();
}

void CpuMeterItem(PopupMenu& menu, MenuCommands& commands)
{
    if (menu.CPUMeter->isChecked()) {
        menu.CPUMeter->setChecked(false);
        commands.SetCpuBarVisible(false);
        if (std::get<int>(commands.settings().get({SettingId::PerformanceDisplay})) == 0)
            commands.SetPerformanceTimerEnabled(false);
    } else {
        menu.CPUMeter->setChecked(true);
        commands.SetCpuBarVisible(true);
        commands.SetPerformanceTimerEnabled(true);
    }
}

void PictureDirectoryItem(MenuCommands& commands)
{
    QString directory = std::get<QString>(commands.settings().get({SettingId::WallpaperDirectory}));
    if (!commands.InputQuery("Wallpaper Picture Directory", "Specify the directory ending with a \\", directory))
        return;
    commands.settings().set({SettingId::WallpaperDirectory}, directory);
    const int count = commands.CountPictures(directory);
    commands.ShowInformation("I found " + QString::number(count) + " bitmaps and jpegs.");
    commands.SaveSettings();
    commands.ResetPictureIndex();
}

// The branch of one item; an item without a branch (a submenu holder) does nothing here.
void RunBranch(PopupMenu& m, MenuCommands& c, QAction* sender)
{
    if (sender == m.about) {
        c.ShowAboutBox();
    } else if (sender == m.OnTop) {
        c.StayOnTopCommand();
    } else if (sender == m.NoTitle) {
        c.ToggleTitle();
    } else if (sender == m.MinimizeItem) {
        c.ToggleMinimized();
    } else if (sender == m.DateTime) {
        c.DateTimeSettings();
    } else if (sender == m.Timer4) {
        if (m.DisplayClock->isChecked())
            c.StopwatchMenuCommand();
    } else if (sender == m.CounterMenu) {
        if (m.DisplayClock->isChecked())
            c.CountdownMenuCommand();
    } else if (sender == m.mAlarm) {
        c.AlarmEditor();
        c.SaveSettings();
    } else if (sender == m.Suspend) {
        c.SuspendCommand();
    } else if (sender == m.ExitWindows) {
        c.ShutDownCommand();
    } else if (sender == m.Run) {
        c.RunCommand();
    } else if (sender == m.Exit) {
        c.SaveSettings();
        c.CloseMainWindow();
    }
    // "&Display Options".
    else if (sender == m.DisplayClock) {
        ClockItem(m, c);
    } else if (sender == m.DisplayBatt) {
        Toggle(m.DisplayBatt);
        c.ArrangeDisplays();
    } else if (sender == m.DisplayIcons) {
        IconsItem(m, c);
    } else if (sender == m.C_LitSections) {
        c.ColorCommand(ColorItem::C_LitSections);
    } else if (sender == m.C_UnlitSections) {
        c.ColorCommand(ColorItem::C_UnlitSections);
    } else if (sender == m.C_Background) {
        c.ColorCommand(ColorItem::C_Background);
    } else if (sender == m.C_Reset) {
        c.ColorCommand(ColorItem::C_Reset);
    } else if (sender == m.B_LitSections) {
        c.ColorCommand(ColorItem::B_LitSections);
    } else if (sender == m.B_UnlitSections) {
        c.ColorCommand(ColorItem::B_UnlitSections);
    } else if (sender == m.B_Background) {
        c.ColorCommand(ColorItem::B_Background);
    } else if (sender == m.B_Reset) {
        c.ColorCommand(ColorItem::B_Reset);
    } else if (sender == m.P_LitSections) {
        c.ColorCommand(ColorItem::P_LitSections);
    } else if (sender == m.P_UnlitSections) {
        c.ColorCommand(ColorItem::P_UnlitSections);
    } else if (sender == m.P_Background) {
        c.ColorCommand(ColorItem::P_Background);
    } else if (sender == m.P_Reset) {
        c.ColorCommand(ColorItem::P_Reset);
    } else if (sender == m.F_Background) {
        c.ColorCommand(ColorItem::F_Background);
    }
    // "&Sound Options".
    else if (sender == m.Sound) {
        Toggle(m.Sound);
    } else if (sender == m.TestC1) {
        SelectChime(c, m.TestC1, 1);
        c.PlayWaveFile("Cuckoo.wav", 1);
    } else if (sender == m.TestCH) {
        SelectChime(c, m.TestCH, 2);
        c.PlayWaveFile("Cuckoo.wav", 2);
    } else if (sender == m.TestCT) {
        SelectChime(c, m.TestCT, 3);
        c.SayTheTime();
    } else if (sender == m.TestCX) {
        SelectChime(c, m.TestCX, 0);
    } else if (sender == m.Vol) {
        c.VolumeControl();
    }
    // "&Wallpaper Options".
    else if (sender == m.ChangeWallpaper) {
        c.SetNextWallpaper();
    } else if (sender == m.ChangeWallStartup) {
        Toggle(m.ChangeWallStartup);
    } else if (sender == m.PictureDirectory) {
        PictureDirectoryItem(c);
    } else if (sender == m.AutoWallChange) {
        if (PromptForInteger(c, "Change Wallpaper Interval", "Interval in seconds, 0 for No Automatic Change",
                             SettingId::WallpaperChangeInterval)) {
            c.SaveSettings();
            c.ArmWallpaperTimer();
        }
    } else if (sender == m.Delete1) {
        c.DeleteCurrentPicture();
    } else if (sender == m.PicRandom) {
        SelectOrder(m.PicRandom, m.PicSeq);
    } else if (sender == m.PicSeq) {
        SelectOrder(m.PicSeq, m.PicRandom);
    } else if (sender == m.PicSeqFwd) {
        SelectOrder(m.PicSeqFwd, m.PicSeqBack);
        m.PicSeq->setChecked(true);
    } else if (sender == m.PicSeqBack) {
        SelectOrder(m.PicSeqBack, m.PicSeqFwd);
        m.PicSeq->setChecked(true);
    }
    // "&Performance Options".
    else if (sender == m.CPUMeter) {
        CpuMeterItem(m, c);
    } else if (sender == m.PerfN || sender == m.PerfK || sender == m.PerfM) {
        SelectPerformanceDisplay(c, sender, sender == m.PerfN ? 1 : sender == m.PerfK ? 2 : 3);
        c.SetPerformanceTimerEnabled(true);
        c.ApplyPerformanceSettings();
    } else if (sender == m.PerfO) {
        SelectPerformanceDisplay(c, m.PerfO, 0);
        if (!m.CPUMeter->isChecked())
            c.SetPerformanceTimerEnabled(false);
        c.ApplyPerformanceSettings();
    } else if (sender == m.PerformanceKey) {
        c.PerformanceKeyChooser();
        c.ApplyPerformanceSettings();
    } else if (sender == m.PerformanceDisplayInterval) {
        if (PromptForInteger(c, "Performance Refresh Interval", "Interval in seconds, 0 for No Display",
                             SettingId::PerformanceRefreshInterval)) {
            c.SaveSettings();
            c.ApplyPerformanceSettings();
        }
    }
    // "Other& Bits".
    else if (sender == m.SavePos) {
        c.SaveSettings();
    } else if (sender == m.BatteryLife1) {
        if (PromptForInteger(c, "Battery Life Setup", "Win95 needs the Battery Life (mins) for some Laptops",
                             SettingId::BatteryLife))
            c.SaveSettings();
    } else if (sender == m.UpdateInterval) {
        if (PromptForInteger(c, "Update Interval", "Battery Check interval in seconds, 0 for Automatic",
                             SettingId::UpdateInterval)) {
            c.SaveSettings();
            c.ArmBatteryTimer();
        }
    } else if (sender == m.Configuration1) {
        c.EditConfiguration();
    } else if (sender == m.Reload1) {
        c.ReloadConfiguration();
    } else {
        for (int n = 1; n <= 9; ++n) {
            if (sender == m.userItem(n)) {
                c.RunUserCommand(n);
                break;
            }
        }
    }
}

}  // namespace

void UserClick(PopupMenu& menu, MenuCommands& commands, QAction* sender)
{
    commands.HideTaskbarButton();
    RunBranch(menu, commands, sender);
    commands.HideTaskbarButton();
    commands.UpdateBatteryStatus();
}
