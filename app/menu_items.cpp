/*
 * Holds the pop-up menu as a table of rows, each pairing a name, caption and parent with the
 * closure that a click on it runs. Small builder functions fill the rows and can be nested; the
 * branch functions below them do the work of the longer items through the settings model and the
 * command objects carried by `MenuClick`. The table is built on the first call of `MenuItems` and
 * is constant afterwards, so what a click changes lives in the settings and the subsystems, not in
 * the rows. Rows refer to their holder by name, and their order in the table is the menu order.
 */
#include "app/menu_items.h"

#include "app/command_set.h"
#include "app/popup_menu.h"
#include "app/window_commands.h"
#include "base/integer_text.h"
#include "config/settings_model.h"
#include "perf/perf_commands.h"
#include "system/system_commands.h"
#include "timekeeping/time_commands.h"
#include "wallpaper/wallpaper_commands.h"

#include <QAction>

namespace {

using Id = SettingId;
using Branch = std::function<void(const MenuClick&)>;

// --- The rows -----------------------------------------------------------------------

MenuItem Command(const char* name, const char* caption, const QString& parent, Branch branch)
{
    // The name is read as Latin-1 and the caption as UTF-8, so a caption may hold any character
    // while a name should stay plain. The other builders all start from here and add only the
    // fields that set them apart.
    MenuItem item;
    item.name = QLatin1String(name);
    item.caption = QString::fromUtf8(caption);
    item.parent = parent;
    item.branch = std::move(branch);
    return item;
}

// The row gets an empty branch as well as an empty caption. Calling an empty std::function throws,
// so code that runs a branch has to test it first.
MenuItem Separator(const char* name, const QString& parent)
{
    MenuItem item = Command(name, "", parent, {});
    item.separator = true;
    return item;
}

// The items below a holder find it by repeating its name as their parent, so renaming a holder
// means changing the matching string in `buildMenuItems` too.
MenuItem Submenu(const char* name, const char* caption, const QString& parent, Branch branch = {})
{
    MenuItem item = Command(name, caption, parent, std::move(branch));
    item.holdsSubmenu = true;
    return item;
}

// Naming a setting is what makes the row checkable. With no `radioValue` the mark stands for the
// boolean itself. The row never writes the setting; its branch has to do that.
MenuItem Check(const char* name, const char* caption, const QString& parent, Id setting, Branch branch)
{
    MenuItem item = Command(name, caption, parent, std::move(branch));
    item.setting = setting;
    return item;
}

// A checkable row whose mark stands for one value of a shared setting: with `Chimer` at 2 it is
// the row holding 2, "TestCH", that is meant. The value must have the setting's own type. A value
// of false still counts as a `radioValue`, which is different from having none.
MenuItem Radio(const char* name, const char* caption, const QString& parent, const char* group, Id setting,
               SettingValue value, Branch branch)
{
    MenuItem item = Check(name, caption, parent, setting, std::move(branch));
    item.group = QLatin1String(group);
    item.radioValue = std::move(value);
    return item;
}

// The row has no setting, so its mark follows the mode of the time services and not a stored
// option. `showsMode` alone makes it checkable.
MenuItem ModeMark(const char* name, const char* caption, const QString& parent, TimerMode mode, Branch branch)
{
    MenuItem item = Command(name, caption, parent, std::move(branch));
    item.showsMode = mode;
    return item;
}

// Takes the row by value and hands it back, as the next three do, so that these wrappers can be
// nested round any builder, as in Ticked(InGroup(Check(...))).
MenuItem Ticked(MenuItem item)
{
    item.checked = true;
    return item;
}

// Sets only the state the menu starts with. The user command rows and the separator after them
// begin this way.
MenuItem Hidden(MenuItem item)
{
    item.hidden = true;
    return item;
}

// Puts a plain boolean row into a radio group without giving it a `radioValue`. Its partner is a
// `Radio` row on the same setting with the value false, so exactly one of the two matches:
// `WallpaperRandom` true means "PicRandom", false means "PicSeq".
MenuItem InGroup(MenuItem item, const char* group)
{
    item.group = QLatin1String(group);
    return item;
}

// Sets `holdsSubmenu` too, so that a radio row such as "PicSeq" can be a choice in its group and
// the holder of a submenu at once.
MenuItem OpensAsClick(MenuItem item)
{
    item.holdsSubmenu = true;
    item.opensAsClick = true;
    return item;
}

// --- The branches -------------------------------------------------------------------

SettingsModel& Settings(const MenuClick& click)
{
    // The command set is reached through a const reference, yet the model comes back writable,
    // because that const does not extend to an object the set merely refers to.
    return click.commands.settings;
}

// For boolean settings only. The new value is worked out from the model and not from the action's
// check mark, and nothing is saved to the file here.
void Toggle(const MenuClick& click, Id id)
{
    Settings(click).set(id, !Settings(click).boolean(id));
}

// A number prompt on an integer option, opened with the current value. On OK the
// typed text must convert before anything is stored; on Cancel nothing changes.
bool PromptForInteger(const MenuClick& click, const QString& caption, const QString& prompt, Id id)
{
    QString text = QString::number(Settings(click).integer(id));
    if (!click.commands.window.InputQuery(caption, prompt, text))
        return false;
    // The conversion runs before `set` is entered. If it throws, the old value stays and the
    // exception also passes over the caller's save and timer steps.
    Settings(click).set(id, StrToInt(text));
    // True means that a number was stored, even if it equals the old one. Callers take it as the
    // signal to save and to apply the new value.
    return true;
}

// The picture order items give the one order they name, whatever was ticked before; a
// direction also chooses sequential picking.
void SelectOrder(const MenuClick& click, bool random)
{
    Settings(click).set(Id::WallpaperRandom, random);
}

// Writes both picture settings. Clicking Backwards while random picking is on leaves
// `WallpaperSequential` false and `WallpaperRandom` false, which are the values that "PicSeqBack"
// and "PicSeq" stand for.
void SelectDirection(const MenuClick& click, bool forwards)
{
    Settings(click).set(Id::WallpaperSequential, forwards);
    SelectOrder(click, false);
}

// Flips the clock and everything that depends on it. The setting is stored first so that the calls
// after it run with the new state in place.
void ClockItem(const MenuClick& click)
{
    const bool show = !Settings(click).boolean(Id::Clock);
    Settings(click).set(Id::Clock, show);
    // The names must match rows of the table below, since the looked-up action is used at once.
    click.menu.item("Timer4")->setEnabled(show);
    click.menu.item("CounterMenu")->setEnabled(show);
    // With the clock off `TimerItem` ignores both mode items, so a stopwatch or countdown mode
    // still active could no longer be left through the menu. It is therefore ended here.
    if (!show)
        click.commands.time.ClockModeOff();
    click.commands.window.ArrangeDisplays();
}

// Both directions rearrange the displays, but only switching the icons on also asks for a fresh
// battery status, and that happens before the rearranging.
void IconsItem(const MenuClick& click)
{
    if (Settings(click).boolean(Id::Icons)) {
        Settings(click).set(Id::Icons, false);
    } else {
        Settings(click).set(Id::Icons, true);
        click.commands.battery.UpdateBatteryStatus();
    }
    click.commands.window.ArrangeDisplays();
}

// The modes are 0 for off, 1 for one chime, 2 for the number of hours and 3 for telling the time.
// Only the setting changes here; the sample sound is played by the row's own branch.
void ChimeItem(const MenuClick& click, int mode)
{
    Settings(click).set(Id::Chimer, mode);
}

void PictureDirectoryItem(const MenuClick& click)
{
    const CommandSet& c = click.commands;
    // The box opens with the current directory, and the text is edited in place. Nothing is stored
    // until OK, so Cancel leaves the old directory and picture index alone.
    QString directory = Settings(click).text(Id::WallpaperDirectory);
    if (!c.window.InputQuery("Wallpaper Picture Directory", "Specify the directory ending with a /", directory))
        return;
    Settings(click).set(Id::WallpaperDirectory, directory);
    // The directory is used just as typed, which is why the prompt asks for the closing slash. The
    // count serves only the message: a result of 0 is reported, but the new directory stays
    // stored.
    const int count = c.wallpaper.CountPictures(directory);
    c.window.ShowInformation("I found " + QString::number(count) + " bitmaps and jpegs.");
    // Before the save, which then forgets the last picture of the directory before.
    c.wallpaper.ResetPictureIndex();
    c.session.SaveSettings();
}

// The refresh timer is shared by the CPU bar and the performance read-out and has to run while
// either is on. `ReadoutItem` keeps the same rule from the other side.
void CpuMeterItem(const MenuClick& click)
{
    PerfCommands& perf = click.commands.perf;
    if (Settings(click).boolean(Id::CpuMeter)) {
        Settings(click).set(Id::CpuMeter, false);
        perf.SetCpuBarVisible(false);
        // The bar is off now, so the timer may stop only if the read-out is off as well. With
        // `PerformanceDisplay` at 2, for example, it keeps running for the Kbytes display.
        if (Settings(click).integer(Id::PerformanceDisplay) == 0)
            perf.SetPerformanceTimerEnabled(false);
    } else {
        Settings(click).set(Id::CpuMeter, true);
        perf.SetCpuBarVisible(true);
        perf.SetPerformanceTimerEnabled(true);
    }
}

// Mode 0 turns the read-out off; 1, 2 and 3 are normal, Kbytes and Mbytes. Choosing 0 while the
// CPU meter is on takes neither timer branch, so the timer stays as it was for the meter.
void ReadoutItem(const MenuClick& click, int mode)
{
    Settings(click).set(Id::PerformanceDisplay, mode);
    if (mode > 0)
        click.commands.perf.SetPerformanceTimerEnabled(true);
    else if (!Settings(click).boolean(Id::CpuMeter))
        click.commands.perf.SetPerformanceTimerEnabled(false);
    // Runs for every mode, including 0, and after the setting and the timer have been brought up
    // to date.
    click.commands.perf.ApplyPerformanceSettings();
}

// The stopwatch and countdown items act only while the clock is shown.
void TimerItem(const MenuClick& click, void (TimeCommands::*command)())
{
    // `ClockItem` also disables both items, but the test here keeps the rule for any click that
    // reaches the branch. With the clock off the click is dropped without a message.
    if (Settings(click).boolean(Id::Clock))
        (click.commands.time.*command)();
}

// --- The table ----------------------------------------------------------------------

std::vector<MenuItem> buildMenuItems()
{
    const QString& top = TopMenuName;
    // These strings are the names of the submenu holders declared in the table. A parent is
    // matched by its text, so each must equal the name given to its holder's row.
    const QString display = QStringLiteral("DisplayOptions");
    const QString clockColours = QStringLiteral("ClockColours1");
    const QString batteryColours = QStringLiteral("BatteryStatusColours1");
    const QString perfColours = QStringLiteral("PerformanceStatusColours1");
    const QString sound = QStringLiteral("SoundOptions1");
    const QString chime = QStringLiteral("TestC");
    const QString wallpaper = QStringLiteral("WallpaperOptions1");
    const QString sequential = QStringLiteral("PicSeq");
    const QString performance = QStringLiteral("PerformanceOptions1");
    const QString readout = QStringLiteral("PerfMenu");
    const QString other = QStringLiteral("Other1");
    const QString olderApm = QStringLiteral("OlderAPM");
    // Makes the branch for one colour item. The item is captured by value because the closure
    // lives on in the table after this function has returned.
    const auto colour = [](ColorItem item) {
        return [item](const MenuClick& c) { c.commands.window.ColorCommand(item); };
    };

    // Elements of a braced list are const, so the rows are copied into the vector. `MenuItem` and
    // whatever its branch captures must therefore be copyable.
    std::vector<MenuItem> items = {
        Command("about", "&About", top, [](const MenuClick& c) { c.commands.system.ShowAboutBox(); }),
        Separator("N4", top),
        Check("OnTop", "Stay On &Top", top, Id::StayOnTop, [](const MenuClick& c) { c.commands.window.StayOnTopCommand(); }),
        Check("NoTitle", "&No Title", top, Id::HideTitle, [](const MenuClick& c) { c.commands.window.ToggleTitle(); }),
        Check("MinimizeItem", "&Minimize", top, Id::Minimized, [](const MenuClick& c) { c.commands.window.ToggleMinimized(); }),
        Separator("N3", top),

        Submenu("DisplayOptions", "&Display Options", top),
        Check("DisplayClock", "&Clock", display, Id::Clock, ClockItem),
        Check("DisplayBatt", "&Battery/Performance", display, Id::BatteryStatus,
              [](const MenuClick& c) {
                  // The setting changes before the displays are arranged, so that the new
                  // arrangement can take account of it.
                  Toggle(c, Id::BatteryStatus);
                  c.commands.window.ArrangeDisplays();
              }),
        Check("DisplayIcons", "&Icons", display, Id::Icons, IconsItem),
        Separator("N7", display),
        Submenu("ClockColours1", "C&lock Colours", display),
        Command("C_LitSections", "&Lit Sections...", clockColours, colour(ColorItem::C_LitSections)),
        Command("C_UnlitSections", "&Unlit Sections...", clockColours, colour(ColorItem::C_UnlitSections)),
        Command("C_Background", "&Background...", clockColours, colour(ColorItem::C_Background)),
        Command("C_Reset", "&Reset", clockColours, colour(ColorItem::C_Reset)),
        Submenu("BatteryStatusColours1", "B&attery Status Colours", display),
        Command("B_LitSections", "&Lit Sections...", batteryColours, colour(ColorItem::B_LitSections)),
        Command("B_UnlitSections", "&Unlit Sections...", batteryColours, colour(ColorItem::B_UnlitSections)),
        Command("B_Background", "&Background...", batteryColours, colour(ColorItem::B_Background)),
        Command("B_Reset", "&Reset", batteryColours, colour(ColorItem::B_Reset)),
        Submenu("PerformanceStatusColours1", "P&erformance Status Colours", display),
        Command("P_LitSections", "&Lit Sections...", perfColours, colour(ColorItem::P_LitSections)),
        Command("P_UnlitSections", "&Unlit Sections...", perfColours, colour(ColorItem::P_UnlitSections)),
        Command("P_Background", "&Background...", perfColours, colour(ColorItem::P_Background)),
        Command("P_Reset", "&Reset", perfColours, colour(ColorItem::P_Reset)),
        Command("F_Background", "&Bac&kground...", display, colour(ColorItem::F_Background)),

        Submenu("SoundOptions1", "&Sound Options", top),
        Check("Sound", "Operational &Sounds", sound, Id::Sound, [](const MenuClick& c) { Toggle(c, Id::Sound); }),
        Submenu("TestC", "&Hourly Clock Chime", sound),
        Radio("TestC1", "Chime &Once pre Hour", chime, "chime", Id::Chimer, 1,
              [](const MenuClick& c) {
                  // Each of the three sounding modes stores its value first and then gives a
                  // sample at once; the row that turns the chime off only stores 0.
                  ChimeItem(c, 1);
                  c.commands.time.PlayWaveFile("Cuckoo.wav", 1);
              }),
        Radio("TestCH", "Chime &Number of Hours", chime, "chime", Id::Chimer, 2,
              [](const MenuClick& c) {
                  ChimeItem(c, 2);
                  // Two plays stand as a sample of repeated chimes; the count does not depend on
                  // the present hour.
                  c.commands.time.PlayWaveFile("Cuckoo.wav", 2);
              }),
        Radio("TestCT", "Te&ll the Time  (T)", chime, "chime", Id::Chimer, 3,
              [](const MenuClick& c) {
                  ChimeItem(c, 3);
                  c.commands.time.SayTheTime();
              }),
        Radio("TestCX", "&Turn the !@#$% thing OFF !!!", chime, "chime", Id::Chimer, 0,
              [](const MenuClick& c) { ChimeItem(c, 0); }),
        Command("Vol", "Change System &Volume", sound, [](const MenuClick& c) { c.commands.system.VolumeControl(); }),

        Submenu("WallpaperOptions1", "&Wallpaper Options", top),
        Command("ChangeWallpaper", "Change &Wallpaper Now   (W)", wallpaper,
                [](const MenuClick& c) { c.commands.wallpaper.SetNextWallpaper(); }),
        Check("ChangeWallStartup", "&Change Wallpaper at Startup", wallpaper, Id::WallpaperChangeAtStartup,
              [](const MenuClick& c) { Toggle(c, Id::WallpaperChangeAtStartup); }),
        Command("PictureDirectory", "&Picture Directory...", wallpaper, PictureDirectoryItem),
        Command("AutoWallChange", "&Automatic Change Interval...", wallpaper,
                [](const MenuClick& c) {
                    if (PromptForInteger(c, "Change Wallpaper Interval", "Interval in seconds, 0 for No Automatic Change",
                                         Id::WallpaperChangeInterval)) {
                        // The interval is already in the settings here. `ArmWallpaperTimer` takes
                        // no argument, so it has to come after the prompt has stored the number.
                        c.commands.session.SaveSettings();
                        c.commands.wallpaper.ArmWallpaperTimer();
                    }
                }),
        Command("Delete1", "&Delete...", wallpaper, [](const MenuClick& c) { c.commands.wallpaper.DeleteCurrentPicture(); }),
        Separator("N6", wallpaper),
        // The order is "Wallpaper Random", its partner ticked when it is off; the direction
        // is "Wallpaper Sequential", Backwards ticked when it is off.
        Ticked(InGroup(Check("PicRandom", "Pick a picture &randomly", wallpaper, Id::WallpaperRandom,
                             [](const MenuClick& c) { SelectOrder(c, true); }),
                       "order")),
        OpensAsClick(Radio("PicSeq", "Pick a picture &sequentially", wallpaper, "order", Id::WallpaperRandom, false,
                           [](const MenuClick& c) { SelectOrder(c, false); })),
        Ticked(InGroup(Check("PicSeqFwd", "&Forwards", sequential, Id::WallpaperSequential,
                             [](const MenuClick& c) { SelectDirection(c, true); }),
                       "direction")),
        Radio("PicSeqBack", "&Backwards", sequential, "direction", Id::WallpaperSequential, false,
              [](const MenuClick& c) { SelectDirection(c, false); }),

        Submenu("PerformanceOptions1", "&Performance Options", top),
        Check("CPUMeter", "&CPU Meter Display", performance, Id::CpuMeter, CpuMeterItem),
        OpensAsClick(Submenu("PerfMenu", "&Performance Display (over Battery)", performance)),
        Ticked(Radio("PerfN", "&Normal Display", readout, "readout", Id::PerformanceDisplay, 1,
                     [](const MenuClick& c) { ReadoutItem(c, 1); })),
        Radio("PerfK", "In &Kbytes", readout, "readout", Id::PerformanceDisplay, 2,
              [](const MenuClick& c) { ReadoutItem(c, 2); }),
        Radio("PerfM", "In &Mbytes", readout, "readout", Id::PerformanceDisplay, 3,
              [](const MenuClick& c) { ReadoutItem(c, 3); }),
        Radio("PerfO", "Turn &Display Off", readout, "readout", Id::PerformanceDisplay, 0,
              [](const MenuClick& c) { ReadoutItem(c, 0); }),
        Command("PerformanceKey", "Performance &Key...", performance,
                [](const MenuClick& c) {
                    c.commands.perf.PerformanceKeyChooser();
                    // Nothing tells this branch whether the chooser changed anything, so the
                    // settings are applied each time it closes.
                    c.commands.perf.ApplyPerformanceSettings();
                }),
        Command("PerformanceDisplayInterval", "Performance/CPU Refresh &Interval...", performance,
                [](const MenuClick& c) {
                    if (PromptForInteger(c, "Performance Refresh Interval", "Interval in seconds, 0 for No Display",
                                         Id::PerformanceRefreshInterval)) {
                        // Saved first and then applied, so the new refresh interval takes effect
                        // without a restart.
                        c.commands.session.SaveSettings();
                        c.commands.perf.ApplyPerformanceSettings();
                    }
                }),

        Command("DateTime", "Dat&e and Time", top, [](const MenuClick& c) { c.commands.system.DateTimeSettings(); }),
        ModeMark("Timer4", "Stopwat&ch   (S=Start/Stop, R=Reset)", top, TimerMode::Stopwatch,
                 [](const MenuClick& c) { TimerItem(c, &TimeCommands::StopwatchMenuCommand); }),
        ModeMark("CounterMenu", "T&imer        (T=Time Set, S=Start/Stop)", top, TimerMode::Countdown,
                 [](const MenuClick& c) { TimerItem(c, &TimeCommands::CountdownMenuCommand); }),
        Command("mAlarm", "A&larms...", top,
                [](const MenuClick& c) {
                    c.commands.time.AlarmEditor();
                    // Saves whenever the editor returns, with no test for a change, unlike the
                    // battery warnings item, which saves only when its setup returns true.
                    c.commands.session.SaveSettings();
                }),
        Separator("N1", top),
        Command("Suspend", "Suspe&nd", top, [](const MenuClick& c) { c.commands.system.SuspendCommand(); }),
        Command("ExitWindows", "Sh&ut Down Windows", top, [](const MenuClick& c) { c.commands.system.ShutDownCommand(); }),
        Command("Run", "&Run...", top, [](const MenuClick& c) { c.commands.system.RunCommand(); }),
        Submenu("Other1", "Other& Bits", top),
    };
    // The user commands stay hidden until a load gives them a caption of their own.
    for (int n = 1; n <= UserCommandCount; ++n) {
        // Each closure captures its own copy of n, so the rows go on running different commands
        // after the loop ends. Name and caption start empty because both are worked out from n
        // below.
        MenuItem item = Hidden(Command("", "", other, [n](const MenuClick& c) { c.commands.system.RunUserCommand(n); }));
        // The digit 1 is appended as text, not added: n = 3 gives the name "U31", while the
        // caption is "U3".
        item.name = QStringLiteral("U%1").arg(n) + u'1';
        item.caption = QStringLiteral("U%1").arg(n);
        items.push_back(item);
    }
    // A second list is needed because the user command rows must come between "Other1" and these
    // rows; table order is menu order.
    const std::vector<MenuItem> rest = {
        Hidden(Separator("N5", other)),
        Command("SavePos", "&Save Options", other, [](const MenuClick& c) { c.commands.session.SaveSettings(); }),
        Submenu("OlderAPM", "&Allow for Older APM", other),
        Command("BatteryLife1", "&Battery Life Setup...", olderApm,
                [](const MenuClick& c) {
                    if (PromptForInteger(c, "Battery Life Setup", "Win95 needs the Battery Life (mins) for some Laptops",
                                         Id::BatteryLife))
                        c.commands.session.SaveSettings();
                }),
        Command("UpdateInterval", "&Update Interval...", olderApm,
                [](const MenuClick& c) {
                    if (PromptForInteger(c, "Update Interval", "Battery Check interval in seconds, 0 for Automatic",
                                         Id::UpdateInterval)) {
                        // Saving comes before the timer is armed again with the interval just
                        // stored. The battery life item above has no such timer to arm and only
                        // saves.
                        c.commands.session.SaveSettings();
                        c.commands.battery.ArmBatteryTimer();
                    }
                }),
        Command("BatteryWarnings", "Battery &Warnings...", other,
                [](const MenuClick& c) {
                    // A false result means there is nothing to save, so the settings file is left
                    // untouched.
                    if (c.commands.battery.BatteryWarningsSetup())
                        c.commands.session.SaveSettings();
                }),
        Command("Configuration1", "Edit &Configuration File...", other,
                [](const MenuClick& c) { c.commands.system.EditConfiguration(); }),
        Command("Reload1", "&Reload Configuration", other, [](const MenuClick& c) { c.commands.session.ReloadConfiguration(); }),
        Separator("N2", top),
        Command("Exit", "E&xit", top, [](const MenuClick& c) { c.commands.session.ExitCommand(); }),
    };
    items.insert(items.end(), rest.begin(), rest.end());
    return items;
}

}  // namespace

// The table is built once, on the first call, and the language makes that safe even if two threads
// call together. References to its rows stay valid until the program ends, because the vector is
// const and never grows.
const std::vector<MenuItem>& MenuItems()
{
    static const std::vector<MenuItem> items = buildMenuItems();
    return items;
}
