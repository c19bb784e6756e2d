/*
 * Checks which commands each menu item leads to, and in what order, by running UserClick against a
 * recorder that logs calls instead of acting. Most clicks go through the popup's clicked signal;
 * some call UserClick directly, where the menu would not deliver the click or where an error has
 * to reach the test. branchCalls strips the steps common to every completed click and leaves those
 * of the item's own branch. The log grows until it is cleared, so tests clear it between clicks.
 */
#include "app/user_click.h"

#include "app/popup_menu.h"
#include "base/user_error.h"
#include "fakes/recording_menu_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The last two calls of a click that runs to its end, in this order. HideTaskbarButton is also the
// first call, so it shows up twice.
const QStringList kAlwaysDoneTail = {"HideTaskbarButton", "UpdateBatteryStatus"};

// The menu wired to the dispatcher as the main window wires it: a click arrives
// through the menu's `clicked`.
class UserClickTest : public ::testing::Test {
protected:
    UserClickTest()
    {
        QObject::connect(&popup, &PopupMenu::clicked,
                         [this](QAction* sender) { UserClick(popup, commands.targets(), sender); });
    }

    // Qt flips a checkable item inside trigger(), yet the tests expect one flip in all, made by
    // the dispatcher. The popup therefore has to hand the click over with the mark as it was
    // before. Delivery is posted, so nothing is recorded until the events are sent.
    void click(QAction* item)
    {
        item->trigger();
        QCoreApplication::sendPostedEvents();
    }
    // Opening a submenu sends no trigger, so the signal is emitted by hand, without putting a menu
    // on screen.
    void open(QMenu* submenu)
    {
        emit submenu->aboutToShow();
        QCoreApplication::sendPostedEvents();
    }

    // The calls of the branch alone, after checking that the click began and ended
    // with the always-done steps.
    QStringList branchCalls()
    {
        const QStringList& calls = commands.calls;
        EXPECT_GE(calls.size(), 3);
        // Taking the first entry of an empty list is not allowed, so a short log is returned as it
        // is and shows in the caller's failure.
        if (calls.size() < 3)
            return calls;
        EXPECT_EQ(calls.first(), "HideTaskbarButton");
        EXPECT_EQ(calls.mid(calls.size() - 2), kAlwaysDoneTail);
        // For "about" the log has four calls, so mid(1, 1) leaves ShowAboutBox. With three calls
        // it is mid(1, 0), an empty list, which means that the item has no command of its own.
        return calls.mid(1, calls.size() - 3);
    }

    // The popup is built from the window and the recorder's store, so it comes last. Sharing that
    // store lets a test set a value that both the menu and the commands see.
    RecordingMenuCommands commands;
    QWidget window;
    PopupMenu popup{&window, commands.store};
};

struct BranchRow {
    const char* item;
    QStringList calls;
};

TEST_F(UserClickTest, EachItemRunsItsBranchBetweenTheAlwaysDoneSteps)
{
    // The colour numbers run on across the prefixes: C_ has 0 to 3, B_ 4 to 7, P_ 8 to 11, and
    // F_Background is 12. Reordering items within a prefix would shift what a click recolours. For
    // the user commands the number is the first digit of the name, so U51 runs 5.
    const BranchRow rows[] = {
        {"about", {"ShowAboutBox"}},
        {"OnTop", {"StayOnTopCommand"}},
        {"NoTitle", {"ToggleTitle"}},
        {"MinimizeItem", {"ToggleMinimized"}},
        {"DateTime", {"DateTimeSettings"}},
        {"mAlarm", {"AlarmEditor", "SaveSettings"}},
        {"Suspend", {"SuspendCommand"}},
        {"ExitWindows", {"ShutDownCommand"}},
        {"Run", {"RunCommand"}},
        {"Exit", {"ExitCommand"}},
        {"C_LitSections", {"ColorCommand(0)"}},
        {"C_UnlitSections", {"ColorCommand(1)"}},
        {"C_Background", {"ColorCommand(2)"}},
        {"C_Reset", {"ColorCommand(3)"}},
        {"B_LitSections", {"ColorCommand(4)"}},
        {"B_UnlitSections", {"ColorCommand(5)"}},
        {"B_Background", {"ColorCommand(6)"}},
        {"B_Reset", {"ColorCommand(7)"}},
        {"P_LitSections", {"ColorCommand(8)"}},
        {"P_UnlitSections", {"ColorCommand(9)"}},
        {"P_Background", {"ColorCommand(10)"}},
        {"P_Reset", {"ColorCommand(11)"}},
        {"F_Background", {"ColorCommand(12)"}},
        {"Vol", {"VolumeControl"}},
        {"ChangeWallpaper", {"SetNextWallpaper"}},
        {"Delete1", {"DeleteCurrentPicture"}},
        {"PerformanceKey", {"PerformanceKeyChooser", "ApplyPerformanceSettings"}},
        {"SavePos", {"SaveSettings"}},
        {"BatteryWarnings", {"BatteryWarningsSetup", "SaveSettings"}},
        {"Configuration1", {"EditConfiguration"}},
        {"Reload1", {"ReloadConfiguration"}},
        {"U11", {"RunUserCommand(1)"}},
        {"U51", {"RunUserCommand(5)"}},
        {"U91", {"RunUserCommand(9)"}},
    };
    for (const BranchRow& row : rows) {
        QAction* item = popup.item(row.item);
        SCOPED_TRACE(item->objectName().toStdString());
        commands.calls.clear();
        click(item);
        EXPECT_EQ(branchCalls(), row.calls);
    }
}

TEST_F(UserClickTest, OpeningThePerformanceDisplaySubmenuRunsOnlyTheAlwaysDoneSteps)
{
    open(popup.submenu("PerfMenu"));
    // Exactly the three common calls: opening this submenu reaches the dispatcher but leads to no
    // command.
    EXPECT_EQ(commands.calls, (QStringList{"HideTaskbarButton", "HideTaskbarButton", "UpdateBatteryStatus"}));
}

TEST_F(UserClickTest, AClickWithoutABranchStillEndsWithTheBatteryUpdate)
{
    // Called directly, because opening this submenu is not reported by the menu.
    UserClick(popup, commands.targets(), popup.item("DisplayOptions"));
    EXPECT_EQ(commands.calls, (QStringList{"HideTaskbarButton", "HideTaskbarButton", "UpdateBatteryStatus"}));
}

TEST_F(UserClickTest, PlainCheckMarksToggleBothWays)
{
    // The mark is the whole effect of Sound and ChangeWallStartup, hence their empty lists;
    // DisplayBatt also changes the layout.
    const std::pair<QAction*, QStringList> rows[] = {
        {popup.item("DisplayBatt"), {"ArrangeDisplays"}},
        {popup.item("Sound"), {}},
        {popup.item("ChangeWallStartup"), {}},
    };
    for (const auto& [item, calls] : rows) {
        SCOPED_TRACE(item->objectName().toStdString());
        // The start state is set by hand, so each direction is tested by itself and does not lean
        // on the click before it.
        for (bool before : {false, true}) {
            item->setChecked(before);
            commands.calls.clear();
            click(item);
            EXPECT_EQ(item->isChecked(), !before);
            EXPECT_EQ(branchCalls(), calls);
        }
    }
}

TEST_F(UserClickTest, ClockOffDisablesTheStopwatchAndCountdownAndClearsTheirState)
{
    popup.item("DisplayClock")->setChecked(true);
    click(popup.item("DisplayClock"));
    EXPECT_FALSE(popup.item("DisplayClock")->isChecked());
    EXPECT_FALSE(popup.item("Timer4")->isEnabled());
    EXPECT_FALSE(popup.item("CounterMenu")->isEnabled());
    // The modes are switched off before the displays are arranged, so the layout already finds the
    // clock gone. Turning the clock on again needs the layout step alone.
    EXPECT_EQ(branchCalls(), (QStringList{"ClockModeOff", "ArrangeDisplays"}));

    commands.calls.clear();
    // No trigger() here and so no flip by Qt, yet the mark has to turn on: the toggle belongs to
    // UserClick.
    UserClick(popup, commands.targets(), popup.item("DisplayClock"));
    EXPECT_TRUE(popup.item("DisplayClock")->isChecked());
    EXPECT_TRUE(popup.item("Timer4")->isEnabled());
    EXPECT_TRUE(popup.item("CounterMenu")->isEnabled());
    EXPECT_EQ(branchCalls(), QStringList{"ArrangeDisplays"});
}

TEST_F(UserClickTest, IconsOnUpdatesTheBatteryBeforeTheLayout)
{
    popup.item("DisplayIcons")->setChecked(true);
    click(popup.item("DisplayIcons"));
    EXPECT_FALSE(popup.item("DisplayIcons")->isChecked());
    EXPECT_EQ(branchCalls(), QStringList{"ArrangeDisplays"});

    commands.calls.clear();
    click(popup.item("DisplayIcons"));
    EXPECT_TRUE(popup.item("DisplayIcons")->isChecked());
    // This battery update is part of the branch and comes on top of the closing one: the full log
    // has five calls, of which the middle two are left. Hiding the icons needs no such update.
    EXPECT_EQ(branchCalls(), (QStringList{"UpdateBatteryStatus", "ArrangeDisplays"}));
}

// Clicks on disabled items are called directly: the menu itself would not deliver them.
TEST_F(UserClickTest, StopwatchAndCountdownItemsActOnlyWhileTheClockIsShown)
{
    const std::pair<QAction*, QString> items[] = {
        {popup.item("Timer4"), "StopwatchMenuCommand"},
        {popup.item("CounterMenu"), "CountdownMenuCommand"},
    };
    for (const auto& [item, command] : items) {
        SCOPED_TRACE(item->objectName().toStdString());
        popup.item("DisplayClock")->setChecked(true);
        commands.calls.clear();
        UserClick(popup, commands.targets(), item);
        EXPECT_EQ(branchCalls(), QStringList{command});

        popup.item("DisplayClock")->setChecked(false);
        commands.calls.clear();
        UserClick(popup, commands.targets(), item);
        // With the clock off the click still runs to its end, so the log has its three common
        // calls and only the branch is empty.
        EXPECT_EQ(branchCalls(), QStringList{});
    }
}

TEST_F(UserClickTest, StopwatchItemDoesNotFlipItsOwnCheckMark)
{
    // Entering and leaving the mode is the stopwatch's own business; the click must
    // reach it with the check mark as the user saw it.
    popup.item("DisplayClock")->setChecked(true);
    popup.item("Timer4")->setChecked(true);
    // trigger() would clear a ticked item by itself, so the mark being on afterwards shows that
    // the flip was taken back and that the dispatcher added none.
    click(popup.item("Timer4"));
    EXPECT_TRUE(popup.item("Timer4")->isChecked());
    EXPECT_EQ(branchCalls(), QStringList{"StopwatchMenuCommand"});
}

// Each row is tried after each item of the group, itself included, since a click on the item
// already ticked must still set the mode and play its sample.
TEST_F(UserClickTest, ChimeItemsSetTheModeCheckThemselvesAndPlayASample)
{
    struct Row {
        const char* item;
        int mode;
        QStringList calls;
    };
    const Row rows[] = {
        {"TestC1", 1, {"PlayWaveFile(Cuckoo.wav,1)"}},
        {"TestCH", 2, {"PlayWaveFile(Cuckoo.wav,2)"}},
        {"TestCT", 3, {"SayTheTime"}},
        {"TestCX", 0, {}},
    };
    for (const Row& row : rows) {
        QAction* item = popup.item(row.item);
        for (QAction* before : popup.group("chime")->actions()) {
            SCOPED_TRACE(item->objectName().toStdString() + " after " + before->objectName().toStdString());
            before->setChecked(true);
            // 7 is the mode of no row, so the expected value can only come from the click. It is
            // set after the mark, in case ticking an item writes the key as well.
            commands.store.set({SettingId::Chimer}, 7);
            commands.calls.clear();
            click(item);
            EXPECT_EQ(commands.store.integer(SettingId::Chimer), row.mode);
            EXPECT_EQ(popup.group("chime")->checkedAction(), item);
            EXPECT_EQ(branchCalls(), row.calls);
        }
    }
}

TEST_F(UserClickTest, PerformanceDisplayItemsSetTheModeAndTheRefreshTimer)
{
    struct Row {
        const char* item;
        bool cpuMeter;
        int mode;
        QStringList calls;
    };
    // PerfO appears twice: without the CPU meter it stops the timer, while with the meter on the
    // timer is still needed and no timer call is made. The three readout modes start it in each of
    // their rows.
    const Row rows[] = {
        {"PerfN", false, 1, {"SetPerformanceTimerEnabled(1)", "ApplyPerformanceSettings"}},
        {"PerfK", false, 2, {"SetPerformanceTimerEnabled(1)", "ApplyPerformanceSettings"}},
        {"PerfM", true, 3, {"SetPerformanceTimerEnabled(1)", "ApplyPerformanceSettings"}},
        {"PerfO", false, 0, {"SetPerformanceTimerEnabled(0)", "ApplyPerformanceSettings"}},
        {"PerfO", true, 0, {"ApplyPerformanceSettings"}},
    };
    for (const Row& row : rows) {
        QAction* item = popup.item(row.item);
        SCOPED_TRACE(item->objectName().toStdString());
        popup.item("CPUMeter")->setChecked(row.cpuMeter);
        // A fixed starting mark, so for the PerfK row the click lands on an item that is already
        // ticked.
        popup.item("PerfK")->setChecked(true);
        commands.store.set({SettingId::PerformanceDisplay}, 9);
        commands.calls.clear();
        click(item);
        EXPECT_EQ(commands.store.integer(SettingId::PerformanceDisplay), row.mode);
        EXPECT_EQ(popup.group("readout")->checkedAction(), item);
        // Choosing a readout must leave the meter's own mark alone.
        EXPECT_EQ(popup.item("CPUMeter")->isChecked(), row.cpuMeter);
        EXPECT_EQ(branchCalls(), row.calls);
    }
}

TEST_F(UserClickTest, CpuMeterOffStopsTheRefreshOnlyWhenNoReadOutIsShown)
{
    struct Row {
        bool checked;
        int mode;
        QStringList calls;
    };
    // Turning the meter off with mode 2 makes no timer call, because the readout still needs the
    // refresh; with mode 0 nothing does, so it stops. Turning the meter on starts it.
    const Row rows[] = {
        {true, 0, {"SetCpuBarVisible(0)", "SetPerformanceTimerEnabled(0)"}},
        {true, 2, {"SetCpuBarVisible(0)"}},
        {false, 0, {"SetCpuBarVisible(1)", "SetPerformanceTimerEnabled(1)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "checked " << row.checked << " mode " << row.mode);
        popup.item("CPUMeter")->setChecked(row.checked);
        commands.store.set({SettingId::PerformanceDisplay}, row.mode);
        commands.calls.clear();
        click(popup.item("CPUMeter"));
        EXPECT_EQ(popup.item("CPUMeter")->isChecked(), !row.checked);
        EXPECT_EQ(branchCalls(), row.calls);
    }
}

// One number prompt: the item that opens it, the key it edits, the two texts it shows and the
// calls expected once the new value is stored.
struct PromptRow {
    const char* item;
    SettingId setting;
    const char* caption;
    const char* prompt;
    QStringList afterStore;
};

// Each list begins with SaveSettings, so the value is on its way to the file before a timer is
// armed or the display changes. BatteryLife1 has nothing further to bring up to date.
const PromptRow kNumberPrompts[] = {
    {"UpdateInterval", SettingId::UpdateInterval, "Update Interval",
     "Battery Check interval in seconds, 0 for Automatic", {"SaveSettings", "ArmBatteryTimer"}},
    {"BatteryLife1", SettingId::BatteryLife, "Battery Life Setup",
     "Win95 needs the Battery Life (mins) for some Laptops", {"SaveSettings"}},
    {"AutoWallChange", SettingId::WallpaperChangeInterval, "Change Wallpaper Interval",
     "Interval in seconds, 0 for No Automatic Change", {"SaveSettings", "ArmWallpaperTimer"}},
    {"PerformanceDisplayInterval", SettingId::PerformanceRefreshInterval, "Performance Refresh Interval",
     "Interval in seconds, 0 for No Display", {"SaveSettings", "ApplyPerformanceSettings"}},
};

QString PromptCall(const PromptRow& row, const QString& shown)
{
    // The three texts go in with one arg() call, which fills all places in a single pass, so a
    // percent sign within a text is not taken for a place.
    return QString("InputQuery(%1|%2|%3)").arg(row.caption, row.prompt, shown);
}

TEST_F(UserClickTest, NumberPromptOkStoresTheIntegerAndRunsTheFollowUp)
{
    for (const PromptRow& row : kNumberPrompts) {
        SCOPED_TRACE(row.caption);
        // A negative number shows that the prompt offers the stored value as it stands, without
        // limiting it, and that 90 did not come from before.
        commands.store.set({row.setting}, -15);
        commands.promptReply = "90";
        commands.calls.clear();
        click(popup.item(row.item));
        EXPECT_EQ(commands.store.integer(row.setting), 90);
        // For UpdateInterval this is the prompt showing -15, then SaveSettings, then
        // ArmBatteryTimer.
        EXPECT_EQ(branchCalls(), QStringList{PromptCall(row, "-15")} + row.afterStore);
    }
}

// Like the number prompts, the dialog of values saves at OK only.
TEST_F(UserClickTest, BatteryWarningsCancelledSavesNothing)
{
    commands.dialogReply = false;
    commands.calls.clear();
    click(popup.item("BatteryWarnings"));
    EXPECT_EQ(branchCalls(), QStringList{"BatteryWarningsSetup"});
}

TEST_F(UserClickTest, NumberPromptCancelChangesNothing)
{
    for (const PromptRow& row : kNumberPrompts) {
        SCOPED_TRACE(row.caption);
        commands.store.set({row.setting}, 60);
        // No reply at all stands for Cancel. That differs from an empty text, which is an OK and
        // raises the conversion error in the test below.
        commands.promptReply.reset();
        commands.calls.clear();
        click(popup.item(row.item));
        EXPECT_EQ(commands.store.integer(row.setting), 60);
        EXPECT_EQ(branchCalls(), QStringList{PromptCall(row, "60")});
    }
}

// The error escapes the click: the value is kept, nothing is saved and the battery
// update that ends every other click does not run.
TEST_F(UserClickTest, NumberPromptWithTextThatIsNoIntegerRaisesTheConversionError)
{
    for (const PromptRow& row : kNumberPrompts) {
        // Four ways to fail: no digits, digits followed by letters, no text, and a number above
        // 2147483647, the largest a 32-bit int can hold. The second shows that a valid beginning
        // is not accepted.
        for (const char* typed : {"abc", "12abc", "", "9999999999"}) {
            SCOPED_TRACE(std::string(row.caption) + " / " + typed);
            commands.store.set({row.setting}, 60);
            commands.promptReply = typed;
            commands.calls.clear();
            try {
                // Called directly so that the error comes straight to the catch below; through
                // click() it would have to pass Qt's event delivery.
                UserClick(popup, commands.targets(), popup.item(row.item));
                ADD_FAILURE() << "no error raised";
            } catch (const UserError& error) {
                EXPECT_EQ(error.text(), QString("'%1' is not a valid integer value").arg(typed));
            }
            EXPECT_EQ(commands.store.integer(row.setting), 60);
            // The whole log is compared, not the branch, because the closing steps are absent and
            // branchCalls() would fail on that.
            EXPECT_EQ(commands.calls, (QStringList{"HideTaskbarButton", PromptCall(row, "60")}));
        }
    }
}

TEST_F(UserClickTest, PictureDirectoryOkCountsSavesAndStartsTheListAgain)
{
    commands.store.set({SettingId::WallpaperDirectory}, QStringLiteral("/home/me/Pictures/"));
    // Typed without the closing slash the prompt asks for, and in another case than the old value:
    // it has to be stored and counted exactly as typed.
    commands.promptReply = "/home/me/pictures";
    commands.pictureCount = 3;
    click(popup.item("PictureDirectory"));
    EXPECT_EQ(std::get<QString>(commands.store.get({SettingId::WallpaperDirectory})), "/home/me/pictures");
    // The index and the last picture shown are forgotten before the save, so that the
    // file does not name a picture of another directory.
    EXPECT_EQ(branchCalls(), (QStringList{
                                 "InputQuery(Wallpaper Picture Directory|Specify the directory ending with a /|"
                                 "/home/me/Pictures/)",
                                 "CountPictures(/home/me/pictures)",
                                 "ShowInformation(I found 3 bitmaps and jpegs.)",
                                 "ResetPictureIndex",
                                 "SaveSettings",
                             }));
}

TEST_F(UserClickTest, PictureDirectoryCancelChangesNothing)
{
    const QString before = commands.store.text(SettingId::WallpaperDirectory);
    commands.promptReply.reset();
    click(popup.item("PictureDirectory"));
    EXPECT_EQ(commands.store.text(SettingId::WallpaperDirectory), before);
    // The prompt is the only call: the pictures are not counted, the index is not reset and
    // nothing is saved.
    EXPECT_EQ(branchCalls().size(), 1);
}

}  // namespace
