#include "tray/tray_icon.h"
#include "fakes/fake_tray_service.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPixmap>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

QIcon solidIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// A window with its icon in a recording notification area; `tray` stays owned by the icon.
struct FormWithFakeTray {
    FakeTrayService* tray = new FakeTrayService;
    QWidget window {nullptr, Qt::Tool};
    TrayIcon icon {std::unique_ptr<TrayService>(tray), window};
    QIcon mainIcon = solidIcon(Qt::green);
    QMenu menu;

    FormWithFakeTray() { tray->nameIcon(mainIcon, "mainicon"); }
    ~FormWithFakeTray() { menu.hide(); }
};

// Runs the event loop until `done` holds or two seconds have passed; returns `done()`.
template <typename Predicate>
bool processUntil(Predicate done)
{
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

TEST(TrayIcon, PressOnTheIconOpensThePopupMenuAtTheCursor)
{
    FormWithFakeTray f;
    f.menu.addAction("E&xit");
    f.icon.setPopupMenu(&f.menu);
    f.icon.AddTrayIcon(990, f.mainIcon, "Nubo! Battery Monitor");
    QCursor::setPos(300, 200);

    f.tray->press();
    ASSERT_TRUE(f.menu.isVisible());
    EXPECT_EQ(f.menu.pos(), QCursor::pos());
    // A second press while it is open leaves the one menu where it is.
    QCursor::setPos(10, 10);
    f.tray->press();
    EXPECT_TRUE(f.menu.isVisible());
    EXPECT_NE(f.menu.pos(), QCursor::pos());
}

TEST(TrayIcon, PressOpensNothingWithoutMenuOrIcon)
{
    {
        FormWithFakeTray f;
        f.icon.AddTrayIcon(990, f.mainIcon, "t");
        f.tray->press();  // no menu set: nothing to open, nothing to crash on
        EXPECT_EQ(f.icon.popupMenu(), nullptr);
    }
    {
        FormWithFakeTray f;
        f.icon.setPopupMenu(&f.menu);
        f.tray->press();  // no icon added yet
        EXPECT_FALSE(f.menu.isVisible());
    }
    {
        FormWithFakeTray f;
        auto* menu = new QMenu;
        f.icon.setPopupMenu(menu);
        f.icon.AddTrayIcon(990, f.mainIcon, "t");
        delete menu;
        f.tray->press();
        EXPECT_EQ(f.icon.popupMenu(), nullptr);
    }
}

TEST(TrayIcon, ClosingTheWindowRemovesTheIcon)
{
    FormWithFakeTray f;
    f.window.show();
    f.icon.AddTrayIcon(990, f.mainIcon, "t");
    ASSERT_TRUE(f.tray->shown());
    f.icon.FormClose();
    EXPECT_FALSE(f.tray->shown());
    EXPECT_EQ(f.tray->requests, (QStringList {"add mainicon \"t\"", "remove"}));
    EXPECT_TRUE(f.icon.trayAdded());
}

TEST(TrayIcon, RegistersUnderItsOwnNativeWindowOnceThereIsOne)
{
    FormWithFakeTray f;
    f.icon.AddTrayIcon(990, f.mainIcon, "t");
    // Adding before the window is shown creates no native window: the start sequence sets
    // the window flags after the tray icon, and a window made before would be made again.
    EXPECT_EQ(f.window.internalWinId(), 0u);
    EXPECT_EQ(f.icon.trayWnd(), 0u);
    f.window.show();
    f.icon.SetTrayTip("u");
    EXPECT_EQ(f.icon.trayWnd(), static_cast<quintptr>(f.window.winId()));
    EXPECT_EQ(f.tray->requests, (QStringList {"add mainicon \"t\"", "modify tip=\"u\""}))
        << "the first native window does not add the icon again";
}

TEST(TrayIcon, ShowsTheIconOnceTheTrayAppears)
{
    FormWithFakeTray f;
    f.icon.setTrayRetry(10ms, 50);
    f.tray->setAvailable(false);
    f.icon.AddTrayIcon(990, f.mainIcon, "t");
    f.icon.SetTrayTip("Battery");
    ASSERT_FALSE(f.icon.trayShown());

    // The add and two retries find no tray.
    ASSERT_TRUE(processUntil([&] { return f.tray->requests.size() >= 3; }));
    EXPECT_TRUE(f.icon.retryingTray());
    f.tray->setAvailable(true);
    EXPECT_TRUE(processUntil([&] { return f.tray->shown(); }));
    EXPECT_EQ(f.tray->requests.last(), "add mainicon \"Battery\"");
    EXPECT_FALSE(f.icon.retryingTray()) << "once shown, the retries stop";
}

// The desktop's area answers the first add only after the window's first appearance.
TEST(TrayIcon, AnAreaFoundMissingAfterTheAddIsTriedAgainUntilItAppears)
{
    FormWithFakeTray f;
    f.icon.setTrayRetry(10ms, 50);
    f.tray->setAvailable(false);
    f.tray->answerNextAddLater();
    f.icon.AddTrayIcon(990, f.mainIcon, "t");
    EXPECT_TRUE(f.icon.trayShown());
    EXPECT_FALSE(f.icon.retryingTray());

    f.tray->answerUnavailable();
    EXPECT_FALSE(f.icon.trayShown());
    EXPECT_TRUE(f.icon.retryingTray());
    ASSERT_TRUE(processUntil([&] { return f.tray->requests.size() >= 2; }));
    f.icon.SetTrayTip("Battery");
    f.tray->setAvailable(true);
    EXPECT_TRUE(processUntil([&] { return f.tray->shown(); }));
    EXPECT_EQ(f.tray->requests.first(), "add mainicon \"t\" (unknown)");
    EXPECT_EQ(f.tray->requests.last(), "add mainicon \"Battery\"");
    EXPECT_FALSE(f.icon.retryingTray());
}

TEST(TrayIcon, GivesUpAfterTheLastAttempt)
{
    FormWithFakeTray f;
    f.icon.setTrayRetry(5ms, 3);
    f.tray->setAvailable(false);
    f.icon.AddTrayIcon(990, f.mainIcon, "t");
    EXPECT_TRUE(processUntil([&] { return !f.icon.retryingTray(); }));
    // The add itself and three attempts, all refused.
    EXPECT_EQ(f.tray->requests, QStringList(4, "add mainicon \"t\" (refused)"));
}

TEST(TrayIcon, NoRetryAfterClose)
{
    FormWithFakeTray f;
    f.icon.setTrayRetry(5ms, 10);
    f.tray->setAvailable(false);
    f.icon.AddTrayIcon(990, f.mainIcon, "t");
    f.icon.FormClose();
    EXPECT_FALSE(f.icon.retryingTray());
    f.tray->setAvailable(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.tray->shown());
    EXPECT_EQ(f.tray->requests, QStringList {"add mainicon \"t\" (refused)"});
}

} // namespace
