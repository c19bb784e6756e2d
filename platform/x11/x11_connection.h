#pragma once

struct xcb_connection_t;

// The one place that tells whether the program runs on an X server: its connection to the
// display when Qt's platform is xcb, null on any other (Wayland, offscreen) and before the
// application object exists. Everything that talks X11 itself asks here first.
xcb_connection_t* X11Connection();

inline bool RunsOnX11() { return X11Connection() != nullptr; }
