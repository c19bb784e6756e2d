#pragma once

#include <QString>

// The program's title: the caption of its message boxes. It is kept here rather than
// in QGuiApplication::applicationDisplayName, which Qt would append to every window
// title on X11 and so spoil the main window's caption ("Battery", "Charging", ...).
// The clock tick replaces it with the current time.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);
