#pragma once

class QWidget;

// The window every box and dialog of the program belongs to: the main window. Give it
// as the parent of each message box, prompt, colour dialog and dialog of our own, so
// that the window manager keeps the box above the main window (which may stay on top of
// everything else) instead of under it. Null while no main window exists; a box without
// a parent is still shown.
QWidget* DialogOwner();

// The main window makes itself the owner; it is forgotten when it is destroyed.
void SetDialogOwner(QWidget* mainWindow);
