/*
 * Uploads a picture into a pixmap over a connection of its own and makes that pixmap the root
 * window's background. Screen, depth and picture are checked before anything is created on the
 * server, so a refused call leaves the old background in place. The previous pixmap is looked up
 * before the properties are replaced, and freed only after the new one is shown. The connection
 * closes itself on every return.
 */
#include "platform/x11/x11_root_wallpaper.h"

#include <QtEndian>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

xcb_screen_t* screenOf(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; it.rem > 0; --number, xcb_screen_next(&it)) {
        if (number == 0)
            return it.data;
    }
    return nullptr;
}

int bitsPerPixel(xcb_connection_t* connection, uint8_t depth)
{
    xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(xcb_get_setup(connection));
    for (; it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    // No format for this depth; 0 then fails the caller's comparison with 32.
    return 0;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // The 0 has the server create a name it does not know yet, so None is left for a failed
    // request.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_pixmap_t pixmapProperty(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t property)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, root, property, XCB_ATOM_PIXMAP, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // A property that is not set comes back with type None, so it ends here too.
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_NONE;
    return *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
}

void putPicture(xcb_connection_t* connection, xcb_pixmap_t pixmap, uint8_t depth, const RootPicture& picture)
{
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    const uint32_t stride = uint32_t(picture.width) * 4;
    // A request carries at most the server's maximum length, header included.
    const uint32_t maxBytes = xcb_get_maximum_request_length(connection) * 4 - 64;
    // With a maximum of 65535 units of 4 bytes, maxBytes is 262076; a row 1920 wide takes 7680
    // bytes, so 34 rows go in each request and a height of 1080 takes 32 requests, the last of 26
    // rows.
    const int rowsPerRequest = int(qMax<uint32_t>(1, maxBytes / stride));
    const auto* data = reinterpret_cast<const uint8_t*>(picture.pixels.constData());
    for (int y = 0; y < picture.height; y += rowsPerRequest) {
        const int rows = qMin(rowsPerRequest, picture.height - y);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(picture.width), uint16_t(rows), 0,
                      int16_t(y), 0, depth, stride * uint32_t(rows), data + std::size_t(y) * stride);
    }
    // The connection closes in a mode that retains all its resources, so a context left here would
    // stay on the server along with the pixmap.
    xcb_free_gc(connection, gc);
}

}  // namespace

RootWallpaperResult SetRootWallpaper(const QByteArray& display,
                                     const std::function<RootPicture(int screenWidth, int screenHeight)>& makePicture)
{
    int screenNumber = 0;
    const Connection connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber));
    if (xcb_connection_has_error(connection.get()))
        return RootWallpaperResult::NoDisplay;
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = screenOf(c, screenNumber);
    if (!screen)
        return RootWallpaperResult::NoDisplay;
    const uint8_t depth = screen->root_depth;
    // Depth 24 may be stored in 24 or 32 bits a pixel, and putPicture sends rows of 4 bytes a
    // pixel, so the stored size is checked as well.
    if ((depth != 24 && depth != 32) || bitsPerPixel(c, depth) != 32)
        return RootWallpaperResult::UnsupportedDepth;

    RootPicture picture = makePicture(screen->width_in_pixels, screen->height_in_pixels);
    // The limit of 32767 keeps each row offset within the int16_t that putPicture sends, and the
    // size check keeps it from reading past the buffer.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 32767 || picture.height > 32767
        || picture.pixels.size() < qsizetype(picture.width) * picture.height * 4)
        return RootWallpaperResult::PictureUnreadable;
    if (xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST) {
        auto* pixel = reinterpret_cast<quint32*>(picture.pixels.data());
        for (qsizetype i = 0; i < qsizetype(picture.width) * picture.height; ++i)
            pixel[i] = qToBigEndian(pixel[i]);
    }

    // The pixmap must stay when this connection closes; it is freed by the next change,
    // by ending the client that kept it.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, depth, pixmap, screen->root, uint16_t(picture.width), uint16_t(picture.height));
    putPicture(c, pixmap, depth, picture);

    const xcb_atom_t rootId = atom(c, "_XROOTPMAP_ID");
    const xcb_atom_t esetrootId = atom(c, "ESETROOT_PMAP_ID");
    const xcb_pixmap_t previous = pixmapProperty(c, screen->root, esetrootId);
    // Only a pixmap that both properties name counts as one set this way; with a single match its
    // owner may be another running client, which the kill below would end. Read after the
    // replacement, both would name the new pixmap.
    const bool previousRetained = previous != XCB_NONE && previous == pixmapProperty(c, screen->root, rootId);

    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, rootId, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, esetrootId, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    // A width and height of 0 reach to the window's edges. Setting the background alone repaints
    // nothing; clearing does.
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    if (previousRetained)
        xcb_kill_client(c, previous);
    // A round trip, so that everything has reached the server before the connection ends.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return RootWallpaperResult::Set;
}
