/*
 * Presses one key at a time through FormKeyPress against a recorder and compares two results: the
 * commands that ran, in order, and the key as the call left it, since the key goes in by reference
 * and can be changed. A table gives the state before each press. Each row starts with a recorder
 * of its own, so calls from one row cannot show up in the next.
 */
#include "app/form_key_press.h"

#include "fakes/recording_menu_commands.h"

#include <gtest/gtest.h>

namespace {

using Mode = TimerMode;

struct KeyRow {
    char key;
    Mode mode;
    bool countdownRunning;
    int countdownMinutes;
    QStringList calls;
    // Differs from `key` only in the rows where an S turns into a T.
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

// An empty list of calls means that the key must do nothing in that mode. In countdown mode S has
// three outcomes: running with 5 minutes it stops and sets interval 300, stopped with 5 it starts
// and sets interval 1, and stopped with 0 or -3 it asks for the minutes.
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
        RecordingMenuCommands commands;
        commands.mode = row.mode;
        commands.countdownRunning = row.countdownRunning;
        commands.countdownMinutes = row.countdownMinutes;

        QChar key = QChar::fromLatin1(row.key);
        FormKeyPress(commands.targets(), key);
        EXPECT_EQ(commands.calls, row.calls);
        EXPECT_EQ(key, QChar::fromLatin1(row.keyAfter));
    }
}

// Keys speak the time outside countdown mode whatever chime is chosen.
TEST(FormKeyPress, TSpeaksTheTimeInEveryChimeMode)
{
    for (int chime : {1, 2, 3, 0}) {
        RecordingMenuCommands commands;
        commands.store.set(SettingId::Chimer, chime);
        QChar key('T');
        FormKeyPress(commands.targets(), key);
        EXPECT_EQ(commands.calls, QStringList{"SayTheTime"}) << "chime " << chime;
    }
}

}  // namespace
