#pragma once

class QWidget;

// The window every box and dialog of the program belongs to: the main window. Give it
// as the parent of each message box, prompt, colour dialog and dialog of our own, so
// that the window manager keeps the box above the main window (which may stay on top of
// everything else) instead of under it. Null while no main window exists; a box without
// a parent is still shown.
QWidget* DialogOwner();

// The main window makes itself the owner; it is forgotten when it is destroyed. From then
// on, when a box or a dialog closes, the window that opened it has the focus again (the
// box still open under it, else the main window, if it is shown): a window manager that
// keeps a window out of the taskbar out of its focus order too (openbox) would otherwise
// leave the focus with no window, and the keys typed next with nothing.
void SetDialogOwner(QWidget* mainWindow);
