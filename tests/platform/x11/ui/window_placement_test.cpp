#include "platform/x11/outer_geometry.h"
#include "platform/x11/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

const QSize Window(109, 65);  // outer: inside 105 x 40 in a frame of 2 + 2, 20 + 5
const QRect Laptop(0, 0, 1024, 768);
const QRect RightMonitor(1024, 0, 1920, 1080);

struct PlacementCase {
    const char* what;
    QPoint requested;
    QList<QRect> screens;
    QPoint placed;
};

class PlaceOnScreensTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceOnScreensTest, Places)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(PlaceOnScreens(c.requested, Window, c.screens), c.placed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceOnScreensTest,
    ::testing::Values(
        PlacementCase {"on the screen", {396, 7}, {Laptop}, {396, 7}},
        PlacementCase {"partly off the right edge: still reachable, left alone", {1000, 700}, {Laptop}, {1000, 700}},
        PlacementCase {"below and left of the screen", {-5000, 5000}, {Laptop}, {0, 768 - 65}},
        PlacementCase {"right of the screen", {2000, 300}, {Laptop}, {1024 - 109, 300}},
        PlacementCase {"above the screen", {300, -200}, {Laptop}, {300, 0}},
        PlacementCase {"past the 16-bit range clamps, no wrap to the far left", {32768, 7}, {Laptop}, {1024 - 109, 7}},
        PlacementCase {"far past it the other way", {-40000, -40000}, {Laptop}, {0, 0}},
        PlacementCase {"on the second monitor", {1500, 500}, {Laptop, RightMonitor}, {1500, 500}},
        PlacementCase {"a monitor since removed: onto the nearest one", {3200, 500}, {Laptop, RightMonitor},
                       {1024 + 1920 - 109, 500}},
        PlacementCase {"below the short screen, beside the tall one", {100, 900}, {Laptop, RightMonitor},
                       {100, 768 - 65}},
        PlacementCase {"no screen known: only clamped", {40000, -5}, {}, {32767, -5}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(PlaceOnScreens, WindowLargerThanTheScreenStartsAtItsCorner)
{
    EXPECT_EQ(PlaceOnScreens({-900, 900}, QSize(300, 200), {QRect(0, 0, 200, 100)}), QPoint(0, 0));
}

TEST(PlaceOnScreens, WindowOfNoHeightStillCounts)
{
    EXPECT_EQ(PlaceOnScreens({100, 768}, QSize(72, 0), {Laptop}), QPoint(100, 767));
    EXPECT_EQ(PlaceOnScreens({100, 767}, QSize(72, 0), {Laptop}), QPoint(100, 767));
}

TEST(OuterPosition, KeepsTheRequestUntilTheWindowMoves)
{
    OuterPosition position;
    const QPoint placed = position.request({-5000, 5000}, Window, {Laptop});
    EXPECT_EQ(position.saved(placed), QPoint(-5000, 5000));
    // A new size places it again from the request, whole on the screen.
    const QPoint taller = position.resize(placed, QSize(109, 100), {Laptop});
    EXPECT_EQ(taller, QPoint(0, 668));
    EXPECT_EQ(position.saved(taller), QPoint(-5000, 5000));
    // Moved by the user: the new place is what is saved, and a new size leaves it there.
    EXPECT_EQ(position.saved({40, 50}), QPoint(40, 50));
    EXPECT_EQ(position.resize({40, 50}, Window, {Laptop}), QPoint(40, 50));
}

// The window's own placements answered late, among the reports of where it was.
TEST(WindowMoves, ReportsBeforeTheWindowArrivesAreTheProgramsOwn)
{
    const QPoint asked(501, 320), before(500, 300), elsewhere(640, 480);
    WindowMoves moves;
    EXPECT_EQ(moves.moved(elsewhere), Mover::WindowManager) << "nothing placed yet";

    moves.placed(before, true);
    moves.placed(asked, true);
    EXPECT_EQ(moves.moved(before), Mover::Program) << "the answer to the first placement";
    EXPECT_EQ(moves.moved(elsewhere), Mover::Program) << "a report from before either";
    EXPECT_TRUE(moves.awaiting());
    EXPECT_EQ(moves.moved(asked), Mover::Program) << "arrived";
    EXPECT_FALSE(moves.awaiting());
    EXPECT_EQ(moves.moved(before), Mover::WindowManager) << "once arrived, another place is a move";
}

TEST(WindowMoves, APlacementLetGoOrNotAnsweredCountsNoLonger)
{
    WindowMoves moves;
    moves.placed({501, 320}, true);
    moves.letGo();  // the window manager kept the window elsewhere
    EXPECT_EQ(moves.moved({520, 330}), Mover::WindowManager);

    moves.placed({501, 320}, false);  // a compositor's answer is a place of its own
    EXPECT_FALSE(moves.awaiting());
    EXPECT_EQ(moves.moved({457, 351}), Mover::WindowManager);
}

// The user's drag from inside the window: its moves are the user's, even before the window
// manager answered the last placement, until the program places the window again.
TEST(WindowMoves, ADragIsTheUsersUntilTheNextPlacement)
{
    WindowMoves moves;
    moves.placed({501, 320}, true);
    moves.userMoveStarted();
    EXPECT_FALSE(moves.awaiting());
    EXPECT_EQ(moves.moved({520, 330}), Mover::User);
    EXPECT_EQ(moves.moved({40, 50}), Mover::User);

    moves.placed({40, 50}, false);
    EXPECT_EQ(moves.moved({457, 351}), Mover::WindowManager) << "the compositor's answer, the drag over";
}

// Without a window manager (the offscreen platform) the outer rectangle is the window's own.
TEST(OuterGeometry, PlacesTheWindowOnTheScreenAndSavesTheRequest)
{
    QWidget window(nullptr, Qt::Window);
    OuterGeometry geometry(&window);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    geometry.setInsideSize({104, 45});
    geometry.moveTo({screen.right() + 5000, 7});
    geometry.setInsideSize({105, 40});
    window.show();

    EXPECT_EQ(window.geometry(), QRect(screen.right() + 1 - 105, 7, 105, 40));
    EXPECT_EQ(geometry.outerSize(), QSize(105, 40));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "a fixed size keeps a maximise from resizing";
    EXPECT_EQ(geometry.savedPosition(), QPoint(screen.right() + 5000, 7));

    // Moved as a window manager moves it: the window itself goes elsewhere.
    window.setGeometry(QRect(QPoint(30, 40), window.size()));
    EXPECT_EQ(geometry.position(), QPoint(30, 40));
    EXPECT_EQ(geometry.savedPosition(), QPoint(30, 40));
}

TEST(OuterGeometry, KeepsItsPlaceThroughANewNativeWindow)
{
    QWidget window(nullptr, Qt::Window);
    OuterGeometry geometry(&window);
    geometry.setInsideSize({105, 40});
    geometry.moveTo({200, 100});
    window.show();
    geometry.keepThrough([&window] { window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint); });
    window.show();
    EXPECT_EQ(window.geometry(), QRect(200, 100, 105, 40));
    EXPECT_EQ(geometry.savedPosition(), QPoint(200, 100));
}

// A window manager that answers a new size with the one its old size hints allowed, as
// fluxbox does while it frames the window: asked again, a few times, never without end.
TEST(OuterGeometry, AsksAgainForASizeTheWindowManagerAnsweredWithAnother)
{
    QWidget window(nullptr, Qt::Window);
    OuterGeometry geometry(&window);
    geometry.setInsideSize({105, 42});
    window.show();
    geometry.setInsideSize({139, 42});
    // The answer, and the program's queued reply to it.
    const auto answer = [&window](QSize size) {
        window.windowHandle()->resize(size);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    };
    int given = 0;
    for (int time = 0; time < 6; ++time) {
        answer({105, 42});
        if (window.size() == QSize(139, 42))
            ++given;
    }
    EXPECT_EQ(given, 3) << "the size is asked for again after each of the first three answers only";
    geometry.setInsideSize({139, 20});
    answer({139, 42});
    EXPECT_EQ(window.size(), QSize(139, 20)) << "a new size may be asked for again";
}

// A zero height keeps a one-pixel window, so that it still exists for the tray menu.
TEST(OuterGeometry, ZeroSizeLeavesOnePixel)
{
    QWidget window(nullptr, Qt::Window);
    OuterGeometry geometry(&window);
    geometry.setInsideSize({72, 0});
    EXPECT_EQ(window.size(), QSize(72, 1));
    EXPECT_EQ(geometry.insideSize(), QSize(72, 0));
}

} // namespace
