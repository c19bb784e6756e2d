/*
 * Copies rectangles of an RGB32 frame held in client memory into a child X window laid over a
 * widget. New frames, repaints and Expose events all end in put, which obtains the window through
 * ensureWindow, clips the rectangles and splits them to the request limit. A list of live surfaces
 * lets the single native event filter find the one whose window an event or error names. A surface
 * keeps a pointer to the last frame, not a copy, so that image must outlive its use here. Requests
 * queue inside xcb, so drawing, placing and destruction each end with a flush.
 */
#include "widgets/x11_led_surface.h"

#include "platform/x11/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>

namespace {

// The windows, the images put into them and the checked pixel format all use this depth; the
// server refuses an image whose depth differs from its window's.
constexpr quint8 Depth = 24;
// The fixed part of a PutImage request, which counts towards the request limit along with the
// pixels.
constexpr int PutImageHeaderBytes = 24;

// The one screen layout the surface writes: depth 24 in 32-bit pixels, red, green and blue
// in the low three bytes as QImage::Format_RGB32 holds them.
bool serverTakesRgb32(const xcb_setup_t* setup, const xcb_screen_t* screen)
{
    const quint8 hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                            : XCB_IMAGE_ORDER_MSB_FIRST;
    // Pixels are sent as they lie in memory, so the server must read them in the host's byte
    // order.
    if (setup->image_byte_order != hostOrder || screen->root_depth != Depth)
        return false;
    bool pixelsOf32Bits = false;
    // Depth 24 can be stored in 24 or 32 bits per pixel, so the depth alone does not settle the
    // layout; a server listing no format for it is refused too.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == Depth)
            pixelsOf32Bits = formats.data->bits_per_pixel == 32;
    }
    if (!pixelsOf32Bits)
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t* visual = visuals.data;
            if (visual->visual_id == screen->root_visual)
                return visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xff0000
                       && visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff;
        }
    }
    return false;
}

// Routes the Expose events and the errors of the surfaces' windows, which Qt does not
// know, to them.
class SurfaceEventFilter final : public QAbstractNativeEventFilter {
public:
    // True stops Qt from handling the event. Exposes return false and so still reach Qt; an error
    // is swallowed only when windowGone claims it.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client and is masked off before comparing; type
        // 0 is an error.
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_EXPOSE) {
            const auto* expose = static_cast<const xcb_expose_event_t*>(message);
            X11LedSurface::expose(expose->window, QRect(expose->x, expose->y, expose->width, expose->height));
        } else if (type == 0) {
            const auto* error = static_cast<const xcb_generic_error_t*>(message);
            if (error->error_code == XCB_WINDOW || error->error_code == XCB_DRAWABLE)
                return X11LedSurface::windowGone(error->resource_id);
        }
        return false;
    }
};

// Every surface of the program: a handful, so a walk finds one at once.
std::vector<X11LedSurface*>& allSurfaces()
{
    static std::vector<X11LedSurface*> surfaces;
    return surfaces;
}

// Needs an existing application object. The filter is installed with the first surface and stays
// for all later ones.
void installEventFilter()
{
    static SurfaceEventFilter* filter = nullptr;
    if (!filter) {
        filter = new SurfaceEventFilter;
        QCoreApplication::instance()->installNativeEventFilter(filter);
    }
}

} // namespace

std::unique_ptr<LedSurface> X11LedSurface::create(QWidget& widget)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen || !serverTakesRgb32(setup, screen))
        return nullptr;
    installEventFilter();
    // The setup gives the limit in units of four bytes: 65535 units are 262140 bytes.
    const int maxRequestBytes = int(setup->maximum_request_length) * 4;
    return std::unique_ptr<LedSurface>(new X11LedSurface(widget, connection, *screen, maxRequestBytes));
}

X11LedSurface::X11LedSurface(QWidget& widget, xcb_connection_t* connection, const xcb_screen_t& screen,
                             int maxRequestBytes)
    : m_widget(widget)
    , m_connection(connection)
    , m_root(screen.root)
    , m_visual(screen.root_visual)
    , m_colormap(screen.default_colormap)
    , m_maxRequestBytes(maxRequestBytes)
{
    allSurfaces().push_back(this);
}

X11LedSurface::~X11LedSurface()
{
    std::erase(allSurfaces(), this);
    // A window made in a former parent was destroyed along with it, so destroying it again would
    // only raise an error.
    if (m_window && m_parent == currentParent())
        xcb_destroy_window(m_connection, m_window);
    if (m_gc)
        xcb_free_gc(m_connection, m_gc);
    xcb_flush(m_connection);
}

void X11LedSurface::expose(xcb_window_t window, const QRect& rect)
{
    // Surfaces without a window hold 0, hence the test for a nonzero id. Nothing called in this
    // loop may add or remove a surface.
    for (X11LedSurface* surface : allSurfaces()) {
        if (window && surface->m_window == window && surface->m_frame)
            surface->put({&rect, 1});
    }
}

bool X11LedSurface::windowGone(xcb_window_t window)
{
    if (!window)
        return false;
    // The first error for a current window retires it, and a visible widget gets a new one here, a
    // hidden one at its next put. Later errors for the retired id, from requests already sent, are
    // claimed without making another window.
    for (X11LedSurface* surface : allSurfaces()) {
        if (surface->m_window == window) {
            surface->m_formerWindow = window;
            surface->m_window = 0;
            // Mapped, the new window is exposed and filled from the frame.
            if (surface->m_widget.isVisible())
                surface->ensureWindow();
            return true;
        }
        if (surface->m_formerWindow == window)
            return true;
    }
    return false;
}

void X11LedSurface::show(const QImage& frame, std::span<const QRect> changed)
{
    // Kept even while the widget is hidden, so that an expose after mapping has a frame to draw
    // from.
    m_frame = &frame;
    if (m_widget.isVisible())
        put(changed);
}

void X11LedSurface::painted(const QImage& frame, const QRegion& region)
{
    m_frame = &frame;
    const QRegion device = DeviceRegion(region, frame.devicePixelRatio());
    put({device.begin(), device.end()});
}

void X11LedSurface::placementChanged()
{
    // With no window, or one from an old parent, there is nothing to move: ensureWindow places the
    // new one when it makes it.
    if (m_window && m_parent == currentParent())
        place();
}

xcb_window_t X11LedSurface::currentParent() const
{
    // The platform handle is tested first because QWindow::winId() would otherwise create a native
    // window.
    const QWidget* top = m_widget.window();
    const QWindow* handle = top ? top->windowHandle() : nullptr;
    // QWidget::winId() can name a window Qt has already replaced; the QWindow knows.
    return handle && handle->handle() ? xcb_window_t(handle->winId()) : 0;
}

bool X11LedSurface::ensureWindow()
{
    const xcb_window_t parent = currentParent();
    if (!parent)
        return false;
    if (m_window && parent == m_parent)
        return true;
    if (m_window)
        m_formerWindow = m_window;  // it went with the old parent
    m_parent = parent;
    m_window = xcb_generate_id(m_connection);
    // X creates windows unmapped; a stale true here would keep place() from mapping the new one.
    m_mapped = false;
    // Value order follows the mask bits: background pixmap, border pixel, event mask, colormap.
    const quint32 values[] = {XCB_BACK_PIXMAP_NONE, 0, XCB_EVENT_MASK_EXPOSURE, m_colormap};
    // Border pixel and colormap are given explicitly because the parent may have another depth or
    // visual, where the inherited defaults fail with BadMatch. The 1 by 1 size is provisional
    // until place() runs.
    xcb_create_window(m_connection, Depth, m_window, parent, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
    if (!m_gc) {
        // Made on the root window, whose depth the surface's windows share, so it outlives them.
        m_gc = xcb_generate_id(m_connection);
        const quint32 noExposures = 0;
        xcb_create_gc(m_connection, m_gc, m_root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    place();
    return true;
}

void X11LedSurface::place()
{
    // Qt measures in logical pixels, X in device pixels: at ratio 1.5 a widget of 100 by 20
    // becomes 150 by 30.
    const qreal ratio = m_widget.devicePixelRatioF();
    const QPoint offset = m_widget.mapTo(m_widget.window(), QPoint(0, 0)) * ratio;
    const QSize size = (QSizeF(m_widget.size()) * ratio).toSize();
    // X rejects a zero width or height, so an empty widget keeps a size of 1 and is unmapped below
    // instead. Negative offsets survive the cast, as the server reads the low 16 bits as signed.
    const quint32 geometry[] = {quint32(offset.x()), quint32(offset.y()), quint32(std::max(1, size.width())),
                                quint32(std::max(1, size.height()))};
    xcb_configure_window(m_connection, m_window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         geometry);
    const bool visible = m_widget.isVisible() && !size.isEmpty();
    // Mapping follows the configure request, so the window first appears at its final place and
    // size.
    if (visible != m_mapped) {
        m_mapped = visible;
        if (visible)
            xcb_map_window(m_connection, m_window);
        else
            xcb_unmap_window(m_connection, m_window);
    }
    xcb_flush(m_connection);
}

void X11LedSurface::put(std::span<const QRect> deviceRects)
{
    // ensureWindow comes last, so no window is made while there is no usable frame.
    if (!m_frame || m_frame->isNull() || m_frame->format() != QImage::Format_RGB32 || !ensureWindow())
        return;
    const QImage& frame = *m_frame;
    const uchar* const bits = frame.constBits();
    const qsizetype bytesPerLine = frame.bytesPerLine();
    for (const QRect& unclipped : deviceRects) {
        // Frame and window share one coordinate system, so the clipped rectangle serves as both
        // source and destination.
        const QRect rect = unclipped & frame.rect();
        if (rect.isEmpty())
            continue;
        const int rowBytes = rect.width() * 4;
        // With a limit of 262140 bytes, a rectangle 800 wide has rows of 3200 bytes and 81 fit in
        // a request; 300 rows go out as 81, 81, 81 and 57. The minimum of 1 keeps the loop
        // advancing.
        const int rowsPerRequest = std::max(1, (m_maxRequestBytes - PutImageHeaderBytes) / rowBytes);
        for (int top = rect.top(); top <= rect.bottom(); top += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, rect.bottom() + 1 - top);
            const quint8* data = bits + top * bytesPerLine + rect.left() * 4;
            // PutImage expects rows back to back, while those of a narrower rectangle lie a whole
            // frame line apart, so they are packed first. A full-width rectangle is sent straight
            // from the frame.
            if (rect.width() != frame.width()) {
                m_rows.resize(size_t(rect.width()) * size_t(rows));
                for (int row = 0; row < rows; ++row)
                    std::memcpy(m_rows.data() + size_t(row) * size_t(rect.width()),
                                bits + (top + row) * bytesPerLine + rect.left() * 4, size_t(rowBytes));
                data = reinterpret_cast<const quint8*>(m_rows.data());
            }
            // xcb has copied or written the data by the time this returns, so m_rows can be
            // refilled for the next band.
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, quint16(rect.width()), quint16(rows),
                          qint16(rect.left()), qint16(top), 0, Depth, quint32(rowBytes * rows), data);
        }
    }
    xcb_flush(m_connection);
}
