/*
 * Builds the popup menu over a bare widget and compares it with the rows MenuItems() returns and
 * with a golden text. DumpMenu and walk both recurse through the live QMenu tree, one to print it
 * and one to index it by action, so a lost, extra or misplaced item shows up from either side.
 * Clicks are gathered from the popup's clicked signal, which arrives only once posted events are
 * sent. The last test runs in the real window and checks the binding between keys and marks in
 * both directions.
 */
#include "app/menu_items.h"
#include "app/popup_menu.h"
#include "config/settings_model.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// The menu as a user meets it, one item a line, each submenu's items indented under their
// holder, with what each item's row says about its mark and its click.
QStringList DumpMenu(const PopupMenu& popup, const QMenu* menu, int depth = 0)
{
    QStringList lines;
    for (QAction* action : menu->actions()) {
        // Two spaces a level: an item at depth 2 starts with four, so moving an item to another
        // holder changes its line even when its name and text stay the same.
        QString line = QString(depth * 2, u' ') + action->objectName();
        if (action->isSeparator())
            line += QStringLiteral(" ---");
        else
            line += QStringLiteral(" \"%1\"").arg(action->text());
        // What follows mixes two sources: the state of the QAction itself and the facts of its
        // table row. The row can be null, so each use of it is guarded and such an action still
        // gets a line.
        const MenuItem* row = popup.row(action);
        if (action == menu->defaultAction())
            line += QStringLiteral(" default");
        // Group membership wins over checkability: a radio item prints "radio:" with its group's
        // name and never the plain "check", though it is checkable too.
        if (action->actionGroup())
            line += QStringLiteral(" radio:") + action->actionGroup()->objectName();
        else if (action->isCheckable())
            line += QStringLiteral(" check");
        if (action->isChecked())
            line += QStringLiteral(" ticked");
        if (!action->isVisible())
            line += QStringLiteral(" hidden");
        if (row && row->setting) {
            line += QStringLiteral(" shows:\"%1\"").arg(FindSettingDeclaration(*row->setting).iniKey);
            if (row->radioValue) {
                const SettingValue& value = *row->radioValue;
                // Booleans print as 1 or 0 and anything else is read as an int. A radio value
                // holding a text would make std::get throw, so radio rows must stay boolean or
                // integer.
                line += u'=' + (std::holds_alternative<bool>(value) ? QString(std::get<bool>(value) ? "1" : "0")
                                                                    : QString::number(std::get<int>(value)));
            }
        }
        if (row && row->showsMode)
            line += *row->showsMode == TimerMode::Stopwatch ? QStringLiteral(" shows:stopwatch") : QStringLiteral(" shows:countdown");
        if (row && row->opensAsClick)
            line += QStringLiteral(" opens-as-click");
        if (row && !action->isSeparator() && !row->branch)
            line += QStringLiteral(" no-branch");
        lines << line;
        // The submenu's lines come right after their holder, so the dump keeps the order in which
        // the menu lists its items.
        if (QMenu* submenu = action->menu())
            lines += DumpMenu(popup, submenu, depth + 1);
    }
    return lines;
}

// Reads the expected dump, one entry a line. Blank lines are dropped, so the newline at the end of
// the text adds no empty entry. If the file cannot be opened, the single line returned names its
// path, and the comparison fails with that in view.
QStringList GoldenDump()
{
    QFile file(QStringLiteral(NUBO_TEST_DATA_DIR "/app/menu_tree.txt"));
    // Opened without text translation: a carriage return at the end of a line would stay in the
    // entry and differ from the dump.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + file.fileName()};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Gives each test its own settings, window and popup, with the clicks recorded in order of
// arrival. The popup is built from the settings and the window, so both must stay declared before
// it.
class MenuTree : public ::testing::Test {
protected:
    MenuTree()
    {
        QObject::connect(&popup, &PopupMenu::clicked, [this](QAction* sender) { clicks.push_back(sender); });
    }

    // Every action of the menu, under every holder, each with the holder that lists it.
    std::map<QAction*, QString> walk(QMenu* menu, const QString& holder) const
    {
        // Keyed by action, so an item listed under two holders counts once and the total falls
        // short of what the lists hold.
        std::map<QAction*, QString> found;
        for (QAction* action : menu->actions()) {
            found[action] = holder;
            // The holder's object name is handed down because that is what a row gives as its
            // parent.
            if (QMenu* submenu = action->menu())
                found.merge(walk(submenu, action->objectName()));
        }
        return found;
    }

    SettingsModel settings;
    QWidget window;
    PopupMenu popup{&window, settings};
    std::vector<QAction*> clicks;
};

// tests/data/app/menu_tree.txt is the menu as designed. A change of the menu changes it:
// the lines this test prints are the new text.
TEST_F(MenuTree, TheTreeIsTheGoldenOne)
{
    const QStringList dump = DumpMenu(popup, popup.menu);
    EXPECT_EQ(dump, GoldenDump()) << "the menu now reads:\n" << qPrintable(dump.join(u'\n'));
}

TEST_F(MenuTree, EveryRowIsOneItemReachableUnderItsHolder)
{
    const std::map<QAction*, QString> reachable = walk(popup.menu, TopMenuName);
    const std::vector<MenuItem>& rows = MenuItems();
    // Equal counts prove little alone. Together with the loop, where each row's action is
    // reachable and leads back to that same row, they leave no room for an item without a row.
    ASSERT_EQ(reachable.size(), rows.size()) << "every item reachable, and no item that is not a row";
    std::set<QString> names;
    for (const MenuItem& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_TRUE(names.insert(row.name).second) << "one row per name";
        QAction* action = popup.item(row.name);
        // Must stop the test on failure, since at() in the next check throws for an action that is
        // not in the map.
        ASSERT_EQ(reachable.count(action), 1u);
        EXPECT_EQ(reachable.at(action), row.parent);
        // Compares addresses, so row() has to point into the table of MenuItems() and not at a
        // copy of the row.
        EXPECT_EQ(popup.row(action), &row);
        EXPECT_EQ(bool(action->menu()), row.holdsSubmenu);
        // A leaf does something when clicked; only holders may have no branch of their own.
        EXPECT_TRUE(row.separator || row.holdsSubmenu || row.branch);
        // A hidden action reports itself disabled; shown, every item is enabled.
        action->setVisible(true);
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
}

// Works in two passes: the loop over the rows checks each item and notes the holders and settings
// of its group, then the loop over the groups demands exactly one of each.
TEST_F(MenuTree, EveryCheckableItemIsBound)
{
    std::map<QString, std::set<QString>> groupParents;
    std::map<QString, std::set<int>> groupSettings;
    for (const MenuItem& row : MenuItems()) {
        SCOPED_TRACE(row.name.toStdString());
        QAction* action = popup.item(row.name);
        EXPECT_EQ(action->isCheckable(), row.checkable());
        if (!row.group.isEmpty()) {
            EXPECT_TRUE(row.checkable()) << "a radio item shows something";
            EXPECT_EQ(action->actionGroup(), popup.group(row.group));
            groupParents[row.group].insert(row.parent);
            // A row without a setting enters as -1, so a group that mixes bound and unbound items
            // ends with two entries and fails the count below.
            groupSettings[row.group].insert(row.setting ? int(row.setting->id) : -1);
        }
        if (!row.setting)
            continue;
        const SettingDeclaration& declaration = FindSettingDeclaration(*row.setting);
        // index() tells which type the variant holds, not its value: an int 2 matches a key whose
        // default is an int 0, but not one whose default is a boolean.
        if (row.radioValue)
            EXPECT_EQ(row.radioValue->index(), declaration.defaultValue.index()) << "a value of the key's type";
        else
            EXPECT_EQ(declaration.type, SettingType::Boolean) << "a check mark shows a boolean";
    }
    for (const auto& [group, parents] : groupParents) {
        EXPECT_GE(popup.group(group)->actions().size(), 2) << group.toStdString();
        EXPECT_EQ(groupSettings[group].size(), 1u) << group.toStdString() << ": one setting per group";
        EXPECT_EQ(parents.size(), 1u) << group.toStdString() << ": the items of a group under one holder";
    }
}

TEST_F(MenuTree, TheMenuBelongsToTheWindow)
{
    EXPECT_EQ(popup.menu->parentWidget(), &window);
}

// Checking a radio item clears the others of its group; clearing one changes nothing else.
TEST_F(MenuTree, CheckingARadioItemClearsItsPartnersAndClearingChangesNothingElse)
{
    popup.item("TestCH")->setChecked(true);
    popup.item("TestCT")->setChecked(true);
    EXPECT_FALSE(popup.item("TestCH")->isChecked());
    EXPECT_TRUE(popup.item("TestCT")->isChecked());

    // A user cannot untick the checked item of an exclusive group, but setChecked(false) can,
    // which leaves the whole group without a mark.
    popup.item("TestCT")->setChecked(false);
    for (QAction* item : popup.group("chime")->actions())
        EXPECT_FALSE(item->isChecked()) << item->objectName().toStdString();

    // Groups of different parents do not interfere.
    popup.item("PicSeqBack")->setChecked(true);
    // Nothing here ticks PicRandom, so its mark is the one the menu was built with, and it must
    // survive a change in the PicSeq items.
    EXPECT_TRUE(popup.item("PicRandom")->isChecked());
    EXPECT_FALSE(popup.item("PicSeqFwd")->isChecked());
}

TEST_F(MenuTree, ItemsWithABranchDeliverTheirClick)
{
    for (const char* name : {"about", "Exit", "C_Reset", "U51", "UpdateInterval", "OnTop"}) {
        QAction* item = popup.item(name);
        clicks.clear();
        item->trigger();
        // The click is posted, not emitted from within trigger(), so a handler runs after Qt has
        // finished with the menu. Until the posted events are sent, the list has to stay empty.
        EXPECT_TRUE(clicks.empty()) << "delivered inside the menu's own handling";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(clicks, std::vector<QAction*>{item}) << name;
    }
}

TEST_F(MenuTree, OnlyPicSeqAndPerfMenuReportTheOpeningOfTheirSubmenu)
{
    const std::pair<const char*, bool> opening[] = {
        {"PicSeq", true}, {"PerfMenu", true}, {"DisplayOptions", false}, {"TestC", false}, {"OlderAPM", false},
    };
    for (const auto& [holder, reports] : opening) {
        SCOPED_TRACE(holder);
        QMenu* submenu = popup.submenu(holder);
        clicks.clear();
        // popup() returns at once, where exec() would block in its own event loop. The submenu is
        // hidden again before the events are sent, so the report must outlast the closing.
        submenu->popup(QPoint(0, 0));
        submenu->hide();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(clicks, reports ? std::vector<QAction*>{popup.item(holder)} : std::vector<QAction*>{});
    }
}

// Through the real window: a change of a key moves the marks bound to it, and a click on
// an item, as the user makes it, gives the key the value the item stands for.
using MenuBindings = MainWindowTest;

TEST_F(MenuBindings, AChangeOfAKeyMovesItsMarkAndAClickChangesTheKey)
{
    auto rig = makeRig();
    TForm1& form = *rig->form;
    rig->session().LoadSettings();
    SettingsModel& settings = rig->settings();
    PopupMenu& popup = form.menu();
    // A user opens a holder and does not trigger it, so for an item with a submenu the click is
    // stood for by aboutToShow.
    const auto click = [&popup](QAction* item) {
        if (item->menu())
            emit item->menu()->aboutToShow();
        else
            item->trigger();
        QCoreApplication::sendPostedEvents();
    };

    for (const MenuItem& row : MenuItems()) {
        if (!row.setting)
            continue;
        SCOPED_TRACE(row.name.toStdString());
        QAction* item = popup.item(row.name);
        const SettingKey key = *row.setting;
        if (!row.radioValue) {
            // Both values are set in turn, so the mark has to move in each direction whatever
            // state it started from.
            for (const bool value : {true, false, true}) {
                settings.set(key, value);
                EXPECT_EQ(item->isChecked(), value);
            }
            // Starting from false makes the result telling: a click that did nothing would leave
            // the key false.
            settings.set(key, false);
            click(item);
            EXPECT_TRUE(settings.boolean(key));
            continue;
        }
        const SettingValue value = *row.radioValue;
        settings.set(key, value);
        EXPECT_TRUE(item->isChecked());
        for (QAction* partner : popup.group(row.group)->actions())
            EXPECT_EQ(partner->isChecked(), partner == item) << partner->objectName().toStdString();
        // A value that no item stands for leaves the marks; the click gives the key its value.
        const SettingValue other = std::holds_alternative<bool>(value) ? SettingValue(!std::get<bool>(value))
                                                                       : SettingValue(9);
        // With an item for 2, the key goes from 2 to 9 while the mark stays, and the click must
        // write 2 again although the item is already ticked. For a boolean the opposite value may
        // belong to a partner, so the mark is not checked before the click.
        if (std::holds_alternative<int>(value)) {
            settings.set(key, other);
            EXPECT_TRUE(item->isChecked());
        } else {
            settings.set(key, other);
        }
        click(item);
        EXPECT_EQ(settings.get(key), value);
        EXPECT_TRUE(item->isChecked());
    }
}

}  // namespace
