/*
 * Sets window-manager states on the program's windows by talking to the X server directly over
 * xcb. The public setters turn a widget into its native window id and then either send the window
 * manager a request, when the window is mapped, or write the property on the window itself, when
 * it is not. The X connection is fetched on each call; where there is none, as off X11, the
 * setters return without doing anything.
 */
#include "shell/x11_window.h"

#include "platform/x11_connection.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace wisp::x11 {
namespace {

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFFu;
// Source indication of EWMH client messages: 2 is a pager, i.e. a request the user made.
constexpr std::uint32_t kSourceUser = 2;
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateAdd = 1;

// Takes the root of the first screen the server lists, or no window when it lists none.
xcb_window_t root_of(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

// Waits for the server's answer, so it costs a round trip. A window the server cannot describe
// counts as not mapped; one that is mapped under an unmapped parent counts as mapped.
bool is_mapped(xcb_connection_t* c, xcb_window_t window) {
    auto* reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!reply)
        return false;
    const bool mapped = reply->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return mapped;
}

void send_to_root(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::uint32_t d0,
                  std::uint32_t d1, std::uint32_t d2, std::uint32_t d3) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    // The event goes to the root window, while event.window names the window it is about. The two
    // substructure masks are what delivers it to the window manager. It is only queued here; the
    // callers flush.
    xcb_send_event(c, 0, root_of(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

std::vector<xcb_atom_t> read_states(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    std::vector<xcb_atom_t> states;
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (!reply)
        return states;
    // A window without the property answers with another type and format, and the list stays
    // empty. The length is in bytes and an atom takes four: 12 bytes make 3 atoms.
    if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        states.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return states;
}

// A mapped window asks the window manager; a withdrawn one carries the state into its next map
// (Qt merges its own states with those already on the window).
void change_states(QWidget* window, bool add, const char* first, const char* second = nullptr) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    // winId() creates the native window if the widget has none yet, so a state can be set before
    // the first show.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = atom(c, "_NET_WM_STATE");
    const xcb_atom_t a = atom(c, first);
    const xcb_atom_t b = second ? atom(c, second) : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    if (is_mapped(c, id)) {
        send_to_root(c, id, property, add ? kStateAdd : kStateRemove, a, b, kSourceUser);
    } else {
        std::vector<xcb_atom_t> states = read_states(c, id, property);
        for (xcb_atom_t s : {a, b}) {
            if (s == XCB_ATOM_NONE)
                continue;
            // Removing before adding keeps an atom from appearing twice. Adding taskbar and pager
            // to {above, taskbar} gives {above, taskbar, pager}; removing them gives {above}. The
            // write below replaces the whole property, so states that are not named here survive
            // only because they were read first.
            std::erase(states, s);
            if (add)
                states.push_back(s);
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
    }
    xcb_flush(c);
}

} // namespace

bool available() {
    return connection() != nullptr;
}

void set_on_all_workspaces(QWidget* window, bool on) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    if (on) {
        if (is_mapped(c, id)) {
            // The source indication is the second value in this message, right after the desktop,
            // but the fourth in the state message that change_states() sends.
            send_to_root(c, id, desktop, kAllDesktops, kSourceUser, 0, 0);
        } else {
            const std::uint32_t value = kAllDesktops;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &value);
        }
    }
    xcb_flush(c);
    change_states(window, on, "_NET_WM_STATE_STICKY");
}

void set_skip_taskbar(QWidget* window, bool skip) {
    change_states(window, skip, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
}

void set_keep_above(QWidget* window, bool above) {
    change_states(window, above, "_NET_WM_STATE_ABOVE");
}

void activate(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Here the source comes first, then the time, then the requester's own active window, where 0
    // means none. Window managers may refuse to hand focus to a request that is not marked as the
    // user's.
    send_to_root(c, id, atom(c, "_NET_ACTIVE_WINDOW"), kSourceUser, XCB_CURRENT_TIME, 0, 0);
    xcb_flush(c);
}

} // namespace wisp::x11
