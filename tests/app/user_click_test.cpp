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

    void click(QAction* item)
    {
        item->trigger();
        QCoreApplication::sendPostedEvents();
    }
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
        if (calls.size() < 3)
            return calls;
        EXPECT_EQ(calls.first(), "HideTaskbarButton");
        EXPECT_EQ(calls.mid(calls.size() - 2), kAlwaysDoneTail);
        return calls.mid(1, calls.size() - 3);
    }

    RecordingMenuCommands commands;
    QWidget window;
    PopupMenu popup{&window, commands.store};
};

struct BranchRow {
    QAction* PopupMenu::*item;
    QStringList calls;
};

TEST_F(UserClickTest, EachItemRunsItsBranchBetweenTheAlwaysDoneSteps)
{
    const BranchRow rows[] = {
        {&PopupMenu::about, {"ShowAboutBox"}},
        {&PopupMenu::OnTop, {"StayOnTopCommand"}},
        {&PopupMenu::NoTitle, {"ToggleTitle"}},
        {&PopupMenu::MinimizeItem, {"ToggleMinimized"}},
        {&PopupMenu::DateTime, {"DateTimeSettings"}},
        {&PopupMenu::mAlarm, {"AlarmEditor", "SaveSettings"}},
        {&PopupMenu::Suspend, {"SuspendCommand"}},
        {&PopupMenu::ExitWindows, {"ShutDownCommand"}},
        {&PopupMenu::Run, {"RunCommand"}},
        {&PopupMenu::Exit, {"ExitCommand"}},
        {&PopupMenu::C_LitSections, {"ColorCommand(0)"}},
        {&PopupMenu::C_UnlitSections, {"ColorCommand(1)"}},
        {&PopupMenu::C_Background, {"ColorCommand(2)"}},
        {&PopupMenu::C_Reset, {"ColorCommand(3)"}},
        {&PopupMenu::B_LitSections, {"ColorCommand(4)"}},
        {&PopupMenu::B_UnlitSections, {"ColorCommand(5)"}},
        {&PopupMenu::B_Background, {"ColorCommand(6)"}},
        {&PopupMenu::B_Reset, {"ColorCommand(7)"}},
        {&PopupMenu::P_LitSections, {"ColorCommand(8)"}},
        {&PopupMenu::P_UnlitSections, {"ColorCommand(9)"}},
        {&PopupMenu::P_Background, {"ColorCommand(10)"}},
        {&PopupMenu::P_Reset, {"ColorCommand(11)"}},
        {&PopupMenu::F_Background, {"ColorCommand(12)"}},
        {&PopupMenu::Vol, {"VolumeControl"}},
        {&PopupMenu::ChangeWallpaper, {"SetNextWallpaper"}},
        {&PopupMenu::Delete1, {"DeleteCurrentPicture"}},
        {&PopupMenu::PerformanceKey, {"PerformanceKeyChooser", "ApplyPerformanceSettings"}},
        {&PopupMenu::SavePos, {"SaveSettings"}},
        {&PopupMenu::Configuration1, {"EditConfiguration"}},
        {&PopupMenu::Reload1, {"ReloadConfiguration"}},
        {&PopupMenu::U11, {"RunUserCommand(1)"}},
        {&PopupMenu::U51, {"RunUserCommand(5)"}},
        {&PopupMenu::U91, {"RunUserCommand(9)"}},
    };
    for (const BranchRow& row : rows) {
        QAction* item = popup.*row.item;
        SCOPED_TRACE(item->objectName().toStdString());
        commands.calls.clear();
        click(item);
        EXPECT_EQ(branchCalls(), row.calls);
    }
}

TEST_F(UserClickTest, OpeningThePerformanceDisplaySubmenuRunsOnlyTheAlwaysDoneSteps)
{
    open(popup.perfDisplayMenu);
    EXPECT_EQ(commands.calls, (QStringList{"HideTaskbarButton", "HideTaskbarButton", "UpdateBatteryStatus"}));
}

TEST_F(UserClickTest, AClickWithoutABranchStillEndsWithTheBatteryUpdate)
{
    UserClick(popup, commands.targets(), popup.DisplayOptions);
    EXPECT_EQ(commands.calls, (QStringList{"HideTaskbarButton", "HideTaskbarButton", "UpdateBatteryStatus"}));
}

TEST_F(UserClickTest, PlainCheckMarksToggleBothWays)
{
    const std::pair<QAction*, QStringList> rows[] = {
        {popup.DisplayBatt, {"ArrangeDisplays"}},
        {popup.Sound, {}},
        {popup.ChangeWallStartup, {}},
    };
    for (const auto& [item, calls] : rows) {
        SCOPED_TRACE(item->objectName().toStdString());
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
    popup.DisplayClock->setChecked(true);
    click(popup.DisplayClock);
    EXPECT_FALSE(popup.DisplayClock->isChecked());
    EXPECT_FALSE(popup.Timer4->isEnabled());
    EXPECT_FALSE(popup.CounterMenu->isEnabled());
    EXPECT_EQ(branchCalls(), (QStringList{"ClockModeOff", "ArrangeDisplays"}));

    commands.calls.clear();
    UserClick(popup, commands.targets(), popup.DisplayClock);
    EXPECT_TRUE(popup.DisplayClock->isChecked());
    EXPECT_TRUE(popup.Timer4->isEnabled());
    EXPECT_TRUE(popup.CounterMenu->isEnabled());
    EXPECT_EQ(branchCalls(), QStringList{"ArrangeDisplays"});
}

TEST_F(UserClickTest, IconsOnUpdatesTheBatteryBeforeTheLayout)
{
    popup.DisplayIcons->setChecked(true);
    click(popup.DisplayIcons);
    EXPECT_FALSE(popup.DisplayIcons->isChecked());
    EXPECT_EQ(branchCalls(), QStringList{"ArrangeDisplays"});

    commands.calls.clear();
    click(popup.DisplayIcons);
    EXPECT_TRUE(popup.DisplayIcons->isChecked());
    EXPECT_EQ(branchCalls(), (QStringList{"UpdateBatteryStatus", "ArrangeDisplays"}));
}

// Clicks on disabled items are called directly: the menu itself would not deliver them.
TEST_F(UserClickTest, StopwatchAndCountdownItemsActOnlyWhileTheClockIsShown)
{
    const std::pair<QAction*, QString> items[] = {
        {popup.Timer4, "StopwatchMenuCommand"},
        {popup.CounterMenu, "CountdownMenuCommand"},
    };
    for (const auto& [item, command] : items) {
        SCOPED_TRACE(item->objectName().toStdString());
        popup.DisplayClock->setChecked(true);
        commands.calls.clear();
        UserClick(popup, commands.targets(), item);
        EXPECT_EQ(branchCalls(), QStringList{command});

        popup.DisplayClock->setChecked(false);
        commands.calls.clear();
        UserClick(popup, commands.targets(), item);
        EXPECT_EQ(branchCalls(), QStringList{});
    }
}

TEST_F(UserClickTest, StopwatchItemDoesNotFlipItsOwnCheckMark)
{
    // Entering and leaving the mode is the stopwatch's own business; the click must
    // reach it with the check mark as the user saw it.
    popup.DisplayClock->setChecked(true);
    popup.Timer4->setChecked(true);
    click(popup.Timer4);
    EXPECT_TRUE(popup.Timer4->isChecked());
    EXPECT_EQ(branchCalls(), QStringList{"StopwatchMenuCommand"});
}

TEST_F(UserClickTest, ChimeItemsSetTheModeCheckThemselvesAndPlayASample)
{
    struct Row {
        QAction* PopupMenu::*item;
        int mode;
        QStringList calls;
    };
    const Row rows[] = {
        {&PopupMenu::TestC1, 1, {"PlayWaveFile(Cuckoo.wav,1)"}},
        {&PopupMenu::TestCH, 2, {"PlayWaveFile(Cuckoo.wav,2)"}},
        {&PopupMenu::TestCT, 3, {"SayTheTime"}},
        {&PopupMenu::TestCX, 0, {}},
    };
    for (const Row& row : rows) {
        QAction* item = popup.*row.item;
        for (QAction* before : popup.chimeGroup->actions()) {
            SCOPED_TRACE(item->objectName().toStdString() + " after " + before->objectName().toStdString());
            before->setChecked(true);
            commands.store.set({SettingId::Chimer}, 7);
            commands.calls.clear();
            click(item);
            EXPECT_EQ(commands.store.integer(SettingId::Chimer), row.mode);
            EXPECT_EQ(popup.chimeGroup->checkedAction(), item);
            EXPECT_EQ(branchCalls(), row.calls);
        }
    }
}

TEST_F(UserClickTest, PerformanceDisplayItemsSetTheModeAndTheRefreshTimer)
{
    struct Row {
        QAction* PopupMenu::*item;
        bool cpuMeter;
        int mode;
        QStringList calls;
    };
    const Row rows[] = {
        {&PopupMenu::PerfN, false, 1, {"SetPerformanceTimerEnabled(1)", "ApplyPerformanceSettings"}},
        {&PopupMenu::PerfK, false, 2, {"SetPerformanceTimerEnabled(1)", "ApplyPerformanceSettings"}},
        {&PopupMenu::PerfM, true, 3, {"SetPerformanceTimerEnabled(1)", "ApplyPerformanceSettings"}},
        {&PopupMenu::PerfO, false, 0, {"SetPerformanceTimerEnabled(0)", "ApplyPerformanceSettings"}},
        {&PopupMenu::PerfO, true, 0, {"ApplyPerformanceSettings"}},
    };
    for (const Row& row : rows) {
        QAction* item = popup.*row.item;
        SCOPED_TRACE(item->objectName().toStdString());
        popup.CPUMeter->setChecked(row.cpuMeter);
        popup.PerfK->setChecked(true);
        commands.store.set({SettingId::PerformanceDisplay}, 9);
        commands.calls.clear();
        click(item);
        EXPECT_EQ(commands.store.integer(SettingId::PerformanceDisplay), row.mode);
        EXPECT_EQ(popup.perfDisplayGroup->checkedAction(), item);
        EXPECT_EQ(popup.CPUMeter->isChecked(), row.cpuMeter);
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
    const Row rows[] = {
        {true, 0, {"SetCpuBarVisible(0)", "SetPerformanceTimerEnabled(0)"}},
        {true, 2, {"SetCpuBarVisible(0)"}},
        {false, 0, {"SetCpuBarVisible(1)", "SetPerformanceTimerEnabled(1)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "checked " << row.checked << " mode " << row.mode);
        popup.CPUMeter->setChecked(row.checked);
        commands.store.set({SettingId::PerformanceDisplay}, row.mode);
        commands.calls.clear();
        click(popup.CPUMeter);
        EXPECT_EQ(popup.CPUMeter->isChecked(), !row.checked);
        EXPECT_EQ(branchCalls(), row.calls);
    }
}

struct PromptRow {
    QAction* PopupMenu::*item;
    SettingId setting;
    const char* caption;
    const char* prompt;
    QStringList afterStore;
};

const PromptRow kNumberPrompts[] = {
    {&PopupMenu::UpdateInterval, SettingId::UpdateInterval, "Update Interval",
     "Battery Check interval in seconds, 0 for Automatic", {"SaveSettings", "ArmBatteryTimer"}},
    {&PopupMenu::BatteryLife1, SettingId::BatteryLife, "Battery Life Setup",
     "Win95 needs the Battery Life (mins) for some Laptops", {"SaveSettings"}},
    {&PopupMenu::AutoWallChange, SettingId::WallpaperChangeInterval, "Change Wallpaper Interval",
     "Interval in seconds, 0 for No Automatic Change", {"SaveSettings", "ArmWallpaperTimer"}},
    {&PopupMenu::PerformanceDisplayInterval, SettingId::PerformanceRefreshInterval, "Performance Refresh Interval",
     "Interval in seconds, 0 for No Display", {"SaveSettings", "ApplyPerformanceSettings"}},
};

QString PromptCall(const PromptRow& row, const QString& shown)
{
    return QString("InputQuery(%1|%2|%3)").arg(row.caption, row.prompt, shown);
}

TEST_F(UserClickTest, NumberPromptOkStoresTheIntegerAndRunsTheFollowUp)
{
    for (const PromptRow& row : kNumberPrompts) {
        SCOPED_TRACE(row.caption);
        commands.store.set({row.setting}, -15);
        commands.promptReply = "90";
        commands.calls.clear();
        click(popup.*row.item);
        EXPECT_EQ(commands.store.integer(row.setting), 90);
        EXPECT_EQ(branchCalls(), QStringList{PromptCall(row, "-15")} + row.afterStore);
    }
}

TEST_F(UserClickTest, NumberPromptCancelChangesNothing)
{
    for (const PromptRow& row : kNumberPrompts) {
        SCOPED_TRACE(row.caption);
        commands.store.set({row.setting}, 60);
        commands.promptReply.reset();
        commands.calls.clear();
        click(popup.*row.item);
        EXPECT_EQ(commands.store.integer(row.setting), 60);
        EXPECT_EQ(branchCalls(), QStringList{PromptCall(row, "60")});
    }
}

// The error escapes the click: the value is kept, nothing is saved and the battery
// update that ends every other click does not run.
TEST_F(UserClickTest, NumberPromptWithTextThatIsNoIntegerRaisesTheConversionError)
{
    for (const PromptRow& row : kNumberPrompts) {
        for (const char* typed : {"abc", "12abc", "", "9999999999"}) {
            SCOPED_TRACE(std::string(row.caption) + " / " + typed);
            commands.store.set({row.setting}, 60);
            commands.promptReply = typed;
            commands.calls.clear();
            try {
                UserClick(popup, commands.targets(), popup.*row.item);
                ADD_FAILURE() << "no error raised";
            } catch (const UserError& error) {
                EXPECT_EQ(error.text(), QString("'%1' is not a valid integer value").arg(typed));
            }
            EXPECT_EQ(commands.store.integer(row.setting), 60);
            EXPECT_EQ(commands.calls, (QStringList{"HideTaskbarButton", PromptCall(row, "60")}));
        }
    }
}

TEST_F(UserClickTest, PictureDirectoryOkCountsSavesAndStartsTheListAgain)
{
    commands.promptReply = "/home/me/pictures/";
    commands.pictureCount = 3;
    click(popup.PictureDirectory);
    EXPECT_EQ(std::get<QString>(commands.store.get({SettingId::WallpaperDirectory})), "/home/me/pictures/");
    EXPECT_EQ(branchCalls(), (QStringList{
                                 "InputQuery(Wallpaper Picture Directory|Specify the directory ending with a \\|"
                                 "c:\\windows\\)",
                                 "CountPictures(/home/me/pictures/)",
                                 "ShowInformation(I found 3 bitmaps and jpegs.)",
                                 "SaveSettings",
                                 "ResetPictureIndex",
                             }));
}

TEST_F(UserClickTest, PictureDirectoryCancelChangesNothing)
{
    commands.promptReply.reset();
    click(popup.PictureDirectory);
    EXPECT_EQ(std::get<QString>(commands.store.get({SettingId::WallpaperDirectory})), "c:\\windows\\");
    EXPECT_EQ(branchCalls().size(), 1);
}

}  // namespace
