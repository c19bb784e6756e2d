// The LED read-outs' own X windows on a real X server (the test's main starts one).
#include "widgets/led_label.h"
#include "widgets/x11_led_surface.h"

#include "led_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

// The requests the program sends, counted on their way into libxcb. libxcb keeps a record
// of a request that is checked or has a reply until the server has answered it or a later
// one; a void request sent unchecked leaves none.
int requestsSent = 0;
int requestsRecorded = 0;

} // namespace

extern "C" unsigned int xcb_send_request(xcb_connection_t* connection, int flags, struct iovec* vector,
                                         const xcb_protocol_request_t* request)
{
    using Send = unsigned int (*)(xcb_connection_t*, int, struct iovec*, const xcb_protocol_request_t*);
    static const auto send = reinterpret_cast<Send>(::dlsym(RTLD_NEXT, "xcb_send_request"));
    ++requestsSent;
    if ((flags & XCB_REQUEST_CHECKED) || !request->isvoid)
        ++requestsRecorded;
    return send(connection, flags, vector, request);
}

namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// A window with one LED label, and a connection of the test's own that looks at what the
// server shows.
class X11LedSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_observer = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(m_observer));
        window.resize(100, 40);
        label = new TLEDLabel(&window);
        label->setSegmentSize(1);
        label->setColumns(8);
        label->move(10, 10);
        label->setCaption(QStringLiteral("12:00:00"));
        window.show();
        ASSERT_TRUE(waitFor([this] { return showsCaption(); })) << "the label never showed its caption";
    }

    void TearDown() override { xcb_disconnect(m_observer); }

    static bool waitFor(const std::function<bool()>& done)
    {
        const QDeadlineTimer deadline(5000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // The one child of the window's X window: the label's own.
    xcb_window_t labelWindow()
    {
        ReplyPointer<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_observer, xcb_query_tree(m_observer, xcb_window_t(window.winId())), nullptr),
            &std::free);
        if (!tree || xcb_query_tree_children_length(tree.get()) != 1)
            return XCB_NONE;
        return xcb_query_tree_children(tree.get())[0];
    }

    // The label's window shows exactly what the label paints.
    bool showsCaption()
    {
        const xcb_window_t child = labelWindow();
        if (child == XCB_NONE)
            return false;
        const QImage expected = renderGadget(*label);
        ReplyPointer<xcb_get_image_reply_t> image(
            xcb_get_image_reply(m_observer,
                                xcb_get_image(m_observer, XCB_IMAGE_FORMAT_Z_PIXMAP, child, 0, 0,
                                              quint16(expected.width()), quint16(expected.height()), ~0u),
                                nullptr),
            &std::free);
        if (!image || xcb_get_image_data_length(image.get()) != expected.width() * expected.height() * 4)
            return false;
        const auto* pixels = reinterpret_cast<const quint32*>(xcb_get_image_data(image.get()));
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                if ((pixels[y * expected.width() + x] & 0xffffff) != (expected.pixel(x, y) & 0xffffff))
                    return false;
            }
        }
        return true;
    }

    QWidget window;
    TLEDLabel* label = nullptr;
    xcb_connection_t* m_observer = nullptr;
};

TEST_F(X11LedSurfaceTest, ChangedCellsLeaveNoRecordBehindHoweverManyAreSent)
{
    // An idle program reads nothing from the server for hours: whatever libxcb keeps per
    // request until a reply comes would pile up with every tick.
    requestsSent = 0;
    requestsRecorded = 0;
    constexpr int Changes = 2000;
    for (int i = 0; i < Changes; ++i)
        label->setCaption(QStringLiteral("12:%1").arg(i % 6000, 4, 10, QLatin1Char('0')));
    EXPECT_GE(requestsSent, Changes) << "the count does not see the requests";
    EXPECT_EQ(requestsRecorded, 0);
    EXPECT_TRUE(waitFor([this] { return showsCaption(); })) << "the last caption did not reach the screen";
}

// Qt's report of an X error that no one handled (at debug level), caught for the length
// of a test.
QStringList xcbErrors;
void catchXcbErrors(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QLatin1String("XCB error")))
        xcbErrors.append(message);
}

TEST_F(X11LedSurfaceTest, AWindowDestroyedByAnotherClientIsMadeAgain)
{
    const xcb_window_t first = labelWindow();
    ASSERT_NE(first, XCB_NONE);
    xcb_destroy_window(m_observer, first);
    std::free(xcb_get_input_focus_reply(m_observer, xcb_get_input_focus(m_observer), nullptr));

    xcbErrors.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(catchXcbErrors);
    // Both changes go to the window that is gone; the server's first error brings a new
    // one, and the second error, for the old window too, is the surface's as well.
    label->setCaption(QStringLiteral("12:34:56"));
    label->setCaption(QStringLiteral("12:34:57"));
    const bool shown = waitFor([&] { return labelWindow() != first && showsCaption(); });
    // Past both errors: the second came after the first, and a round trip after both.
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_TRUE(shown) << "no new window shows the caption";
    EXPECT_TRUE(xcbErrors.isEmpty()) << xcbErrors.join(u'\n').toStdString();
}

} // namespace
