/*
 * Checks that the launcher picks a desktop tool by the order of the tool list it is given, against
 * a fake PATH.
 */
#include "system/desktop_tools.h"

#include "fakes/fake_process_starter.h"
#include "platform/launcher.h"

#include <gtest/gtest.h>

namespace {

class DesktopToolsTest : public ::testing::Test {
protected:
    FakeProcessStarter m_starter;
    Launcher m_launcher{m_starter, [](const QString&) {}};
};

TEST_F(DesktopToolsTest, TheFirstToolOnThePathIsChosen)
{
    EXPECT_EQ(m_launcher.firstAvailable(VolumeControlTools()), std::nullopt);
    // The chosen tool stands second here, so the order of onPath does not decide.
    m_starter.onPath = {"mate-volume-control", "gnome-control-center"};
    EXPECT_EQ(m_launcher.firstAvailable(VolumeControlTools()), (ProgramCall{"gnome-control-center", {"sound"}}));
    EXPECT_EQ(m_launcher.firstAvailable(DateTimeSettingsTools()), (ProgramCall{"gnome-control-center", {"datetime"}}));
}

}  // namespace
