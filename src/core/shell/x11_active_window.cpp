/*
 * Reports changes of the active X11 window by watching one property on the first screen's root
 * window. The constructor finds the root and the atom, asks for property events and only then
 * installs the event filter, giving up quietly at the first step that fails. The filter emits
 * changed() without a value, so a listener calls current() to read the window from the server.
 */
#include "shell/x11_active_window.h"

#include "shell/x11_connection.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>

namespace wisp::x11 {

ActiveWindowWatch::ActiveWindowWatch(QObject* parent) : QObject(parent) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (!it.rem)
        return;
    m_root = it.data->root;
    m_atom = atom(c, "_NET_ACTIVE_WINDOW");
    if (m_atom == XCB_ATOM_NONE)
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
}

// The id's high bits name the client that made it. With base 0x04a00000 and mask 0x001fffff, id
// 0x04a00007 masks to 0x04a00000 and is ours, whereas 0x04c00007 is not.
bool ActiveWindowWatch::own_window(quint32 window) {
    xcb_connection_t* c = connection();
    if (!c || window == 0)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

ActiveWindowWatch::~ActiveWindowWatch() {
    if (m_atom && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ActiveWindowWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->window != m_root || notify->atom != m_atom)
        return false;
    emit changed();
    // Returning false even on a match leaves the event for Qt and other filters.
    return false;
}

quint32 ActiveWindowWatch::current() const {
    xcb_connection_t* c = connection();
    if (!c || !m_atom)
        return 0;
    quint32 active = 0;
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, m_root, m_atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (reply) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            std::memcpy(&active, xcb_get_property_value(reply), sizeof(active));
        std::free(reply);
    }
    return active;
}

} // namespace wisp::x11
