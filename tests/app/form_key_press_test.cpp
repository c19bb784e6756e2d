#include "app/form_key_press.h"

#include "app/popup_menu.h"
#include "fakes/recording_menu_commands.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

enum class Mode { Clock, Stopwatch, Countdown };

struct KeyRow {
    char key;
    Mode mode;
    bool countdownRunning;
    int countdownMinutes;
    QStringList calls;
    char keyAfter;
};

const char* ModeName(Mode mode)
{
    switch (mode) {
    case Mode::Clock: return "clock";
    case Mode::Stopwatch: return "stopwatch";
    case Mode::Countdown: return "countdown";
    }
    return "?";
}

const KeyRow kKeys[] = {
    {' ', Mode::Clock, false, 0, {"PopupMenuAtCorner"}, ' '},
    {' ', Mode::Countdown, true, 5, {"PopupMenuAtCorner"}, ' '},
    {'w', Mode::Clock, false, 0, {"SetNextWallpaper"}, 'w'},
    {'W', Mode::Stopwatch, false, 0, {"SetNextWallpaper"}, 'W'},
    {'s', Mode::Clock, false, 0, {}, 's'},
    {'s', Mode::Stopwatch, false, 0, {"StopwatchStartStop"}, 's'},
    {'S', Mode::Stopwatch, false, 0, {"StopwatchStartStop"}, 'S'},
    {'r', Mode::Stopwatch, false, 0, {"StopwatchReset"}, 'r'},
    {'R', Mode::Stopwatch, false, 0, {"StopwatchReset"}, 'R'},
    {'r', Mode::Clock, false, 0, {}, 'r'},
    {'r', Mode::Countdown, false, 5, {}, 'r'},
    {'s', Mode::Countdown, true, 5, {"CountdownStop", "SetClockInterval(300)"}, 's'},
    {'S', Mode::Countdown, false, 5, {"CountdownStart", "SetClockInterval(1)"}, 'S'},
    // No minutes set: the S becomes a T, and the T asks for the minutes.
    {'s', Mode::Countdown, false, 0, {"SetClockInterval(300)", "CountdownTimeSet"}, 'T'},
    {'S', Mode::Countdown, false, -3, {"SetClockInterval(300)", "CountdownTimeSet"}, 'T'},
    {'t', Mode::Countdown, false, 5, {"CountdownTimeSet"}, 't'},
    {'T', Mode::Countdown, true, 5, {"CountdownTimeSet"}, 'T'},
    {'t', Mode::Clock, false, 0, {"SayTheTime"}, 't'},
    {'T', Mode::Stopwatch, false, 0, {"SayTheTime"}, 'T'},
    {'x', Mode::Stopwatch, false, 0, {}, 'x'},
    {'1', Mode::Countdown, false, 5, {}, '1'},
};

TEST(FormKeyPress, EachKeyRunsItsCommandInItsMode)
{
    for (const KeyRow& row : kKeys) {
        SCOPED_TRACE(::testing::Message() << "key '" << row.key << "' in " << ModeName(row.mode) << ", running "
                                          << row.countdownRunning << ", minutes " << row.countdownMinutes);
        QWidget window;
        PopupMenu popup(&window);
        RecordingMenuCommands commands;
        popup.Timer4->setChecked(row.mode == Mode::Stopwatch);
        popup.CounterMenu->setChecked(row.mode == Mode::Countdown);
        commands.countdownRunning = row.countdownRunning;
        commands.countdownMinutes = row.countdownMinutes;

        QChar key = QChar::fromLatin1(row.key);
        FormKeyPress(popup, commands.targets(), key);
        EXPECT_EQ(commands.calls, row.calls);
        EXPECT_EQ(key, QChar::fromLatin1(row.keyAfter));
    }
}

// Keys speak the time outside countdown mode whatever chime is chosen.
TEST(FormKeyPress, TSpeaksTheTimeInEveryChimeMode)
{
    QWidget window;
    PopupMenu popup(&window);
    for (QAction* chime : {popup.TestC1, popup.TestCH, popup.TestCT, popup.TestCX}) {
        RecordingMenuCommands commands;
        chime->setChecked(true);
        QChar key('T');
        FormKeyPress(popup, commands.targets(), key);
        EXPECT_EQ(commands.calls, QStringList{"SayTheTime"}) << chime->objectName().toStdString();
    }
}

}  // namespace
