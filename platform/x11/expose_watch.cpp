/*
 * Listens for Expose events over a second X connection and reports them by top-level window.
 * watch() selects exposures on whole window trees and remembers which top-level each window
 * belongs to; takeExposed() uses that list to translate the queued events, and unwatch() clears
 * both the list and the queue.
 */
#include "platform/x11/expose_watch.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// An event mask belongs to one client, so the masks the program set on its own connection stay as
// they are.
void selectExposures(xcb_connection_t* connection, quintptr window, bool exposures)
{
    const uint32_t mask = exposures ? XCB_EVENT_MASK_EXPOSURE : XCB_EVENT_MASK_NO_EVENT;
    // A window destroyed meanwhile gives an error event, dropped with the others.
    xcb_change_window_attributes(connection, xcb_window_t(window), XCB_CW_EVENT_MASK, &mask);
}

// `window` and every window inside it, parents first.
std::vector<xcb_window_t> treeOf(xcb_connection_t* connection, xcb_window_t window)
{
    std::vector<xcb_window_t> windows{window};
    // The list grows while it is walked, hence an index rather than an iterator. Each window costs
    // a round trip to the server.
    for (std::size_t next = 0; next < windows.size(); ++next) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, windows[next]), nullptr), &std::free);
        if (!tree)
            continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        windows.insert(windows.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    return windows;
}

} // namespace

ExposeWatch::ExposeWatch(const QByteArray& display)
{
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    // xcb_connect does not return null on failure; even a failed connection must be disconnected
    // to free it.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
}

ExposeWatch::~ExposeWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

int ExposeWatch::fd() const
{
    return m_connection && !xcb_connection_has_error(m_connection) ? xcb_get_file_descriptor(m_connection) : -1;
}

void ExposeWatch::watch(const std::vector<quintptr>& topLevels)
{
    if (!m_connection)
        return;
    unwatch();
    for (const quintptr topLevel : topLevels) {
        for (const xcb_window_t window : treeOf(m_connection, xcb_window_t(topLevel))) {
            m_watched.push_back({window, topLevel});
            selectExposures(m_connection, window, true);
        }
    }
    // Sends the last mask requests, which could otherwise stay in the output buffer while the
    // caller waits on fd().
    xcb_flush(m_connection);
}

void ExposeWatch::unwatch()
{
    if (!m_connection)
        return;
    for (const Watched& watched : m_watched)
        selectExposures(m_connection, watched.window, false);
    m_watched.clear();
    // After a round trip every exposure sent before the masks were taken back has come;
    // none is of use any more.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        std::free(event);
}

std::vector<quintptr> ExposeWatch::takeExposed()
{
    std::vector<quintptr> exposed;
    if (!m_connection)
        return exposed;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events sent by another client and is masked off before comparing.
        if ((event->response_type & 0x7f) == XCB_EXPOSE) {
            const quintptr window = reinterpret_cast<const xcb_expose_event_t*>(event)->window;
            const auto watched = std::find_if(m_watched.begin(), m_watched.end(),
                                              [window](const Watched& w) { return w.window == window; });
            // Exposures of several inner windows count once for their top-level; a window not in
            // the list is ignored.
            if (watched != m_watched.end()
                && std::find(exposed.begin(), exposed.end(), watched->topLevel) == exposed.end())
                exposed.push_back(watched->topLevel);
        }
        std::free(event);
    }
    return exposed;
}
