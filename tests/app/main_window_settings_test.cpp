/*
 * Checks that settings pass correctly between the NUBO.INI file, the settings model and the live
 * window. A test typically writes the file or changes the model, has the session save or load, and
 * then reads the window's own widgets and menu items. Where one rig saves and a second one loads,
 * the value must have gone through the file, since the two share nothing but the directory. Other
 * tests cover the colour commands, the picture order, the user items, and files that cannot be
 * read or written.
 */
#include "app/error_box.h"
#include "app/main_window.h"
#include "app/popup_menu.h"
#include "config/settings.h"
#include "main_window_fixture.h"
#include "base/date_time.h"
#include "widgets/led_clock.h"
#include "widgets/led_label.h"
#include "widgets/neato_meter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <map>
#include <vector>

namespace {

// Every check mark the settings file holds.
const std::vector<const char*> StoredCheckMarks = {
    "DisplayIcons", "DisplayClock", "DisplayBatt", "OnTop", "Sound", "MinimizeItem", "NoTitle", "ChangeWallStartup",
    "CPUMeter", "PicRandom", "PicSeqFwd",
};

// Adds nothing to the fixture; it names the suite and serves as the base of the parameterised one
// below.
class LiveSettingsTest : public MainWindowTest {};

// A value of the key's type that no other key has, and not the one it had before.
SettingValue distinctiveValue(const SettingDeclaration& declaration, int position, const SettingValue& before)
{
    // The position keeps the values apart: position 4 gives the integer 1004 and the colour
    // 0x00102034. A Boolean has no third value, so it is just flipped and may equal that of
    // another key. For dates, month, day and minute cycle separately and repeat together only
    // after 420 positions; position 13 gives month 2, day 14 and minute 13.
    switch (declaration.type) {
    case SettingType::Boolean: return !std::get<bool>(before);
    case SettingType::Integer: return 1000 + position;
    case SettingType::Colour: return 0x00102030 + position;
    case SettingType::String: return QStringLiteral("caf\u00e9 %1 of %2").arg(position).arg(declaration.iniKey);
    case SettingType::DateTime: return EncodeDateTime({2031, 1 + position % 12, 1 + position % 28}, {7, position % 60, 5});
    }
    return {};
}

// Snapshot of the declared settings under their names in the file, so that two snapshots can be
// compared entry by entry.
std::map<QString, SettingValue> everyValue(MainWindowRig& rig)
{
    std::map<QString, SettingValue> values;
    for (const SettingDeclaration& declaration : SettingDeclarations())
        values[declaration.iniKey] = rig.settings().get(declaration.key);
    return values;
}

// Each key alone takes a value of its own in one window, goes through the file and
// comes back in a fresh window, and no other key moves with it: a key bound to the
// wrong place, not written, not read or sharing its place with another shows here.
TEST_F(LiveSettingsTest, EveryDeclaredKeyRoundTripsAloneThroughTheWindow)
{
    // Removes the file first so that nothing saved for an earlier key is left in it. The first
    // window saves with the change made, and the second, built afresh, can know of the change only
    // from the file.
    const auto loadedFromSave = [this](const std::function<void(SettingsModel&)>& change) {
        QFile::remove(iniPath());
        auto first = makeRig();
        change(first->settings());
        first->session().SaveSettings();
        auto second = makeRig();
        second->session().LoadSettings();
        return everyValue(*second);
    };
    // The other way in: the text stands in the file as a user would type it, and no save comes
    // before the load.
    const auto loadedFromText = [this](const QString& body) {
        writeIni(body);
        auto rig = makeRig();
        rig->session().LoadSettings();
        return everyValue(*rig);
    };
    // A saved file and one without keys need not load alike, so each key is compared with the
    // baseline that was made the same way as its own file.
    const std::map<QString, SettingValue> savedBaseline = loadedFromSave([](SettingsModel&) {});
    const std::map<QString, SettingValue> defaultsBaseline = loadedFromText(QString());

    const std::vector<SettingDeclaration>& declarations = SettingDeclarations();
    for (int position = 0; position < int(declarations.size()); ++position) {
        const SettingDeclaration& declaration = declarations[size_t(position)];
        // `written` decides the route as well as the baseline. A key that is not written has to be
        // a string, because std::get<QString> below throws for another type.
        const std::map<QString, SettingValue>& baseline = declaration.written ? savedBaseline : defaultsBaseline;
        const SettingValue value = distinctiveValue(declaration, position, baseline.at(declaration.iniKey));
        // Only the user writes the keys that are not written.
        std::map<QString, SettingValue> loaded =
            declaration.written
                ? loadedFromSave([&](SettingsModel& settings) { settings.set(declaration.key, value); })
                : loadedFromText(declaration.iniKey + u'=' + std::get<QString>(value) + u'\n');
        // Goes through the whole baseline, not just the changed key: that one must have the new
        // value and the rest must equal the baseline.
        for (const auto& [key, expected] : baseline) {
            if (key == declaration.iniKey)
                EXPECT_EQ(loaded[key], value) << key.toStdString() << " did not come back";
            else
                EXPECT_EQ(loaded[key], expected) << key.toStdString() << " moved with " << declaration.iniKey.toStdString();
        }
    }
}

TEST_F(LiveSettingsTest, SavedCheckMarksColoursAndPositionComeBackInAFreshWindow)
{
    auto first = makeRig();
    PopupMenu& menu = first->menu();
    // Each check mark the opposite of its default, so a value that is not written or
    // not read shows as a difference.
    for (const char* item : StoredCheckMarks)
        menu.item(item)->setChecked(!menu.item(item)->isChecked());
    SettingsModel& settings = first->settings();
    settings.set(SettingId::ClockLit, 0x123456);
    // Stored as an int and compared with clBtnFace itself after the load, so the conversions on
    // the way must keep its bits.
    settings.set(SettingId::ClockBack, int(clBtnFace));
    settings.set(SettingId::BattStatUnlit, 0x010203);
    settings.set(SettingId::PerfStatBack, 0x0000FF);
    settings.set(SettingId::Background, 0x00AA00);
    // Moved as a window manager moves the shown window.
    first->form->show();
    first->form->setGeometry(QRect(QPoint(123, 45), first->form->size()));
    settings.set(SettingId::BatteryLife, 99);
    first->session().SaveSettings();

    auto second = makeRig();
    second->session().LoadSettings();

    // The first window is still alive, so its menu holds the flipped marks to compare with.
    const PopupMenu& loaded = second->menu();
    for (const char* item : StoredCheckMarks)
        EXPECT_EQ(loaded.item(item)->isChecked(), menu.item(item)->isChecked()) << menu.item(item)->objectName().toStdString();
    // Read from the widgets and not from the model, which shows that the load reached them:
    // LEDClock1 for the Clock colours, LEDLabel1 for BattStat and LEDLabel3 for PerfStat.
    EXPECT_EQ(second->components().LEDClock1->litColor(), 0x123456u);
    EXPECT_EQ(second->components().LEDClock1->backColor(), clBtnFace);
    EXPECT_EQ(second->components().LEDLabel1->unlitColor(), 0x010203u);
    EXPECT_EQ(second->components().LEDLabel3->backColor(), 0x0000FFu);
    EXPECT_EQ(second->form->windowColor(), 0x00AA00u);
    EXPECT_EQ(second->form->outerPosition(), QPoint(123, 45));
    EXPECT_EQ(second->settings().integer(SettingId::BatteryLife), 99);
}

TEST_F(LiveSettingsTest, LoadGivesTheCopiesTheirGroupsColours)
{
    // Seven different numbers, so a mixed-up colour shows: 255, 1 and 2 must reach LEDLabel4, 3, 4
    // and 5 must reach LEDLabel2, and 6 must reach both meters.
    writeIni("Colors - Clock - Lit=255\nColors - Clock - UnLit=1\nColors - Clock - Back=2\n"
             "Colors - BattStat - Lit=3\nColors - BattStat - UnLit=4\nColors - BattStat - Back=5\n"
             "Colors - Background=6\n");
    auto rig = makeRig();
    rig->session().LoadSettings();
    TForm1& form = *rig->form;

    EXPECT_EQ(form.components().LEDLabel4->litColor(), 255u);
    EXPECT_EQ(form.components().LEDLabel4->unlitColor(), 1u);
    EXPECT_EQ(form.components().LEDLabel4->backColor(), 2u);
    EXPECT_EQ(form.components().LEDLabel2->litColor(), 3u);
    EXPECT_EQ(form.components().LEDLabel2->unlitColor(), 4u);
    EXPECT_EQ(form.components().LEDLabel2->backColor(), 5u);
    EXPECT_EQ(form.components().NeatoMeter1->backColor(), 6u);
    EXPECT_EQ(form.components().NeatoMeter2->backColor(), 6u);
}

TEST_F(LiveSettingsTest, ClockColourCommandLeavesTheStopwatchReadoutUntilTheNextLoad)
{
    auto rig = makeRig();
    TForm1& form = *rig->form;
    const TColor before = form.components().LEDLabel4->litColor();
    // Takes the place of the colour dialog and answers at once, whatever colour it is offered.
    form.setColorPicker([](TColor) { return std::optional<TColor>(0x00ABCDEF); });

    form.ColorCommand(ColorItem::C_LitSections);
    EXPECT_EQ(form.components().LEDClock1->litColor(), 0x00ABCDEFu);
    EXPECT_EQ(form.components().LEDLabel4->litColor(), before);

    // Saved first so that the load finds the picked colour in the file. It is the load that brings
    // LEDLabel4 into line with LEDClock1.
    rig->session().SaveSettings();
    rig->session().LoadSettings();
    EXPECT_EQ(form.components().LEDLabel4->litColor(), 0x00ABCDEFu);
}

TEST_F(LiveSettingsTest, CancelledBatteryColourStillCopiesLabel1ToLabel2)
{
    auto rig = makeRig();
    TForm1& form = *rig->form;
    rig->settings().set(SettingId::BattStatBack, 0x00111111);
    // An empty optional is the answer of a cancelled dialog. The command still has to finish its
    // copying step, so LEDLabel2 ends with the 0x00111111 that LEDLabel1 got from the model.
    form.setColorPicker([](TColor) { return std::optional<TColor>(); });

    form.ColorCommand(ColorItem::B_Background);
    EXPECT_EQ(form.components().LEDLabel1->backColor(), 0x00111111u);
    EXPECT_EQ(form.components().LEDLabel2->backColor(), 0x00111111u);

    // The same rule for the form's background: the picker still cancels, yet both meters must end
    // with 0x00222222.
    rig->settings().set(SettingId::Background, 0x00222222);
    form.ColorCommand(ColorItem::F_Background);
    EXPECT_EQ(form.components().NeatoMeter1->backColor(), 0x00222222u);
    EXPECT_EQ(form.components().NeatoMeter2->backColor(), 0x00222222u);
}

TEST_F(LiveSettingsTest, ColourDialogStartsFromTheResolvedTarget)
{
    auto rig = makeRig();
    TForm1& form = *rig->form;
    std::optional<TColor> offered;
    // Notes the colour the dialog would open with, then answers as a cancel.
    form.setColorPicker([&offered](TColor initial) {
        offered = initial;
        return std::optional<TColor>();
    });
    rig->settings().set(SettingId::PerfStatUnlit, 0x00445566);
    form.ColorCommand(ColorItem::P_UnlitSections);
    EXPECT_EQ(offered, 0x00445566u);

    // The reset replaces the unlit colour set above as well: 0x00445566 gives way to UnlitGreen.
    form.ColorCommand(ColorItem::P_Reset);
    EXPECT_EQ(form.components().LEDLabel3->backColor(), clBlack);
    EXPECT_EQ(form.components().LEDLabel3->litColor(), clLime);
    EXPECT_EQ(form.components().LEDLabel3->unlitColor(), UnlitGreen);
}

// A settings text and the four marks expected after loading it. Random and sequential exclude each
// other, and so do forwards and backwards.
struct OrderRow {
    const char* ini;
    bool random, sequential, forwards, backwards;
};

class PictureOrderAfterLoad : public LiveSettingsTest, public ::testing::WithParamInterface<OrderRow> {};

TEST_P(PictureOrderAfterLoad, ExactlyOneOrderAndOneDirection)
{
    const OrderRow row = GetParam();
    writeIni(QString::fromLatin1(row.ini));
    auto rig = makeRig();
    PopupMenu& menu = rig->menu();
    // A state no load should leave behind.
    menu.item("PicSeq")->setChecked(true);
    menu.item("PicSeqBack")->setChecked(true);

    // The load must clear marks as well as set them: with the empty text of the first row, PicSeq
    // and PicSeqBack are both ticked here and must both be off afterwards.
    rig->session().LoadSettings();

    EXPECT_EQ(menu.item("PicRandom")->isChecked(), row.random);
    EXPECT_EQ(menu.item("PicSeq")->isChecked(), row.sequential);
    EXPECT_EQ(menu.item("PicSeqFwd")->isChecked(), row.forwards);
    EXPECT_EQ(menu.item("PicSeqBack")->isChecked(), row.backwards);
}

// The random key chooses the order and the sequential key the direction, and a missing key counts
// as set. So Sequential=0 alone still gives random order, with backwards ticked, and it takes
// Random=0 to get sequential order.
INSTANTIATE_TEST_SUITE_P(Keys, PictureOrderAfterLoad, ::testing::Values(
    OrderRow{"", true, false, true, false},
    OrderRow{"Wallpaper Random=0\n", false, true, true, false},
    OrderRow{"Wallpaper Sequential=0\n", true, false, false, true},
    OrderRow{"Wallpaper Random=0\nWallpaper Sequential=0\n", false, true, false, true}));

TEST_F(LiveSettingsTest, UserOptionsShowTheirItemsAndALaterLoadHidesNone)
{
    // User item 7 keeps its default caption: it stays hidden although its command names a program.
    writeIni("UserOption07=7\nUserCommand07=xterm\nUserOption03=\nUserOption05=Backup\n");
    auto rig = makeRig();
    PopupMenu& menu = rig->menu();
    rig->session().LoadSettings();

    // A caption that differs from the default shows its item, even an empty one as for item 3.
    // Item 1 has no line in the file and stays hidden.
    EXPECT_FALSE(menu.item("U71")->isVisible());
    EXPECT_TRUE(menu.item("U31")->isVisible());
    EXPECT_EQ(menu.item("U31")->text(), "");
    EXPECT_TRUE(menu.item("U51")->isVisible());
    EXPECT_EQ(menu.item("U51")->text(), "Backup");
    EXPECT_TRUE(menu.item("N5")->isVisible());
    EXPECT_FALSE(menu.item("U11")->isVisible());

    // The number 5 is the default caption of item 5. Loading it neither hides the item again nor
    // replaces the caption from the first load.
    writeIni("UserOption05=5\n");
    rig->session().LoadSettings();
    EXPECT_TRUE(menu.item("U51")->isVisible());
    EXPECT_EQ(menu.item("U51")->text(), "Backup");
}

TEST_F(LiveSettingsTest, ClockOffDisablesTheStopwatchItems)
{
    writeIni("Clock=0\n");
    auto rig = makeRig();
    rig->session().LoadSettings();
    EXPECT_FALSE(rig->menu().item("Timer4")->isEnabled());
    EXPECT_FALSE(rig->menu().item("CounterMenu")->isEnabled());
}

} // namespace

namespace {

TEST_F(LiveSettingsTest, UnreadableFileIsSaidInTheErrorBoxAtLoad)
{
    // A directory in the place of the file exists but cannot be read as a file, so the load fails
    // with a known reason.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    QStringList shown;
    const ErrorPresenter previous = SetErrorPresenter([&shown](ErrorKind, const QString& text) { shown << text; });
    auto rig = makeRig();
    rig->session().LoadSettings();
    // Put back before the checks: a failing ASSERT returns at once and would leave a presenter
    // that refers to the destroyed `shown`.
    SetErrorPresenter(previous);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith("Unable to read " + iniPath() + ": Is a directory.")) << shown.front().toStdString();
}

} // namespace

namespace {

// "E&xit" that cannot save asks; staying is the default and keeps the program running.
TEST_F(LiveSettingsTest, ExitThatCannotSaveOffersToQuitWithoutSaving)
{
    // The file has to exist before its write permission can be taken away, which is what makes the
    // save fail.
    writeIni("Top=1\n");
    ASSERT_TRUE(QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Staying comes first, then quitting, each with a new rig so that the window of one round has
    // no effect on the other.
    for (const bool quit : {false, true}) {
        auto rig = makeRig();
        TForm1& form = *rig->form;
        QStringList asked;
        // Receives the save error; true quits without saving and false stays.
        rig->session().setUnsavedExitQuestion([&asked, quit](const QString& error) {
            asked << error;
            return quit;
        });
        form.show();
        rig->session().ExitCommand();
        // Comparing the whole list also proves that the question came exactly once.
        EXPECT_EQ(asked, QStringList{"Unable to write to " + iniPath()});
        EXPECT_EQ(form.isVisible(), !quit) << (quit ? "quit" : "stay");
    }

    // A save that works asks nothing.
    ASSERT_TRUE(QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    auto rig = makeRig();
    bool asked = false;
    // The assignment records the call and returns true in one step.
    rig->session().setUnsavedExitQuestion([&asked](const QString&) { return asked = true; });
    rig->form->show();
    rig->session().ExitCommand();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(rig->form->isVisible());
}

} // namespace
