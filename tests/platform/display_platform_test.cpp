/*
 * Checks, from environment variables alone, when the program forces Qt's xcb platform and when it
 * warns instead. Each row fills an empty environment, asks ChooseDisplayPlatform() and compares
 * the forced platform and whether there is a notice.
 */
#include "platform/display_platform.h"

#include <gtest/gtest.h>
#include <map>

namespace {

struct Row {
    const char* what;
    std::map<QString, QString> variables;
    // Empty where the choice is left to Qt, as in a plain X11 session.
    QByteArray forcedPlatform;
    bool notice;
};

TEST(DisplayPlatform, X11WhereverItCanAndAWordWhereItCannot)
{
    // Wayland with an X display gives xcb; without one, nothing is forced and a notice is due. An
    // empty DISPLAY counts as none, and a QT_QPA_PLATFORM set by the user is left to stand without
    // a word.
    const Row rows[] = {
        {"X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, {}, false},
        {"no session type, X display", {{"DISPLAY", ":1"}}, {}, false},
        {"Wayland with XWayland", {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
         "xcb", false},
        {"Wayland socket only, with XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb", false},
        {"Wayland without XWayland", {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}, true},
        {"Wayland, empty DISPLAY", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, {}, true},
        {"the user's own platform", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         {}, false},
        {"nothing at all", {}, {}, false},
    };
    for (const Row& row : rows) {
        QProcessEnvironment environment;
        for (const auto& [name, value] : row.variables)
            environment.insert(name, value);
        const DisplayPlatformChoice choice = ChooseDisplayPlatform(environment);
        EXPECT_EQ(choice.forcedPlatform, row.forcedPlatform) << row.what;
        EXPECT_EQ(!choice.notice.isEmpty(), row.notice) << row.what;
    }
}

TEST(DisplayPlatform, TheNoticeSaysWhatCannotWork)
{
    QProcessEnvironment environment;
    environment.insert("WAYLAND_DISPLAY", "wayland-0");
    const QString notice = ChooseDisplayPlatform(environment).notice;
    EXPECT_TRUE(notice.startsWith("nubo: ")) << qPrintable(notice);
    EXPECT_TRUE(notice.contains("stay on top")) << qPrintable(notice);
    EXPECT_FALSE(notice.contains('\n'));
}

} // namespace
