#include "app/popup_menu.h"
#include "app/user_click.h"
#include "fakes/recording_menu_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A click as the menu delivers it: from the event loop.
void Click(QAction* item)
{
    item->trigger();
    QCoreApplication::sendPostedEvents();
}

// The picture order as its four check marks.
struct Order {
    bool random, sequential, forwards, backwards;
    friend bool operator==(const Order&, const Order&) = default;
};

std::ostream& operator<<(std::ostream& out, const Order& o)
{
    return out << "{random " << o.random << ", sequential " << o.sequential << ", forwards " << o.forwards
               << ", backwards " << o.backwards << "}";
}

class PictureOrder : public ::testing::Test {
protected:
    PictureOrder()
    {
        QObject::connect(&popup, &PopupMenu::clicked,
                         [this](QAction* sender) { UserClick(popup, commands.targets(), sender); });
    }

    void set(const Order& o)
    {
        // Clear first so that the groups' exclusion does not undo a later mark.
        for (QAction* item : {popup.item("PicRandom"), popup.item("PicSeq"), popup.item("PicSeqFwd"), popup.item("PicSeqBack")})
            item->setChecked(false);
        popup.item("PicRandom")->setChecked(o.random);
        popup.item("PicSeq")->setChecked(o.sequential);
        popup.item("PicSeqFwd")->setChecked(o.forwards);
        popup.item("PicSeqBack")->setChecked(o.backwards);
        ASSERT_EQ(current(), o);
    }

    Order current() const
    {
        return {popup.item("PicRandom")->isChecked(), popup.item("PicSeq")->isChecked(), popup.item("PicSeqFwd")->isChecked(),
                popup.item("PicSeqBack")->isChecked()};
    }

    RecordingMenuCommands commands;
    QWidget window;
    PopupMenu popup{&window, commands.store};
};

// Every state the two groups allow: at most one mark in each.
std::vector<Order> AllPriorStates()
{
    std::vector<Order> states;
    const std::pair<bool, bool> pairs[] = {{true, false}, {false, true}, {false, false}};
    for (auto [r, s] : pairs)
        for (auto [f, b] : pairs)
            states.push_back({r, s, f, b});
    return states;
}

TEST_F(PictureOrder, EachOrderItemGivesItsOrderFromEveryPriorState)
{
    for (const Order& prior : AllPriorStates()) {
        SCOPED_TRACE(::testing::Message() << "prior " << prior);

        set(prior);
        Click(popup.item("PicRandom"));
        EXPECT_EQ(current(), (Order{true, false, prior.forwards, prior.backwards})) << "PicRandom";

        set(prior);
        Click(popup.item("PicSeqFwd"));
        EXPECT_EQ(current(), (Order{false, true, true, false})) << "PicSeqFwd";

        set(prior);
        Click(popup.item("PicSeqBack"));
        EXPECT_EQ(current(), (Order{false, true, false, true})) << "PicSeqBack";

        // The sequential holder clicks as its submenu opens; the direction stays.
        set(prior);
        emit popup.submenu("PicSeq")->aboutToShow();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(current(), (Order{false, true, prior.forwards, prior.backwards})) << "PicSeq opened";
    }
}

TEST_F(PictureOrder, RandomClickedWhenAlreadyCheckedStaysChecked)
{
    set({true, false, true, false});
    Click(popup.item("PicRandom"));
    Click(popup.item("PicRandom"));
    EXPECT_EQ(current(), (Order{true, false, true, false}));
}

TEST_F(PictureOrder, OrderItemsOnlyRunTheAlwaysDoneSteps)
{
    Click(popup.item("PicSeqBack"));
    EXPECT_EQ(commands.calls, (QStringList{"HideTaskbarButton", "HideTaskbarButton", "UpdateBatteryStatus"}));
}

// The dispatcher sees a check mark as it was before the click, also when the click
// displaced the checked item of a group; the chime and performance groups show it.
TEST(MenuClick, TheDispatcherSeesTheCheckMarksAsTheyWereBeforeTheClick)
{
    SettingsModel settings;
    QWidget window;
    PopupMenu popup(&window, settings);
    std::vector<std::vector<bool>> seen;
    const QList<QAction*> watched = {popup.item("TestC1"), popup.item("TestCH"), popup.item("OnTop"), popup.item("PicRandom"), popup.item("PicSeq")};
    QObject::connect(&popup, &PopupMenu::clicked, [&](QAction*) {
        std::vector<bool> marks;
        for (QAction* item : watched)
            marks.push_back(item->isChecked());
        seen.push_back(marks);
    });

    popup.item("TestC1")->setChecked(true);
    Click(popup.item("TestCH"));  // would clear TestC1 and check TestCH
    Click(popup.item("OnTop"));   // would check OnTop
    Click(popup.item("PicRandom"));  // would clear PicRandom
    popup.item("PicSeq")->setChecked(true);
    Click(popup.item("PicRandom"));  // would check PicRandom and clear PicSeq

    const std::vector<std::vector<bool>> expected = {
        {true, false, false, true, false},
        {true, false, false, true, false},
        {true, false, false, true, false},
        {true, false, false, false, true},
    };
    EXPECT_EQ(seen, expected);
    // With nothing to decide, each item keeps the marks it had.
    EXPECT_TRUE(popup.item("TestC1")->isChecked());
    EXPECT_FALSE(popup.item("TestCH")->isChecked());
    EXPECT_FALSE(popup.item("OnTop")->isChecked());
    EXPECT_TRUE(popup.item("PicSeq")->isChecked());
}

}  // namespace
