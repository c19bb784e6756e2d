#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class SettingsModel;

// `PopupMenu1`: the program's one command menu. Every item is a named member so that
// the dispatcher finds the clicked item by identity; each also carries its component
// name as objectName. Check marks are checkable actions; the radio groups are
// QActionGroups in which checking an item clears the others and clearing an item
// changes nothing else. The marks of the options are bound to their settings both ways.
//
// A click reaches `clicked` with the menu's check marks as they were before the click:
// the dispatcher, not the menu, decides what a click does to its own check mark. The
// click arrives from the event loop, after the menu has finished handling it.
class PopupMenu : public QObject {
    Q_OBJECT
public:
    PopupMenu(QWidget* parent, SettingsModel& settings);

    QMenu* menu = nullptr;  // the top level

    // Top level, in menu order.
    QAction* about = nullptr;
    QAction* N4 = nullptr;
    QAction* OnTop = nullptr;
    QAction* NoTitle = nullptr;
    QAction* MinimizeItem = nullptr;
    QAction* N3 = nullptr;
    QAction* DisplayOptions = nullptr;
    QAction* SoundOptions1 = nullptr;
    QAction* WallpaperOptions1 = nullptr;
    QAction* PerformanceOptions1 = nullptr;
    QAction* DateTime = nullptr;
    QAction* Timer4 = nullptr;
    QAction* CounterMenu = nullptr;
    QAction* mAlarm = nullptr;
    QAction* N1 = nullptr;
    QAction* Suspend = nullptr;
    QAction* ExitWindows = nullptr;
    QAction* Run = nullptr;
    QAction* Other1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Exit = nullptr;

    // "&Display Options".
    QMenu* displayOptionsMenu = nullptr;
    QAction* DisplayClock = nullptr;
    QAction* DisplayBatt = nullptr;
    QAction* DisplayIcons = nullptr;
    QAction* N7 = nullptr;
    QAction* ClockColours1 = nullptr;
    QMenu* clockColoursMenu = nullptr;
    QAction* C_LitSections = nullptr;
    QAction* C_UnlitSections = nullptr;
    QAction* C_Background = nullptr;
    QAction* C_Reset = nullptr;
    QAction* BatteryStatusColours1 = nullptr;
    QMenu* batteryStatusColoursMenu = nullptr;
    QAction* B_LitSections = nullptr;
    QAction* B_UnlitSections = nullptr;
    QAction* B_Background = nullptr;
    QAction* B_Reset = nullptr;
    QAction* PerformanceStatusColours1 = nullptr;
    QMenu* performanceStatusColoursMenu = nullptr;
    QAction* P_LitSections = nullptr;
    QAction* P_UnlitSections = nullptr;
    QAction* P_Background = nullptr;
    QAction* P_Reset = nullptr;
    QAction* F_Background = nullptr;

    // "&Sound Options".
    QMenu* soundOptionsMenu = nullptr;
    QAction* Sound = nullptr;
    QAction* TestC = nullptr;
    QMenu* chimeMenu = nullptr;
    QActionGroup* chimeGroup = nullptr;
    QAction* TestC1 = nullptr;
    QAction* TestCH = nullptr;
    QAction* TestCT = nullptr;
    QAction* TestCX = nullptr;
    QAction* Vol = nullptr;

    // "&Wallpaper Options".
    QMenu* wallpaperOptionsMenu = nullptr;
    QAction* ChangeWallpaper = nullptr;
    QAction* ChangeWallStartup = nullptr;
    QAction* PictureDirectory = nullptr;
    QAction* AutoWallChange = nullptr;
    QAction* Delete1 = nullptr;
    QAction* N6 = nullptr;
    QActionGroup* pictureOrderGroup = nullptr;  // PicRandom, PicSeq
    QAction* PicRandom = nullptr;
    QAction* PicSeq = nullptr;
    QMenu* picSeqMenu = nullptr;
    QActionGroup* pictureDirectionGroup = nullptr;  // PicSeqFwd, PicSeqBack
    QAction* PicSeqFwd = nullptr;
    QAction* PicSeqBack = nullptr;

    // "&Performance Options".
    QMenu* performanceOptionsMenu = nullptr;
    QAction* CPUMeter = nullptr;
    QAction* PerfMenu = nullptr;
    QMenu* perfDisplayMenu = nullptr;
    QActionGroup* perfDisplayGroup = nullptr;
    QAction* PerfN = nullptr;
    QAction* PerfK = nullptr;
    QAction* PerfM = nullptr;
    QAction* PerfO = nullptr;
    QAction* PerformanceKey = nullptr;
    QAction* PerformanceDisplayInterval = nullptr;

    // "Other& Bits".
    QMenu* otherBitsMenu = nullptr;
    QAction* U11 = nullptr;
    QAction* U21 = nullptr;
    QAction* U31 = nullptr;
    QAction* U41 = nullptr;
    QAction* U51 = nullptr;
    QAction* U61 = nullptr;
    QAction* U71 = nullptr;
    QAction* U81 = nullptr;
    QAction* U91 = nullptr;
    QAction* N5 = nullptr;
    QAction* SavePos = nullptr;
    QAction* OlderAPM = nullptr;
    QMenu* olderApmMenu = nullptr;
    QAction* BatteryLife1 = nullptr;
    QAction* UpdateInterval = nullptr;
    QAction* Configuration1 = nullptr;
    QAction* Reload1 = nullptr;

    // User command item n, 1 ... 9.
    QAction* userItem(int n) const;

    // A step of every load that ran to its end: each user option whose text differs from
    // its own digit gives its item that caption and shows it and N5. A load never hides an
    // item that an earlier load showed.
    void ShowUserOptions(const SettingsModel& settings);

signals:
    // An item was clicked, or the submenu of `PicSeq` or `PerfMenu` opened (then the
    // sender is that holder).
    void clicked(QAction* sender);

private:
    QAction* addItem(QMenu* parent, const char* name, const QString& caption);
    QAction* addSeparator(QMenu* parent, const char* name);
    QMenu* addSubmenu(QMenu* parent, const char* name, const QString& caption, QAction*& holder);
    QActionGroup* radioGroup(std::initializer_list<QAction*> items);
    void bindMarks(SettingsModel& settings);
    void deliverClick(QAction* item, bool checkedNow);
    void deliverLater(QAction* item);
    void noteToggled(QAction* item, bool checked);

    // For each radio item, the item its last check cleared (or null), so that the
    // check mark change made by the triggering can be undone before dispatch.
    QHash<QAction*, QPointer<QAction>> m_clearedBy;
    QPointer<QAction> m_justCleared;
};
