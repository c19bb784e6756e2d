#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

struct xcb_connection_t;

// Tells which parts of the program's windows the X server asked to be drawn again
// (Expose), at a moment when the program's own connection is not read: while a sound
// plays and the program waits for it. The watch has a connection of its own to the
// display; any client may ask the server for the exposures of any window, so those of
// the program's windows are told to both connections.
class ExposeWatch {
public:
    // display: an X display name; empty: $DISPLAY. Without a server, fd() is -1 and the
    // watch sees nothing.
    explicit ExposeWatch(const QByteArray& display = {});
    ~ExposeWatch();
    ExposeWatch(const ExposeWatch&) = delete;
    ExposeWatch& operator=(const ExposeWatch&) = delete;

    // Readable when an exposure may have come; -1 without a connection.
    int fd() const;

    // Starts telling the exposures of these top-level X windows and of the windows inside
    // them (until unwatch); those of earlier watches are forgotten. A window that is gone
    // is left out.
    void watch(const std::vector<quintptr>& topLevels);
    void unwatch();

    // The watched top-level windows of which some part was exposed since the last call,
    // each once, in the order of their first exposure.
    std::vector<quintptr> takeExposed();

private:
    struct Watched {
        quintptr window;
        quintptr topLevel;
    };

    xcb_connection_t* m_connection = nullptr;
    std::vector<Watched> m_watched;
};
