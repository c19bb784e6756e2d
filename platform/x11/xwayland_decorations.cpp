/*
 * Makes a window's _MOTIF_WM_HINTS ask for decorations explicitly: it reads the property back from
 * the X server, changes the flags and decorations fields, and writes all five fields again.
 */
#include "platform/x11/xwayland_decorations.h"

#include "platform/x11/window_placer.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window.h"

#include <QWidget>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The Motif hints: flags, functions, decorations, input mode, status.
constexpr uint32_t MotifHintsFields = 5;
constexpr uint32_t MotifFlagsField = 0;
constexpr uint32_t MotifDecorationsField = 2;
constexpr uint32_t MotifDecorationsFlag = 1u << 1;
constexpr uint32_t MotifAllDecorations = 1u << 0;

// xcb allocates replies with malloc, so they must go to free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Waits for the server's answer; a missing name is created, so XCB_ATOM_NONE here means the
// request failed.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

void NameDecorationsForXWayland(QWidget* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!window || !connection || window->windowFlags().testFlag(Qt::FramelessWindowHint)
        || CurrentWindowPlacer() != WindowPlacer::Compositor)
        return;
    const xcb_atom_t hintsAtom = internAtom(connection, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(CurrentNativeWindow(window));
    std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> current(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, hintsAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, MotifHintsFields),
        nullptr));
    std::array<uint32_t, MotifHintsFields> hints {};
    // The length is in bytes, so 5 fields make 20. Any other shape leaves the zeros, and the hints
    // written are then {2, 0, 1, 0, 0}.
    if (current && current->format == 32
        && xcb_get_property_value_length(current.get()) == int(MotifHintsFields * sizeof(uint32_t)))
        std::memcpy(hints.data(), xcb_get_property_value(current.get()), sizeof hints);
    // Decorations already named, even as none, stay as they are.
    if (hints[MotifFlagsField] & MotifDecorationsFlag)
        return;
    // Or-ing keeps the other flags, so their fields still count: flags of 1 become 3.
    hints[MotifFlagsField] |= MotifDecorationsFlag;
    hints[MotifDecorationsField] = MotifAllDecorations;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hintsAtom, hintsAtom, 32, MotifHintsFields,
                        hints.data());
    // No reply is awaited for the change, so without a flush it could linger in xcb's buffer.
    xcb_flush(connection);
}
