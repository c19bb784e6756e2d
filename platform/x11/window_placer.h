#pragma once

// Who decides where the program's top-level window goes, and whether the program learns
// where it went.
enum class WindowPlacer {
    // An X server of its own: the window goes where the program puts it (a window manager
    // may move it while it frames it, and is then asked again).
    Program,
    // XWayland: the Wayland compositor places X windows by rules of its own, the place
    // asked for at most a hint (sway centres a window whenever it maps it; others honour
    // the request). X tells where the window went.
    Compositor,
    // A Wayland client: the compositor places the window and never says where.
    UnseenCompositor,
};

// The placer of the platform the application runs on: Qt's platform, and for X whether
// the server is XWayland (its screens are named XWAYLAND0, XWAYLAND1, ...).
WindowPlacer CurrentWindowPlacer();
