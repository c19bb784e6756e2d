/*
 * Runs SetRootWallpaper against a private Xvfb server and checks the outcome from a second X
 * connection. The fixture starts the server, learns its display number and connects before each
 * test; its helpers then read back the root window's properties, pixmaps and pixels over that
 * connection. The tests hand the display name and a picture-making callback to SetRootWallpaper,
 * so they judge what the server holds as well as the returned result.
 */
#include "platform/x11/x11_root_wallpaper.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// A real X server of its own, on the display number it chooses.
class X11RootWallpaperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With -displayfd 1 the server picks a free display number and writes it to its standard
        // output, which QProcess captures, so no number has to be agreed beforehand.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                QStringLiteral("0"), QStringLiteral("320x200x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        ASSERT_TRUE(m_server.waitForStarted(5000)) << "Xvfb is not installed";
        QDeadlineTimer deadline(10000);
        // Waits for a whole line, since a read could otherwise return only part of the number.
        while (!m_server.canReadLine() && !deadline.hasExpired())
            m_server.waitForReadyRead(100);
        display = ":" + m_server.readLine().trimmed();
        // If no line came in time the name is a bare colon, and the test stops here before trying
        // to connect.
        ASSERT_NE(display, ":");
        m_connection = xcb_connect(display.constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(m_connection));
        root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    // GoogleTest runs this even when SetUp stopped at a failed assertion, so the connection may
    // still be null.
    void TearDown() override
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    // Gives XCB_NONE when the property is absent or of a type other than PIXMAP, because the
    // server then returns no value bytes; a pixmap id is exactly 4 bytes.
    xcb_pixmap_t pixmapProperty(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr),
            &std::free);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, root, atom->atom, XCB_ATOM_PIXMAP, 0, 1),
                                   nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return XCB_NONE;
        return *static_cast<xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
    }

    // The server answers a geometry request for a freed id with an error, so a request without one
    // means that the pixmap is still there.
    bool pixmapExists(xcb_pixmap_t pixmap)
    {
        xcb_generic_error_t* error = nullptr;
        std::free(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, pixmap), &error));
        std::free(error);
        return error == nullptr;
    }

    quint32 rootPixel(int x, int y)
    {
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), 1, 1, ~0u),
                                nullptr),
            &std::free);
        // The mask drops the byte that 24-bit depth leaves unused. The failure value is larger
        // than 0xffffff, so it can't equal a real colour.
        return image ? *reinterpret_cast<const quint32*>(xcb_get_image_data(image.get())) & 0xffffff : 0xdeadbeef;
    }

    QProcess m_server;
    QByteArray display;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t root = 0;
};

// A picture of the screen's size, one colour above the middle row and another below it,
// so a picture put upside down or cut short shows.
std::function<RootPicture(int, int)> twoColours(quint32 top, quint32 bottom, QStringList* asked = nullptr)
{
    // The pointer is captured by value, so the list behind it must outlive the returned function.
    return [=](int width, int height) {
        if (asked)
            asked->append(QStringLiteral("%1x%2").arg(width).arg(height));
        RootPicture picture{PixelBuffer(std::size_t(width) * std::size_t(height) * 4), width, height};
        auto* pixel = reinterpret_cast<quint32*>(picture.pixels.data());
        // For 320x200 there are 64000 pixels: indices below 32000, rows 0 to 99, get the top
        // colour. Pixel (5, 5) is index 1605 and (300, 190) is 61100, one in each half.
        for (int i = 0; i < width * height; ++i)
            pixel[i] = i < width * height / 2 ? top : bottom;
        return picture;
    };
}

TEST_F(X11RootWallpaperTest, RootShowsThePictureAndItsPixmapIsNamedAndKept)
{
    QStringList asked;
    ASSERT_EQ(SetRootWallpaper(display, twoColours(0x123456, 0xabcdef, &asked)),
              RootWallpaperResult::Set);
    // One entry means that the picture was requested once, at the size given to Xvfb.
    EXPECT_EQ(asked, QStringList{QStringLiteral("320x200")});
    const xcb_pixmap_t first = pixmapProperty("_XROOTPMAP_ID");
    EXPECT_NE(first, xcb_pixmap_t(XCB_NONE));
    EXPECT_EQ(pixmapProperty("ESETROOT_PMAP_ID"), first);
    EXPECT_TRUE(pixmapExists(first)) << "the pixmap outlives the connection that made it";
    EXPECT_EQ(rootPixel(5, 5), 0x123456u);
    EXPECT_EQ(rootPixel(300, 190), 0xabcdefu);

    ASSERT_EQ(SetRootWallpaper(display, twoColours(0x00ff00, 0x0000ff)), RootWallpaperResult::Set);
    const xcb_pixmap_t second = pixmapProperty("_XROOTPMAP_ID");
    EXPECT_NE(second, first);
    EXPECT_EQ(pixmapProperty("ESETROOT_PMAP_ID"), second);
    EXPECT_FALSE(pixmapExists(first)) << "the earlier pixmap is freed";
    EXPECT_EQ(rootPixel(5, 5), 0x00ff00u);
}

TEST_F(X11RootWallpaperTest, UnreadablePictureLeavesTheRootAsItWas)
{
    ASSERT_EQ(SetRootWallpaper(display, twoColours(0x123456, 0x123456)), RootWallpaperResult::Set);
    const xcb_pixmap_t set = pixmapProperty("_XROOTPMAP_ID");
    // An empty picture must be refused before the current pixmap is replaced or freed, so both the
    // property and the pixmap are checked afterwards.
    EXPECT_EQ(SetRootWallpaper(display, [](int, int) { return RootPicture{}; }),
              RootWallpaperResult::PictureUnreadable);
    EXPECT_EQ(pixmapProperty("_XROOTPMAP_ID"), set);
    EXPECT_TRUE(pixmapExists(set));
    bool asked = false;
    EXPECT_EQ(SetRootWallpaper(":nowhere", [&](int, int) { asked = true; return RootPicture{}; }),
              RootWallpaperResult::NoDisplay);
    EXPECT_FALSE(asked) << "no picture is made for a screen that cannot be reached";
}

}  // namespace
