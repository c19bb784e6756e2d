#include "app/popup_menu.h"

#include "app/setting_marks.h"
#include "config/settings_model.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>

PopupMenu::PopupMenu(QWidget* parent, SettingsModel& settings)
    : QObject(parent)
{
    menu = new QMenu(parent);
    menu->setObjectName("PopupMenu1");

    about = addItem(menu, "about", "&About");
    menu->setDefaultAction(about);
    N4 = addSeparator(menu, "N4");
    OnTop = addItem(menu, "OnTop", "Stay On &Top");
    NoTitle = addItem(menu, "NoTitle", "&No Title");
    MinimizeItem = addItem(menu, "MinimizeItem", "&Minimize");
    N3 = addSeparator(menu, "N3");

    displayOptionsMenu = addSubmenu(menu, "DisplayOptions", "&Display Options", DisplayOptions);
    DisplayClock = addItem(displayOptionsMenu, "DisplayClock", "&Clock");
    DisplayBatt = addItem(displayOptionsMenu, "DisplayBatt", "&Battery/Performance");
    DisplayIcons = addItem(displayOptionsMenu, "DisplayIcons", "&Icons");
    N7 = addSeparator(displayOptionsMenu, "N7");
    clockColoursMenu = addSubmenu(displayOptionsMenu, "ClockColours1", "C&lock Colours", ClockColours1);
    C_LitSections = addItem(clockColoursMenu, "C_LitSections", "&Lit Sections...");
    C_UnlitSections = addItem(clockColoursMenu, "C_UnlitSections", "&Unlit Sections...");
    C_Background = addItem(clockColoursMenu, "C_Background", "&Background...");
    C_Reset = addItem(clockColoursMenu, "C_Reset", "&Reset");
    batteryStatusColoursMenu =
        addSubmenu(displayOptionsMenu, "BatteryStatusColours1", "B&attery Status Colours", BatteryStatusColours1);
    B_LitSections = addItem(batteryStatusColoursMenu, "B_LitSections", "&Lit Sections...");
    B_UnlitSections = addItem(batteryStatusColoursMenu, "B_UnlitSections", "&Unlit Sections...");
    B_Background = addItem(batteryStatusColoursMenu, "B_Background", "&Background...");
    B_Reset = addItem(batteryStatusColoursMenu, "B_Reset", "&Reset");
    performanceStatusColoursMenu = addSubmenu(displayOptionsMenu, "PerformanceStatusColours1",
                                              "P&erformance Status Colours", PerformanceStatusColours1);
    P_LitSections = addItem(performanceStatusColoursMenu, "P_LitSections", "&Lit Sections...");
    P_UnlitSections = addItem(performanceStatusColoursMenu, "P_UnlitSections", "&Unlit Sections...");
    P_Background = addItem(performanceStatusColoursMenu, "P_Background", "&Background...");
    P_Reset = addItem(performanceStatusColoursMenu, "P_Reset", "&Reset");
    F_Background = addItem(displayOptionsMenu, "F_Background", "&Bac&kground...");

    soundOptionsMenu = addSubmenu(menu, "SoundOptions1", "&Sound Options", SoundOptions1);
    Sound = addItem(soundOptionsMenu, "Sound", "Operational &Sounds");
    chimeMenu = addSubmenu(soundOptionsMenu, "TestC", "&Hourly Clock Chime", TestC);
    TestC1 = addItem(chimeMenu, "TestC1", "Chime &Once pre Hour");
    TestCH = addItem(chimeMenu, "TestCH", "Chime &Number of Hours");
    TestCT = addItem(chimeMenu, "TestCT", "Te&ll the Time  (T)");
    TestCX = addItem(chimeMenu, "TestCX", "&Turn the !@#$% thing OFF !!!");
    chimeGroup = radioGroup({TestC1, TestCH, TestCT, TestCX});
    Vol = addItem(soundOptionsMenu, "Vol", "Change System &Volume");

    wallpaperOptionsMenu = addSubmenu(menu, "WallpaperOptions1", "&Wallpaper Options", WallpaperOptions1);
    ChangeWallpaper = addItem(wallpaperOptionsMenu, "ChangeWallpaper", "Change &Wallpaper Now   (W)");
    ChangeWallStartup = addItem(wallpaperOptionsMenu, "ChangeWallStartup", "&Change Wallpaper at Startup");
    PictureDirectory = addItem(wallpaperOptionsMenu, "PictureDirectory", "&Picture Directory...");
    AutoWallChange = addItem(wallpaperOptionsMenu, "AutoWallChange", "&Automatic Change Interval...");
    Delete1 = addItem(wallpaperOptionsMenu, "Delete1", "&Delete...");
    N6 = addSeparator(wallpaperOptionsMenu, "N6");
    PicRandom = addItem(wallpaperOptionsMenu, "PicRandom", "Pick a picture &randomly");
    picSeqMenu = addSubmenu(wallpaperOptionsMenu, "PicSeq", "Pick a picture &sequentially", PicSeq);
    PicSeqFwd = addItem(picSeqMenu, "PicSeqFwd", "&Forwards");
    PicSeqBack = addItem(picSeqMenu, "PicSeqBack", "&Backwards");
    pictureOrderGroup = radioGroup({PicRandom, PicSeq});
    pictureDirectionGroup = radioGroup({PicSeqFwd, PicSeqBack});

    performanceOptionsMenu =
        addSubmenu(menu, "PerformanceOptions1", "&Performance Options", PerformanceOptions1);
    CPUMeter = addItem(performanceOptionsMenu, "CPUMeter", "&CPU Meter Display");
    perfDisplayMenu =
        addSubmenu(performanceOptionsMenu, "PerfMenu", "&Performance Display (over Battery)", PerfMenu);
    PerfN = addItem(perfDisplayMenu, "PerfN", "&Normal Display");
    PerfK = addItem(perfDisplayMenu, "PerfK", "In &Kbytes");
    PerfM = addItem(perfDisplayMenu, "PerfM", "In &Mbytes");
    PerfO = addItem(perfDisplayMenu, "PerfO", "Turn &Display Off");
    perfDisplayGroup = radioGroup({PerfN, PerfK, PerfM, PerfO});
    PerformanceKey = addItem(performanceOptionsMenu, "PerformanceKey", "Performance &Key...");
    PerformanceDisplayInterval = addItem(performanceOptionsMenu, "PerformanceDisplayInterval",
                                         "Performance/CPU Refresh &Interval...");

    DateTime = addItem(menu, "DateTime", "Dat&e and Time");
    Timer4 = addItem(menu, "Timer4", "Stopwat&ch   (S=Start/Stop, R=Reset)");
    CounterMenu = addItem(menu, "CounterMenu", "T&imer        (T=Time Set, S=Start/Stop)");
    mAlarm = addItem(menu, "mAlarm", "A&larms...");
    N1 = addSeparator(menu, "N1");
    Suspend = addItem(menu, "Suspend", "Suspe&nd");
    ExitWindows = addItem(menu, "ExitWindows", "Sh&ut Down Windows");
    Run = addItem(menu, "Run", "&Run...");

    otherBitsMenu = addSubmenu(menu, "Other1", "Other& Bits", Other1);
    QAction** userItems[] = {&U11, &U21, &U31, &U41, &U51, &U61, &U71, &U81, &U91};
    for (int n = 1; n <= 9; ++n) {
        const QByteArray name = "U" + QByteArray::number(n) + "1";
        QAction* item = addItem(otherBitsMenu, name.constData(), "U" + QString::number(n));
        item->setVisible(false);
        *userItems[n - 1] = item;
    }
    N5 = addSeparator(otherBitsMenu, "N5");
    N5->setVisible(false);
    SavePos = addItem(otherBitsMenu, "SavePos", "&Save Options");
    olderApmMenu = addSubmenu(otherBitsMenu, "OlderAPM", "&Allow for Older APM", OlderAPM);
    BatteryLife1 = addItem(olderApmMenu, "BatteryLife1", "&Battery Life Setup...");
    UpdateInterval = addItem(olderApmMenu, "UpdateInterval", "&Update Interval...");
    Configuration1 = addItem(otherBitsMenu, "Configuration1", "Edit &Configuration File...");
    Reload1 = addItem(otherBitsMenu, "Reload1", "&Reload Configuration");

    N2 = addSeparator(menu, "N2");
    Exit = addItem(menu, "Exit", "E&xit");

    // The check marks each item carries; `about` is a radio item with no partner that
    // is never checked, so it needs no check mark at all.
    for (QAction* item : {OnTop, NoTitle, MinimizeItem, DisplayClock, DisplayBatt, DisplayIcons, Sound,
                          ChangeWallStartup, CPUMeter, Timer4, CounterMenu})
        item->setCheckable(true);
    PicRandom->setChecked(true);
    PicSeqFwd->setChecked(true);
    PerfN->setChecked(true);

    // Of the submenu holders only these two report their opening as a click.
    connect(picSeqMenu, &QMenu::aboutToShow, this, [this] { deliverLater(PicSeq); });
    connect(perfDisplayMenu, &QMenu::aboutToShow, this, [this] { deliverLater(PerfMenu); });
    bindMarks(settings);
}

void PopupMenu::bindMarks(SettingsModel& settings)
{
    using Id = SettingId;
    const std::pair<QAction*, Id> checkMarks[] = {
        {DisplayIcons, Id::Icons}, {DisplayClock, Id::Clock}, {DisplayBatt, Id::BatteryStatus},
        {OnTop, Id::StayOnTop}, {Sound, Id::Sound}, {MinimizeItem, Id::Minimized}, {NoTitle, Id::HideTitle},
        {ChangeWallStartup, Id::WallpaperChangeAtStartup}, {CPUMeter, Id::CpuMeter},
        {PicRandom, Id::WallpaperRandom}, {PicSeqFwd, Id::WallpaperSequential},
    };
    for (const auto& [item, id] : checkMarks)
        BindCheckMark(item, settings, id);
    // Each order and direction has the other as its partner: exactly one of each is
    // ticked after a load.
    BindRadioItem(PicSeq, settings, Id::WallpaperRandom, false);
    BindRadioItem(PicSeqBack, settings, Id::WallpaperSequential, false);
    const std::pair<QAction*, int> chimes[] = {{TestCX, 0}, {TestC1, 1}, {TestCH, 2}, {TestCT, 3}};
    for (const auto& [item, mode] : chimes)
        BindRadioItem(item, settings, Id::Chimer, mode);
    const std::pair<QAction*, int> readouts[] = {{PerfO, 0}, {PerfN, 1}, {PerfK, 2}, {PerfM, 3}};
    for (const auto& [item, mode] : readouts)
        BindRadioItem(item, settings, Id::PerformanceDisplay, mode);
}

void PopupMenu::ShowUserOptions(const SettingsModel& settings)
{
    for (int n = 1; n <= UserCommandCount; ++n) {
        const QString caption = settings.text({SettingId::UserOption, n});
        if (caption == QString::number(n))
            continue;
        QAction* item = userItem(n);
        item->setText(caption);
        item->setVisible(true);
        N5->setVisible(true);
    }
}

QAction* PopupMenu::userItem(int n) const
{
    const QAction* const items[] = {U11, U21, U31, U41, U51, U61, U71, U81, U91};
    return n >= 1 && n <= 9 ? const_cast<QAction*>(items[n - 1]) : nullptr;
}

QAction* PopupMenu::addItem(QMenu* parent, const char* name, const QString& caption)
{
    QAction* item = parent->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, [this, item](bool checked) { deliverClick(item, checked); });
    return item;
}

QAction* PopupMenu::addSeparator(QMenu* parent, const char* name)
{
    QAction* separator = parent->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

QMenu* PopupMenu::addSubmenu(QMenu* parent, const char* name, const QString& caption, QAction*& holder)
{
    QMenu* submenu = parent->addMenu(caption);
    submenu->setObjectName(QString::fromLatin1(name) + "Menu");
    holder = submenu->menuAction();
    holder->setObjectName(QString::fromLatin1(name));
    return submenu;
}

QActionGroup* PopupMenu::radioGroup(std::initializer_list<QAction*> items)
{
    auto* group = new QActionGroup(this);
    // Checking an item clears the others; clearing one leaves the others as they are.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* item : items) {
        item->setCheckable(true);
        group->addAction(item);
        connect(item, &QAction::toggled, this, [this, item](bool checked) { noteToggled(item, checked); });
    }
    return group;
}

// A checking within a group first clears the item that was checked, then reports the
// newly checked item; pairing the two tells which item each check displaced.
void PopupMenu::noteToggled(QAction* item, bool checked)
{
    if (!checked) {
        const auto members = item->actionGroup()->actions();
        const bool displaced = std::any_of(members.begin(), members.end(),
                                           [item](QAction* other) { return other != item && other->isChecked(); });
        if (displaced)
            m_justCleared = item;
        return;
    }
    m_clearedBy.insert(item, m_justCleared);
    m_justCleared = nullptr;
}

// Triggering a checkable action flips its check mark (and, in a group, clears the
// partner) before anyone hears of the click. The branches decide the check marks
// themselves, so the flip is undone first.
void PopupMenu::deliverClick(QAction* item, bool checkedNow)
{
    if (item->isCheckable()) {
        if (checkedNow) {
            const QPointer<QAction> displaced = m_clearedBy.value(item);
            item->setChecked(false);
            if (displaced)
                displaced->setChecked(true);
        } else {
            item->setChecked(true);
        }
    }
    deliverLater(item);
}

// Qt's menu code is built without exception support, so an error escaping a branch must
// not unwind through it (its guards would stay set and the menu would stop answering).
// The click is handled from the event loop once the menu is done with it, where the
// application's error box catches what escapes.
void PopupMenu::deliverLater(QAction* item)
{
    QMetaObject::invokeMethod(this, [this, item] { emit clicked(item); }, Qt::QueuedConnection);
}
