#pragma once

class PerfCommands;
class SystemCommands;
class TimeCommands;
class WallpaperCommands;
class WindowCommands;

// The command objects the menu dispatcher `UserClick` and the key handler
// `FormKeyPress` call, one per subsystem. The dispatchers only decide which command
// to call and keep the menu's own check marks.
struct CommandSet {
    WindowCommands& window;
    TimeCommands& time;
    PerfCommands& perf;
    WallpaperCommands& wallpaper;
    SystemCommands& system;
};
