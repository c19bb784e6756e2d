#pragma once

class BatteryCommands;
class PerfCommands;
class SessionCommands;
class SettingsModel;
class SystemCommands;
class TimeCommands;
class WallpaperCommands;
class WindowCommands;

// What the menu dispatcher `UserClick` and the key handler `FormKeyPress` work on: every
// option's live value and the command objects, one per subsystem. The dispatchers only
// decide which command to call.
struct CommandSet {
    SettingsModel& settings;
    WindowCommands& window;
    SessionCommands& session;
    BatteryCommands& battery;
    TimeCommands& time;
    PerfCommands& perf;
    WallpaperCommands& wallpaper;
    SystemCommands& system;
};
