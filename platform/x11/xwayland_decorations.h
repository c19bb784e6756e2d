#pragma once

class QWidget;

// The compositors of XWayland built on wlroots (sway among them) keep the decorations that
// a window's _MOTIF_WM_HINTS last named until the hints name decorations again. Qt names
// none for a title bar without buttons, and takes the property away when it has nothing
// to say; so a window that once had no title would never get its title back there.
// This names the decorations ("all", as an unnamed field means) in the hints of a window
// that has a title, after Qt has written them for its window flags and before the window
// is mapped again. It does nothing for a window without a title (Qt names "none" itself)
// and on any platform but XWayland.
void NameDecorationsForXWayland(QWidget* window);
