#include "platform/x11/outer_geometry.h"
#include "platform/x11/window_placement.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

const QSize Window(109, 65);
const QRect Screen(0, 0, 1024, 768);
const QPoint Requested(300, 200);
const QPoint Centred(457, 351);  // where sway put a window asked for at 300, 200
const QPoint Dragged(40, 50);

struct PlacerCase {
    const char* what;
    WindowPlacer placer;
    QPoint savedAfterPlacement;  // the window was put elsewhere than asked
    QPoint savedAfterDrag;       // then the user dragged it to Dragged
};

void PrintTo(const PlacerCase& c, std::ostream* out)
{
    *out << c.what;
}

class SavedPlaceTest : public ::testing::TestWithParam<PlacerCase> {};

TEST_P(SavedPlaceTest, FollowsWhoMovedTheWindow)
{
    const PlacerCase& c = GetParam();
    OuterPosition position(c.placer);
    const QPoint placed = position.request(Requested, Window, {Screen});
    ASSERT_EQ(placed, Requested);
    EXPECT_EQ(position.saved(placed), Requested) << c.what;
    EXPECT_EQ(position.saved(Centred), c.savedAfterPlacement) << c.what;

    position.movedByUser(Dragged);
    EXPECT_EQ(position.saved(Dragged), c.savedAfterDrag) << c.what;
    // A compositor centres the window again after a resize: the drag still holds.
    const QPoint resized = position.resize(Dragged, QSize(142, 65), {Screen});
    EXPECT_EQ(resized, Dragged) << c.what;
    EXPECT_EQ(position.saved(Centred), c.placer == WindowPlacer::Program ? Centred : c.savedAfterDrag) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Placers, SavedPlaceTest,
    ::testing::Values(PlacerCase {"an X server of its own: a move anywhere is the new place", WindowPlacer::Program,
                                  Centred, Dragged},
                      PlacerCase {"XWayland: the compositor's place is not saved, the user's drag is",
                                  WindowPlacer::Compositor, Requested, Dragged},
                      PlacerCase {"a Wayland client: no place it reports is saved", WindowPlacer::UnseenCompositor,
                                  Requested, Requested}),
    [](const auto& info) { return std::to_string(info.index); });

// The window on the offscreen platform, moved as a compositor or a user's drag moves it.
class CompositorGeometry : public ::testing::Test {
protected:
    void start(WindowPlacer placer)
    {
        geometry.emplace(&window, placer);
        geometry->setSavedPositionChanged([this] { reported = geometry->savedPosition(); });
        geometry->setInsideSize(Window);
        geometry->moveTo(Requested);
        window.show();
    }
    // As a window manager moves it: the window itself goes elsewhere.
    void moveWindow(QPoint to) { window.setGeometry(QRect(to, window.size())); }

    QWidget window {nullptr, Qt::Tool};
    std::optional<OuterGeometry> geometry;
    std::optional<QPoint> reported;
};

TEST_F(CompositorGeometry, KeepsTheRequestThroughTheCompositorsPlacementAndSavesTheUsersDrag)
{
    start(WindowPlacer::Compositor);
    moveWindow(Centred);
    EXPECT_EQ(geometry->position(), Centred) << "the menu opens at the window where it is";
    EXPECT_EQ(geometry->savedPosition(), Requested);

    geometry->userMoveStarted();
    moveWindow(QPoint(200, 150));
    moveWindow(Dragged);
    EXPECT_EQ(geometry->savedPosition(), Dragged);
    EXPECT_EQ(reported, Dragged) << "the settings hear of the user's move";

    // A new width: the compositor answers by centring the window again.
    geometry->setInsideSize(QSize(142, 65));
    moveWindow(QPoint(441, 351));
    EXPECT_EQ(geometry->position(), QPoint(441, 351));
    EXPECT_EQ(geometry->savedPosition(), Dragged);
}

TEST_F(CompositorGeometry, AWaylandClientKeepsTheRequestEvenAfterADrag)
{
    start(WindowPlacer::UnseenCompositor);
    moveWindow(QPoint(0, 0));  // all a Wayland client is told
    geometry->userMoveStarted();
    moveWindow(QPoint(0, 1));
    EXPECT_EQ(geometry->savedPosition(), Requested);
    EXPECT_FALSE(reported && *reported != Requested);
}

} // namespace
