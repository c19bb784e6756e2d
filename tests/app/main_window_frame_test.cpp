#include "app/form_create.h"
#include "app/main_window.h"
#include "app/popup_menu.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

// Runs the event loop until `done` holds or two seconds have passed; returns `done()`.
template <typename Predicate>
bool processUntil(Predicate done)
{
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

using MainWindowFrameTest = MainWindowTest;

TEST_F(MainWindowFrameTest, StayOnTopKeepsTheBorderShownAfterAReload)
{
    auto rig = makeRig();
    FormCreate(*rig->program);
    TForm1& form = *rig->form;
    writeIni("Hide Title=1\n");
    rig->session().ReloadConfiguration();
    ASSERT_TRUE(form.menu().item("NoTitle")->isChecked());
    ASSERT_FALSE(form.windowFlags().testFlag(Qt::FramelessWindowHint)) << "a reload leaves the border";

    for (const bool onTop : {false, true}) {
        form.StayOnTopCommand();
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_EQ(form.menu().item("OnTop")->isChecked(), onTop);
        EXPECT_FALSE(form.windowFlags().testFlag(Qt::FramelessWindowHint)) << "stay on top " << onTop;
    }
    // "&No Title" still applies its tick: off, since it was ticked.
    form.ToggleTitle();
    EXPECT_FALSE(form.menu().item("NoTitle")->isChecked());
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// The title and the frame are the window manager's, around an inside that stays as it is.
TEST_F(MainWindowFrameTest, TheInsideKeepsItsSizeWithAndWithoutTheTitle)
{
    auto rig = makeRig({1, 50, -1});
    FormCreate(*rig->program);
    TForm1& form = *rig->form;
    ASSERT_EQ(form.requestedInsideSize(), QSize(139, 42));
    form.ToggleTitle();
    ASSERT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.requestedInsideSize(), QSize(139, 42));
    form.ToggleTitle();
    EXPECT_EQ(form.requestedInsideSize(), QSize(139, 42));
    EXPECT_EQ(form.size(), QSize(139, 42));
}

// A minimise from the window manager reaches the window as a change of its state.
TEST_F(MainWindowFrameTest, TheWindowManagersMinimiseIsMinimizeAndASecondStartBringsItBack)
{
    auto rig = makeRig();
    FormCreate(*rig->program);
    TForm1& form = *rig->form;
    form.show();
    ASSERT_TRUE(processUntil([&] { return form.isVisible(); }));

    form.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(processUntil([&] { return form.menu().item("MinimizeItem")->isChecked(); }));
    EXPECT_FALSE(form.isVisible()) << "minimised to the tray, not left to the window manager";
    EXPECT_FALSE(form.menu().item("OnTop")->isVisible());
    EXPECT_TRUE(rig->tray->shown());

    form.ShowWindowOnRequest();
    EXPECT_TRUE(processUntil([&] { return form.isVisible(); }));
    EXPECT_FALSE(form.menu().item("MinimizeItem")->isChecked());
    EXPECT_FALSE(form.windowState().testFlag(Qt::WindowMinimized)) << "shown, not shown minimised";
}

} // namespace
