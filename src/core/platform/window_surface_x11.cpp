/*
 * Follows the active window and the compositor over Qt's own X connection. The surface's
 * constructor asks the server for property changes on the root window and installs a native event
 * filter, which turns a change of _NET_ACTIVE_WINDOW into active_window_changed(); a listener then
 * calls active_window(), which reads the property afresh and sorts the window by its owner.
 * Compositing is a separate question, answered by whether a selection has an owner.
 * activate_x11_window_as_user() needs no surface and sends its request straight to the root
 * window.
 */
#include "window_surface_x11.h"

#include "platform/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace wisp::platform {
namespace {

class X11Surface final : public WindowSurface, public QAbstractNativeEventFilter {
public:
    // Each early return leaves m_filtering false: no activation is signalled then, and the
    // destructor has no filter to remove.
    explicit X11Surface(xcb_connection_t* c) : m_connection(c) {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        if (!it.rem)
            return;
        m_root = it.data->root;
        m_active_atom = x11::atom(c, "_NET_ACTIVE_WINDOW");
        if (m_active_atom == XCB_ATOM_NONE)
            return;
        // Our connection's mask on the root window is shared with Qt's own use of it: add to it.
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_root), nullptr);
        if (!attributes)
            return;
        const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }

    ~X11Surface() override {
        if (m_filtering && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event that a client sent with SendEvent; masking it off leaves the
        // plain event code to compare.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->window == m_root && notify->atom == m_active_atom)
            emit active_window_changed();
        // False even for a match, so that Qt still gets to handle the event itself.
        return false;
    }

    Active active_window() const override {
        const xcb_window_t active = read_active();
        if (active == XCB_WINDOW_NONE)
            return Active::None;
        // Tested before own(), which would report a watched window of this process as
        // OtherOwnWindow.
        if (window() && window()->winId() == active)
            return Active::ThisWindow;
        return own(active) ? Active::OtherOwnWindow : Active::OtherApplication;
    }

protected:
    bool ask_compositing() const override {
        // Qt connects to the default screen; its number is in the display name.
        int screen = 0;
        if (const char* display = std::getenv("DISPLAY")) {
            // ":1.2" gives screen 2, and ":0" has no dot and stays at 0. The dot must follow the
            // colon because a host name can hold dots too: in "a.b:0" the last dot comes first, so
            // the screen stays 0.
            if (const char* dot = std::strrchr(display, '.'); dot && std::strchr(display, ':') < dot)
                screen = std::atoi(dot + 1);
        }
        const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
        const xcb_atom_t selection = x11::atom(m_connection, name.c_str());
        if (selection == XCB_ATOM_NONE)
            return false;
        auto* reply = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
        if (!reply)
            return false;
        const bool owned = reply->owner != XCB_WINDOW_NONE;
        std::free(reply);
        return owned;
    }

private:
    xcb_window_t read_active() const {
        if (m_active_atom == XCB_ATOM_NONE)
            return XCB_WINDOW_NONE;
        xcb_window_t active = XCB_WINDOW_NONE;
        auto* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, m_active_atom, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        if (reply) {
            // An unset property comes back with format 0, so the answer stays XCB_WINDOW_NONE.
            if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
                std::memcpy(&active, xcb_get_property_value(reply), sizeof(active));
            std::free(reply);
        }
        return active;
    }

    // Whether `window` was made by this process's X connection (its id lies in our resource
    // range), even one already destroyed, such as a dialog that has just closed.
    bool own(xcb_window_t window) const {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        // With mask 0x1fffff and base 0x2a00000, window 0x2a00007 loses its low bits and equals
        // the base, so it is ours; 0x2c00007 becomes 0x2c00000 and is not.
        return (window & ~setup->resource_id_mask) == setup->resource_id_base;
    }

    // Borrowed from Qt; the destructor leaves it open.
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_active_atom = XCB_ATOM_NONE;
    bool m_filtering = false;
};

} // namespace

bool activate_x11_window_as_user(QWindow* window) {
    xcb_connection_t* c = x11::connection();
    if (!c || !window)
        return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (!it.rem)
        return false;
    // _NET_ACTIVE_WINDOW with source indication 2, a request the user made.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = x11::atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, it.data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Requests are only queued until a flush, and no reply is awaited here that would push this
    // one out.
    xcb_flush(c);
    // Means that the request was sent, not that the window manager granted it.
    return true;
}

std::unique_ptr<WindowSurface> make_x11_window_surface() {
    xcb_connection_t* c = x11::connection();
    if (!c)
        return nullptr;
    return std::make_unique<X11Surface>(c);
}

} // namespace wisp::platform
