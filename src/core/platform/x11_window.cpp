#include "platform/x11_window.h"

#include "platform/x11_connection.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace wisp::x11 {
namespace {

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFFu;
// Source indication of EWMH client messages: 2 is a pager, i.e. a request the user made.
constexpr std::uint32_t kSourceUser = 2;
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateAdd = 1;

xcb_window_t root_of(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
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
    xcb_send_event(c, 0, root_of(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// Whether the window is mapped, and the states it carries. Both questions go out before either
// answer is awaited: the quick bar sets its hints on every show, and each wait for the X server is
// a round trip on the way to the bar.
struct Standing {
    bool mapped = false;
    std::vector<xcb_atom_t> states;
};

Standing standing_of(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    const auto attributes = xcb_get_window_attributes(c, window);
    const auto states = xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
    Standing standing;
    if (auto* reply = xcb_get_window_attributes_reply(c, attributes, nullptr)) {
        standing.mapped = reply->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(reply);
    }
    if (auto* reply = xcb_get_property_reply(c, states, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            standing.states.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    return standing;
}

// One state change: the atoms (one or two) to add or remove together.
struct StateChange {
    const char* first;
    const char* second;
    bool add;
};

// A mapped window asks the window manager; a withdrawn one carries the states into its next map
// (Qt merges its own states with those already on the window). All of `changes` cost one round trip.
void change_states(QWidget* window, const std::vector<StateChange>& changes,
                   std::optional<bool> all_desktops) {
    xcb_connection_t* c = connection();
    if (!c || !window || (changes.empty() && !all_desktops))
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = atom(c, "_NET_WM_STATE");
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    Standing standing = standing_of(c, id, property);
    if (all_desktops && *all_desktops) {
        if (standing.mapped) {
            send_to_root(c, id, desktop, kAllDesktops, kSourceUser, 0, 0);
        } else {
            const std::uint32_t value = kAllDesktops;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &value);
        }
    }
    for (const StateChange& change : changes) {
        const xcb_atom_t a = atom(c, change.first);
        const xcb_atom_t b = change.second ? atom(c, change.second) : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        if (standing.mapped) {
            send_to_root(c, id, property, change.add ? kStateAdd : kStateRemove, a, b, kSourceUser);
            continue;
        }
        for (xcb_atom_t s : {a, b}) {
            if (s == XCB_ATOM_NONE)
                continue;
            std::erase(standing.states, s);
            if (change.add)
                standing.states.push_back(s);
        }
    }
    if (!standing.mapped && !changes.empty())
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(standing.states.size()), standing.states.data());
    xcb_flush(c);
}

StateChange sticky(bool on) {
    return {"_NET_WM_STATE_STICKY", nullptr, on};
}
StateChange skip_taskbar(bool skip) {
    return {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", skip};
}
StateChange keep_above(bool above) {
    return {"_NET_WM_STATE_ABOVE", nullptr, above};
}

} // namespace

bool available() {
    return connection() != nullptr;
}

void set_on_all_workspaces(QWidget* window, bool on) {
    change_states(window, {sticky(on)}, on);
}

void set_skip_taskbar(QWidget* window, bool skip) {
    change_states(window, {skip_taskbar(skip)}, std::nullopt);
}

void set_keep_above(QWidget* window, bool above) {
    change_states(window, {keep_above(above)}, std::nullopt);
}

void set_hints(QWidget* window, const Hints& hints) {
    std::vector<StateChange> changes;
    if (hints.keep_above)
        changes.push_back(keep_above(*hints.keep_above));
    if (hints.all_workspaces)
        changes.push_back(sticky(*hints.all_workspaces));
    if (hints.skip_taskbar)
        changes.push_back(skip_taskbar(*hints.skip_taskbar));
    change_states(window, changes, hints.all_workspaces);
}

void activate(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    send_to_root(c, id, atom(c, "_NET_ACTIVE_WINDOW"), kSourceUser, XCB_CURRENT_TIME, 0, 0);
    xcb_flush(c);
}

} // namespace wisp::x11
