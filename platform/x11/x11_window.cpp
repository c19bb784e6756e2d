#include "platform/x11/x11_window.h"

#include "platform/x11/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The atoms of the hints, interned once per X connection, all in one round trip.
struct HintAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
    xcb_atom_t above = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
};

// Lives as long as the application, whose connection the atoms belong to.
class HintAtomCache : public QObject {
public:
    HintAtomCache(xcb_connection_t* connection, QObject* application)
        : QObject(application)
        , connection(connection)
    {
        setObjectName(QStringLiteral("nubo-hint-atoms"));
        static constexpr const char* Names[] = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                                "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE",
                                                "_NET_FRAME_EXTENTS", "WM_STATE"};
        xcb_atom_t* const targets[] = {&atoms.state, &atoms.skipTaskbar, &atoms.skipPager, &atoms.above,
                                       &atoms.frameExtents, &atoms.wmState};
        xcb_intern_atom_cookie_t cookies[std::size(Names)];
        for (std::size_t i = 0; i < std::size(Names); ++i)
            cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(Names[i])), Names[i]);
        for (std::size_t i = 0; i < std::size(Names); ++i) {
            XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
            if (reply)
                *targets[i] = reply->atom;
        }
    }

    xcb_connection_t* const connection;
    HintAtoms atoms;
};

const HintAtoms& hintAtoms(xcb_connection_t* connection)
{
    auto* cache = qApp->findChild<HintAtomCache*>(QStringLiteral("nubo-hint-atoms"), Qt::FindDirectChildrenOnly);
    if (!cache || cache->connection != connection) {
        delete cache;
        cache = new HintAtomCache(connection, qApp);
    }
    return cache->atoms;
}

// Adds the atoms missing from the window's own _NET_WM_STATE property, which is what a
// window manager reads when the window is mapped. They are appended rather than the whole
// property written again: the window manager or Qt may have changed it since it was read,
// and a rewrite would drop what they put there (a stay-on-top state, say).
void addToStateProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state,
                        const xcb_get_property_reply_t* current, const std::vector<xcb_atom_t>& atoms)
{
    std::vector<xcb_atom_t> present;
    const bool atomList = current && current->format == 32 && current->type == XCB_ATOM_ATOM;
    if (atomList) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(current));
        present.assign(values, values + xcb_get_property_value_length(current) / sizeof(xcb_atom_t));
    }
    std::vector<xcb_atom_t> missing;
    for (xcb_atom_t atom : atoms)
        if (std::find(present.begin(), present.end(), atom) == present.end())
            missing.push_back(atom);
    if (missing.empty())
        return;
    // A property of another type cannot be appended to; it is no state list anyway.
    const bool absent = !current || current->type == XCB_ATOM_NONE;
    xcb_change_property(connection, atomList || absent ? XCB_PROP_MODE_APPEND : XCB_PROP_MODE_REPLACE, window, state,
                        XCB_ATOM_ATOM, 32, static_cast<uint32_t>(missing.size()), missing.data());
}

// Asks the window manager to add the states to a managed window; a window manager
// overwrites the property of a window it manages, so it has to be asked.
void requestStates(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root, xcb_atom_t state,
                   xcb_atom_t first, xcb_atom_t second)
{
    constexpr uint32_t NetWmStateAdd = 1;
    constexpr uint32_t SourceApplication = 1;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = state;
    event.data.data32[0] = NetWmStateAdd;
    event.data.data32[1] = first;
    event.data.data32[2] = second;
    event.data.data32[3] = SourceApplication;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

void applyWindowStates(QWidget* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(CurrentNativeWindow(window));
    const HintAtoms& atoms = hintAtoms(connection);
    if (atoms.state == XCB_ATOM_NONE || atoms.skipTaskbar == XCB_ATOM_NONE || atoms.skipPager == XCB_ATOM_NONE
        || atoms.above == XCB_ATOM_NONE)
        return;
    const bool onTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    std::vector<xcb_atom_t> wanted {atoms.skipTaskbar, atoms.skipPager};
    if (onTop)
        wanted.push_back(atoms.above);
    // Both questions in one round trip.
    const auto stateCookie = xcb_get_property(connection, 0, id, atoms.state, XCB_ATOM_ATOM, 0, 1024);
    const auto geometryCookie = xcb_get_geometry(connection, id);
    XcbReply<xcb_get_property_reply_t> state(xcb_get_property_reply(connection, stateCookie, nullptr));
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    // Both ways every time: the property serves a window not yet mapped (or withdrawn by a
    // hide), the message a window the manager already holds; each is ignored where it
    // does not apply.
    addToStateProperty(connection, id, atoms.state, state.get(), wanted);
    if (geometry) {
        requestStates(connection, id, geometry->root, atoms.state, atoms.skipTaskbar, atoms.skipPager);
        if (onTop)
            requestStates(connection, id, geometry->root, atoms.state, atoms.above, XCB_ATOM_NONE);
    }
    xcb_flush(connection);
}

// Re-applies the states to a window whenever they may have been lost: when it is shown,
// when the widget gets a new QWindow, and when that QWindow gets a new native window.
class WindowStateKeeper : public QObject {
public:
    explicit WindowStateKeeper(QWidget* window)
        : QObject(window)
        , m_widget(window)
    {
        setObjectName(QStringLiteral("nubo-window-states"));
        window->installEventFilter(this);
        watchNativeWindow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool widgetChanged = watched == m_widget
            && (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange);
        const bool surfaceCreated = watched == m_nativeWindow && event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceCreated;
        if (widgetChanged || surfaceCreated) {
            watchNativeWindow();
            reapply();
        }
        return false;
    }

private:
    void watchNativeWindow()
    {
        QWindow* handle = m_widget->windowHandle();
        if (handle == m_nativeWindow)
            return;
        if (m_nativeWindow)
            m_nativeWindow->removeEventFilter(this);
        m_nativeWindow = handle;
        if (handle)
            handle->installEventFilter(this);
    }

    void reapply()
    {
        if (m_widget->internalWinId())
            applyWindowStates(m_widget);
        // Qt rewrites _NET_WM_STATE from its own flags while it maps the window, which
        // can drop ours, and a window manager that has not yet seen the window withdrawn
        // (hidden for new flags and shown again at once) deletes the property the next
        // map was to be read with: ask again once that is done. One late application
        // serves every change that came before it.
        if (m_lateApplicationQueued)
            return;
        m_lateApplicationQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_lateApplicationQueued = false;
            if (m_widget->internalWinId())
                applyWindowStates(m_widget);
        }, Qt::QueuedConnection);
    }

    QWidget* m_widget;  // our parent: outlives us
    QPointer<QWindow> m_nativeWindow;
    bool m_lateApplicationQueued = false;
};

} // namespace

quintptr CurrentNativeWindow(QWidget* window)
{
    const quintptr created = window->winId();  // creates the native window if need be
    const QWindow* handle = window->windowHandle();
    return handle ? static_cast<quintptr>(handle->winId()) : created;
}

quintptr ExistingNativeWindow(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->handle() ? static_cast<quintptr>(handle->winId()) : 0;
}

void KeepWindowStates(QWidget* window)
{
    if (!window || !X11Connection())
        return;
    if (!window->findChild<WindowStateKeeper*>(QStringLiteral("nubo-window-states"), Qt::FindDirectChildrenOnly))
        new WindowStateKeeper(window);
    applyWindowStates(window);
}

QMargins FrameExtents(QWidget* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!window || !connection || !window->internalWinId())
        return {};
    const xcb_atom_t extents = hintAtoms(connection).frameExtents;
    if (extents == XCB_ATOM_NONE)
        return {};
    const auto id = static_cast<xcb_window_t>(CurrentNativeWindow(window));
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL
        || xcb_get_property_value_length(reply.get()) < 4 * 4)
        return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The property lists left, right, top, bottom.
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

std::optional<QPoint> NativeTopLeft(const QWidget* window)
{
    xcb_connection_t* connection = X11Connection();
    const quintptr id = window ? ExistingNativeWindow(window) : 0;
    if (!connection || !id)
        return std::nullopt;
    const auto native = static_cast<xcb_window_t>(id);
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, native), nullptr));
    if (!geometry)
        return std::nullopt;
    XcbReply<xcb_translate_coordinates_reply_t> onRoot(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, native, geometry->root, 0, 0), nullptr));
    if (!onRoot)
        return std::nullopt;
    return QPoint(onRoot->dst_x, onRoot->dst_y);
}

bool MoveNativeWindow(QWidget* window, QPoint topLeft)
{
    xcb_connection_t* connection = X11Connection();
    const quintptr id = window ? ExistingNativeWindow(window) : 0;
    if (!connection || !id)
        return false;
    // A window manager reads the place by the window's gravity, which Qt leaves static for
    // a window placed as this one is: the window itself, not its frame, goes there.
    const int32_t values[] = {topLeft.x(), topLeft.y()};
    xcb_configure_window(connection, static_cast<xcb_window_t>(id), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         reinterpret_cast<const uint32_t*>(values));
    xcb_flush(connection);
    return true;
}

// Sees each change of one property of a window's current native window. `changed` is
// given the native window and says whether the event is kept from Qt.
class WindowPropertyFilter : public QAbstractNativeEventFilter {
public:
    WindowPropertyFilter(QWidget* window, xcb_atom_t property, std::function<bool(xcb_window_t)> changed)
        : m_window(window)
        , m_property(property)
        , m_changed(std::move(changed))
    {
        qApp->installNativeEventFilter(this);
    }
    ~WindowPropertyFilter() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        const quintptr id = ExistingNativeWindow(m_window);
        if (notify->atom != m_property || !id || notify->window != static_cast<xcb_window_t>(id))
            return false;
        return m_changed(notify->window);
    }

private:
    QWidget* m_window;
    xcb_atom_t m_property;
    std::function<bool(xcb_window_t)> m_changed;
};

namespace {

// Nothing to watch without an X server, or one that lacks the property's name.
std::unique_ptr<WindowPropertyFilter> watchProperty(QWidget* window, xcb_atom_t HintAtoms::*property,
                                                    std::function<bool(xcb_window_t)> changed)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return nullptr;
    const xcb_atom_t atom = hintAtoms(connection).*property;
    if (atom == XCB_ATOM_NONE)
        return nullptr;
    return std::make_unique<WindowPropertyFilter>(window, atom, std::move(changed));
}

bool iconic(xcb_window_t window)
{
    constexpr uint32_t IconicState = 3;
    xcb_connection_t* connection = X11Connection();
    const xcb_atom_t wmState = hintAtoms(connection).wmState;
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, wmState, wmState, 0, 2), nullptr));
    return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4
        && *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) == IconicState;
}

} // namespace

FrameExtentsWatcher::FrameExtentsWatcher(QWidget* window, std::function<void()> changed)
    : m_filter(watchProperty(window, &HintAtoms::frameExtents, [this, changed = std::move(changed)](xcb_window_t) {
        // Qt reads the new extents from this same event; act once it has.
        QMetaObject::invokeMethod(this, changed, Qt::QueuedConnection);
        return false;
    }))
{
}

FrameExtentsWatcher::~FrameExtentsWatcher() = default;

IconifyWatcher::IconifyWatcher(QWidget* window, std::function<void()> iconified)
    : m_filter(watchProperty(window, &HintAtoms::wmState, [this, iconified = std::move(iconified)](xcb_window_t native) {
        if (!iconic(native))
            return false;
        QMetaObject::invokeMethod(this, iconified, Qt::QueuedConnection);
        return true;
    }))
{
}

IconifyWatcher::~IconifyWatcher() = default;
