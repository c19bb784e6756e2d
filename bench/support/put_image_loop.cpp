// The floor under a running stopwatch: an X11 client with nothing else to do that puts new
// pixels into a small window of its own at a fixed period, one PutImage and one flush each
// time, as Nubo's read-out does. What it costs, program plus X server, is what any program
// pays on this machine for showing that many changes a second.
//   put_image_loop [PERIOD_MS [WIDTH [HEIGHT]]]   (default 16 ms, 16 x 20 pixels)
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

int main(int argc, char** argv)
{
    const long periodMs = argc > 1 ? std::atol(argv[1]) : 16;
    const int width = argc > 2 ? std::atoi(argv[2]) : 16;
    const int height = argc > 3 ? std::atoi(argv[3]) : 20;
    if (periodMs < 1 || periodMs > 999 || width < 1 || height < 1) {
        std::fprintf(stderr, "usage: put_image_loop [PERIOD_MS (1 to 999) [WIDTH [HEIGHT]]]\n");
        return 64;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "put_image_loop: cannot open display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, uint16_t(width), uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection, window);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, 0, nullptr);
    xcb_flush(connection);

    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    const timespec period{0, periodMs * 1000 * 1000};
    for (uint32_t frame = 0; !xcb_connection_has_error(connection); ++frame) {
        nanosleep(&period, nullptr);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (frame & 1) ? 0x00ff00 : 0x004000;
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, uint16_t(width), uint16_t(height), 0, 0, 0,
                      screen->root_depth, uint32_t(pixels.size() * sizeof(uint32_t)),
                      reinterpret_cast<const uint8_t*>(pixels.data()));
        xcb_flush(connection);
    }
    return 1;
}
