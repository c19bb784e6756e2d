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
        for (QAction* item : {popup.PicRandom, popup.PicSeq, popup.PicSeqFwd, popup.PicSeqBack})
            item->setChecked(false);
        popup.PicRandom->setChecked(o.random);
        popup.PicSeq->setChecked(o.sequential);
        popup.PicSeqFwd->setChecked(o.forwards);
        popup.PicSeqBack->setChecked(o.backwards);
        ASSERT_EQ(current(), o);
    }

    Order current() const
    {
        return {popup.PicRandom->isChecked(), popup.PicSeq->isChecked(), popup.PicSeqFwd->isChecked(),
                popup.PicSeqBack->isChecked()};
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
        Click(popup.PicRandom);
        EXPECT_EQ(current(), (Order{true, false, prior.forwards, prior.backwards})) << "PicRandom";

        set(prior);
        Click(popup.PicSeqFwd);
        EXPECT_EQ(current(), (Order{false, true, true, false})) << "PicSeqFwd";

        set(prior);
        Click(popup.PicSeqBack);
        EXPECT_EQ(current(), (Order{false, true, false, true})) << "PicSeqBack";

        // The sequential holder clicks as its submenu opens; the direction stays.
        set(prior);
        emit popup.picSeqMenu->aboutToShow();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(current(), (Order{false, true, prior.forwards, prior.backwards})) << "PicSeq opened";
    }
}

TEST_F(PictureOrder, RandomClickedWhenAlreadyCheckedStaysChecked)
{
    set({true, false, true, false});
    Click(popup.PicRandom);
    Click(popup.PicRandom);
    EXPECT_EQ(current(), (Order{true, false, true, false}));
}

TEST_F(PictureOrder, OrderItemsOnlyRunTheAlwaysDoneSteps)
{
    Click(popup.PicSeqBack);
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
    const QList<QAction*> watched = {popup.TestC1, popup.TestCH, popup.OnTop, popup.PicRandom, popup.PicSeq};
    QObject::connect(&popup, &PopupMenu::clicked, [&](QAction*) {
        std::vector<bool> marks;
        for (QAction* item : watched)
            marks.push_back(item->isChecked());
        seen.push_back(marks);
    });

    popup.TestC1->setChecked(true);
    Click(popup.TestCH);  // would clear TestC1 and check TestCH
    Click(popup.OnTop);   // would check OnTop
    Click(popup.PicRandom);  // would clear PicRandom
    popup.PicSeq->setChecked(true);
    Click(popup.PicRandom);  // would check PicRandom and clear PicSeq

    const std::vector<std::vector<bool>> expected = {
        {true, false, false, true, false},
        {true, false, false, true, false},
        {true, false, false, true, false},
        {true, false, false, false, true},
    };
    EXPECT_EQ(seen, expected);
    // With nothing to decide, each item keeps the marks it had.
    EXPECT_TRUE(popup.TestC1->isChecked());
    EXPECT_FALSE(popup.TestCH->isChecked());
    EXPECT_FALSE(popup.OnTop->isChecked());
    EXPECT_TRUE(popup.PicSeq->isChecked());
}

}  // namespace
