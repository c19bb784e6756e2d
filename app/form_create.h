#pragma once

#include <QString>
#include <functional>
#include <vector>

class NuboProgram;

// One step of the start sequence.
struct StartStep {
    QString name;
    std::function<void()> run;
};

// `FormCreate`'s steps for the program, in the order they must run: tray icon, settings (the
// menu's check marks, the chime and performance items and the picture order follow them
// as they are read), CPU meter, wallpaper at start, window style, performance set-up,
// title and layout, timers and a first battery update. The command-line switches are
// handled before any window exists.
std::vector<StartStep> FormCreateSteps(NuboProgram& program);

// Runs the steps one by one. An error raised by a step skips the steps after it and
// is shown in the error box; the caller goes on (the window is still shown).
// Returns false when a step failed.
bool RunStartSteps(const std::vector<StartStep>& steps);

// The start sequence of the main window.
bool FormCreate(NuboProgram& program);
