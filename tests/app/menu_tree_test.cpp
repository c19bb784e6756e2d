#include "app/popup_menu.h"
#include "config/settings_model.h"

#include <QAction>
#include <QCoreApplication>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

struct ItemRow {
    QAction* PopupMenu::*member;
    const char* name;
    const char* caption;  // "-" for a separator
    const char* parent;   // the component name of the holder, "PopupMenu1" at the top
    bool checkable;
    bool checked;
    bool visible;
};

// Every item in menu order under each parent, as the menu is designed.
const ItemRow kItems[] = {
    {&PopupMenu::about, "about", "&About", "PopupMenu1", false, false, true},
    {&PopupMenu::N4, "N4", "-", "PopupMenu1", false, false, true},
    {&PopupMenu::OnTop, "OnTop", "Stay On &Top", "PopupMenu1", true, false, true},
    {&PopupMenu::NoTitle, "NoTitle", "&No Title", "PopupMenu1", true, false, true},
    {&PopupMenu::MinimizeItem, "MinimizeItem", "&Minimize", "PopupMenu1", true, false, true},
    {&PopupMenu::N3, "N3", "-", "PopupMenu1", false, false, true},
    {&PopupMenu::DisplayOptions, "DisplayOptions", "&Display Options", "PopupMenu1", false, false, true},
    {&PopupMenu::SoundOptions1, "SoundOptions1", "&Sound Options", "PopupMenu1", false, false, true},
    {&PopupMenu::WallpaperOptions1, "WallpaperOptions1", "&Wallpaper Options", "PopupMenu1", false, false, true},
    {&PopupMenu::PerformanceOptions1, "PerformanceOptions1", "&Performance Options", "PopupMenu1", false, false,
     true},
    {&PopupMenu::DateTime, "DateTime", "Dat&e and Time", "PopupMenu1", false, false, true},
    {&PopupMenu::Timer4, "Timer4", "Stopwat&ch   (S=Start/Stop, R=Reset)", "PopupMenu1", true, false, true},
    {&PopupMenu::CounterMenu, "CounterMenu", "T&imer        (T=Time Set, S=Start/Stop)", "PopupMenu1", true, false,
     true},
    {&PopupMenu::mAlarm, "mAlarm", "A&larms...", "PopupMenu1", false, false, true},
    {&PopupMenu::N1, "N1", "-", "PopupMenu1", false, false, true},
    {&PopupMenu::Suspend, "Suspend", "Suspe&nd", "PopupMenu1", false, false, true},
    {&PopupMenu::ExitWindows, "ExitWindows", "Sh&ut Down Windows", "PopupMenu1", false, false, true},
    {&PopupMenu::Run, "Run", "&Run...", "PopupMenu1", false, false, true},
    {&PopupMenu::Other1, "Other1", "Other& Bits", "PopupMenu1", false, false, true},
    {&PopupMenu::N2, "N2", "-", "PopupMenu1", false, false, true},
    {&PopupMenu::Exit, "Exit", "E&xit", "PopupMenu1", false, false, true},

    {&PopupMenu::DisplayClock, "DisplayClock", "&Clock", "DisplayOptions", true, false, true},
    {&PopupMenu::DisplayBatt, "DisplayBatt", "&Battery/Performance", "DisplayOptions", true, false, true},
    {&PopupMenu::DisplayIcons, "DisplayIcons", "&Icons", "DisplayOptions", true, false, true},
    {&PopupMenu::N7, "N7", "-", "DisplayOptions", false, false, true},
    {&PopupMenu::ClockColours1, "ClockColours1", "C&lock Colours", "DisplayOptions", false, false, true},
    {&PopupMenu::BatteryStatusColours1, "BatteryStatusColours1", "B&attery Status Colours", "DisplayOptions", false,
     false, true},
    {&PopupMenu::PerformanceStatusColours1, "PerformanceStatusColours1", "P&erformance Status Colours",
     "DisplayOptions", false, false, true},
    {&PopupMenu::F_Background, "F_Background", "&Bac&kground...", "DisplayOptions", false, false, true},
    {&PopupMenu::C_LitSections, "C_LitSections", "&Lit Sections...", "ClockColours1", false, false, true},
    {&PopupMenu::C_UnlitSections, "C_UnlitSections", "&Unlit Sections...", "ClockColours1", false, false, true},
    {&PopupMenu::C_Background, "C_Background", "&Background...", "ClockColours1", false, false, true},
    {&PopupMenu::C_Reset, "C_Reset", "&Reset", "ClockColours1", false, false, true},
    {&PopupMenu::B_LitSections, "B_LitSections", "&Lit Sections...", "BatteryStatusColours1", false, false, true},
    {&PopupMenu::B_UnlitSections, "B_UnlitSections", "&Unlit Sections...", "BatteryStatusColours1", false, false,
     true},
    {&PopupMenu::B_Background, "B_Background", "&Background...", "BatteryStatusColours1", false, false, true},
    {&PopupMenu::B_Reset, "B_Reset", "&Reset", "BatteryStatusColours1", false, false, true},
    {&PopupMenu::P_LitSections, "P_LitSections", "&Lit Sections...", "PerformanceStatusColours1", false, false,
     true},
    {&PopupMenu::P_UnlitSections, "P_UnlitSections", "&Unlit Sections...", "PerformanceStatusColours1", false,
     false, true},
    {&PopupMenu::P_Background, "P_Background", "&Background...", "PerformanceStatusColours1", false, false, true},
    {&PopupMenu::P_Reset, "P_Reset", "&Reset", "PerformanceStatusColours1", false, false, true},

    {&PopupMenu::Sound, "Sound", "Operational &Sounds", "SoundOptions1", true, false, true},
    {&PopupMenu::TestC, "TestC", "&Hourly Clock Chime", "SoundOptions1", false, false, true},
    {&PopupMenu::Vol, "Vol", "Change System &Volume", "SoundOptions1", false, false, true},
    {&PopupMenu::TestC1, "TestC1", "Chime &Once pre Hour", "TestC", true, false, true},
    {&PopupMenu::TestCH, "TestCH", "Chime &Number of Hours", "TestC", true, false, true},
    {&PopupMenu::TestCT, "TestCT", "Te&ll the Time  (T)", "TestC", true, false, true},
    {&PopupMenu::TestCX, "TestCX", "&Turn the !@#$% thing OFF !!!", "TestC", true, false, true},

    {&PopupMenu::ChangeWallpaper, "ChangeWallpaper", "Change &Wallpaper Now   (W)", "WallpaperOptions1", false,
     false, true},
    {&PopupMenu::ChangeWallStartup, "ChangeWallStartup", "&Change Wallpaper at Startup", "WallpaperOptions1", true,
     false, true},
    {&PopupMenu::PictureDirectory, "PictureDirectory", "&Picture Directory...", "WallpaperOptions1", false, false,
     true},
    {&PopupMenu::AutoWallChange, "AutoWallChange", "&Automatic Change Interval...", "WallpaperOptions1", false,
     false, true},
    {&PopupMenu::Delete1, "Delete1", "&Delete...", "WallpaperOptions1", false, false, true},
    {&PopupMenu::N6, "N6", "-", "WallpaperOptions1", false, false, true},
    {&PopupMenu::PicRandom, "PicRandom", "Pick a picture &randomly", "WallpaperOptions1", true, true, true},
    {&PopupMenu::PicSeq, "PicSeq", "Pick a picture &sequentially", "WallpaperOptions1", true, false, true},
    {&PopupMenu::PicSeqFwd, "PicSeqFwd", "&Forwards", "PicSeq", true, true, true},
    {&PopupMenu::PicSeqBack, "PicSeqBack", "&Backwards", "PicSeq", true, false, true},

    {&PopupMenu::CPUMeter, "CPUMeter", "&CPU Meter Display", "PerformanceOptions1", true, false, true},
    {&PopupMenu::PerfMenu, "PerfMenu", "&Performance Display (over Battery)", "PerformanceOptions1", false, false,
     true},
    {&PopupMenu::PerformanceKey, "PerformanceKey", "Performance &Key...", "PerformanceOptions1", false, false, true},
    {&PopupMenu::PerformanceDisplayInterval, "PerformanceDisplayInterval", "Performance/CPU Refresh &Interval...",
     "PerformanceOptions1", false, false, true},
    {&PopupMenu::PerfN, "PerfN", "&Normal Display", "PerfMenu", true, true, true},
    {&PopupMenu::PerfK, "PerfK", "In &Kbytes", "PerfMenu", true, false, true},
    {&PopupMenu::PerfM, "PerfM", "In &Mbytes", "PerfMenu", true, false, true},
    {&PopupMenu::PerfO, "PerfO", "Turn &Display Off", "PerfMenu", true, false, true},

    {&PopupMenu::U11, "U11", "U1", "Other1", false, false, false},
    {&PopupMenu::U21, "U21", "U2", "Other1", false, false, false},
    {&PopupMenu::U31, "U31", "U3", "Other1", false, false, false},
    {&PopupMenu::U41, "U41", "U4", "Other1", false, false, false},
    {&PopupMenu::U51, "U51", "U5", "Other1", false, false, false},
    {&PopupMenu::U61, "U61", "U6", "Other1", false, false, false},
    {&PopupMenu::U71, "U71", "U7", "Other1", false, false, false},
    {&PopupMenu::U81, "U81", "U8", "Other1", false, false, false},
    {&PopupMenu::U91, "U91", "U9", "Other1", false, false, false},
    {&PopupMenu::N5, "N5", "-", "Other1", false, false, false},
    {&PopupMenu::SavePos, "SavePos", "&Save Options", "Other1", false, false, true},
    {&PopupMenu::OlderAPM, "OlderAPM", "&Allow for Older APM", "Other1", false, false, true},
    {&PopupMenu::Configuration1, "Configuration1", "Edit &Configuration File...", "Other1", false, false, true},
    {&PopupMenu::Reload1, "Reload1", "&Reload Configuration", "Other1", false, false, true},
    {&PopupMenu::BatteryLife1, "BatteryLife1", "&Battery Life Setup...", "OlderAPM", false, false, true},
    {&PopupMenu::UpdateInterval, "UpdateInterval", "&Update Interval...", "OlderAPM", false, false, true},
};

struct Placement {
    QString parent;
    int position = -1;
};

// Walks the menu as a user sees it: each action under the holder whose submenu lists it.
void Walk(QMenu* menu, const QString& holderName, std::map<QAction*, Placement>& out)
{
    const auto actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        out[actions[i]] = {holderName, i};
        if (QMenu* sub = actions[i]->menu())
            Walk(sub, actions[i]->objectName(), out);
    }
}

class MenuTree : public ::testing::Test {
protected:
    MenuTree()
    {
        QObject::connect(&popup, &PopupMenu::clicked, [this](QAction* sender) { clicks.push_back(sender); });
    }

    SettingsModel settings;
    QWidget window;
    PopupMenu popup{&window, settings};
    std::vector<QAction*> clicks;
};

TEST_F(MenuTree, EveryItemHasItsNameCaptionPlaceAndInitialState)
{
    std::map<QAction*, Placement> placed;
    Walk(popup.menu, "PopupMenu1", placed);
    ASSERT_EQ(placed.size(), std::size(kItems));

    std::map<QString, int> nextPosition;
    for (const ItemRow& row : kItems) {
        SCOPED_TRACE(row.name);
        QAction* item = popup.*row.member;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectName(), row.name);
        ASSERT_EQ(placed.count(item), 1u);
        EXPECT_EQ(placed[item].parent, row.parent);
        EXPECT_EQ(placed[item].position, nextPosition[row.parent]++) << "menu order";
        if (QString(row.caption) == "-")
            EXPECT_TRUE(item->isSeparator());
        else
            EXPECT_EQ(item->text(), row.caption);
        EXPECT_EQ(item->isCheckable(), row.checkable);
        EXPECT_EQ(item->isChecked(), row.checked);
        EXPECT_EQ(item->isVisible(), row.visible);
        // A hidden action reports itself disabled; shown, every item is enabled.
        item->setVisible(true);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(item->shortcut().isEmpty());
    }
}

TEST_F(MenuTree, AboutIsTheDefaultItemAndTheMenuBelongsToTheWindow)
{
    EXPECT_EQ(popup.menu->defaultAction(), popup.about);
    EXPECT_EQ(popup.menu->parentWidget(), &window);
}

TEST_F(MenuTree, SubmenusAreTheHoldersMenus)
{
    const std::pair<QAction*, QMenu*> holders[] = {
        {popup.DisplayOptions, popup.displayOptionsMenu},
        {popup.ClockColours1, popup.clockColoursMenu},
        {popup.BatteryStatusColours1, popup.batteryStatusColoursMenu},
        {popup.PerformanceStatusColours1, popup.performanceStatusColoursMenu},
        {popup.SoundOptions1, popup.soundOptionsMenu},
        {popup.TestC, popup.chimeMenu},
        {popup.WallpaperOptions1, popup.wallpaperOptionsMenu},
        {popup.PicSeq, popup.picSeqMenu},
        {popup.PerformanceOptions1, popup.performanceOptionsMenu},
        {popup.PerfMenu, popup.perfDisplayMenu},
        {popup.Other1, popup.otherBitsMenu},
        {popup.OlderAPM, popup.olderApmMenu},
    };
    for (const auto& [holder, submenu] : holders) {
        SCOPED_TRACE(holder->objectName().toStdString());
        EXPECT_EQ(holder->menu(), submenu);
    }
}

TEST_F(MenuTree, RadioGroupsHoldTheirItems)
{
    const std::pair<QActionGroup*, QList<QAction*>> groups[] = {
        {popup.chimeGroup, {popup.TestC1, popup.TestCH, popup.TestCT, popup.TestCX}},
        {popup.pictureOrderGroup, {popup.PicRandom, popup.PicSeq}},
        {popup.pictureDirectionGroup, {popup.PicSeqFwd, popup.PicSeqBack}},
        {popup.perfDisplayGroup, {popup.PerfN, popup.PerfK, popup.PerfM, popup.PerfO}},
    };
    for (const auto& [group, members] : groups)
        EXPECT_EQ(group->actions(), members);
}

// Checking a radio item clears the others of its group; clearing one changes nothing else.
TEST_F(MenuTree, CheckingARadioItemClearsItsPartnersAndClearingChangesNothingElse)
{
    popup.TestCH->setChecked(true);
    popup.TestCT->setChecked(true);
    EXPECT_FALSE(popup.TestCH->isChecked());
    EXPECT_TRUE(popup.TestCT->isChecked());

    popup.TestCT->setChecked(false);
    for (QAction* item : popup.chimeGroup->actions())
        EXPECT_FALSE(item->isChecked()) << item->objectName().toStdString();

    // Groups of different parents do not interfere.
    popup.PicSeqBack->setChecked(true);
    EXPECT_TRUE(popup.PicRandom->isChecked());
    EXPECT_FALSE(popup.PicSeqFwd->isChecked());
}

TEST_F(MenuTree, ItemsWithABranchDeliverTheirClick)
{
    for (QAction* item : {popup.about, popup.Exit, popup.C_Reset, popup.U51, popup.UpdateInterval, popup.OnTop}) {
        clicks.clear();
        item->trigger();
        EXPECT_TRUE(clicks.empty()) << "delivered inside the menu's own handling";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(clicks, std::vector<QAction*>{item}) << item->objectName().toStdString();
    }
}

TEST_F(MenuTree, OnlyPicSeqAndPerfMenuReportTheOpeningOfTheirSubmenu)
{
    const std::pair<QMenu*, QAction*> opening[] = {
        {popup.picSeqMenu, popup.PicSeq},
        {popup.perfDisplayMenu, popup.PerfMenu},
        {popup.displayOptionsMenu, nullptr},
        {popup.chimeMenu, nullptr},
        {popup.olderApmMenu, nullptr},
    };
    for (const auto& [submenu, holder] : opening) {
        SCOPED_TRACE(submenu->objectName().toStdString());
        clicks.clear();
        submenu->popup(QPoint(0, 0));
        submenu->hide();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(clicks, holder ? std::vector<QAction*>{holder} : std::vector<QAction*>{});
    }
}

}  // namespace
