/*
 * Works out from environment values whether the session is Wayland, whether Qt should go through
 * XWayland, and which mechanism serves global shortcuts. The decisions take their inputs as
 * parameters, and thin wrappers feed them from the process's environment, where an unset variable
 * counts the same as an empty one.
 */
#include "platform/desktop_session.h"

#include <cstdlib>
#include <string>

namespace wisp::platform {
namespace {

std::string_view env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

} // namespace

bool is_wayland_session(std::string_view session_type, std::string_view wayland_display) {
    // A named type settles it: "x11" gives false even with WAYLAND_DISPLAY set.
    if (!session_type.empty())
        return session_type == "wayland";
    return !wayland_display.empty();
}

bool is_wayland_session() {
    return is_wayland_session(env("XDG_SESSION_TYPE"), env("WAYLAND_DISPLAY"));
}

bool should_use_xwayland(std::string_view session_type, std::string_view wayland_display,
                         std::string_view x_display, std::string_view chosen_platform) {
    return chosen_platform.empty() && !x_display.empty() && is_wayland_session(session_type, wayland_display);
}

void prefer_xwayland() {
    if (should_use_xwayland(env("XDG_SESSION_TYPE"), env("WAYLAND_DISPLAY"), env("DISPLAY"),
                            env("QT_QPA_PLATFORM")))
        ::setenv("QT_QPA_PLATFORM", "xcb;wayland", 1); // Wayland itself where the X display refuses us
}

HotkeyBackend choose_hotkey_backend(bool wayland_session, bool portal_offered, bool x11_available) {
    // The portal comes first because X11 may be available in a Wayland session too, through
    // XWayland.
    if (wayland_session && portal_offered)
        return HotkeyBackend::Portal;
    if (x11_available)
        return HotkeyBackend::X11;
    return HotkeyBackend::None;
}

} // namespace wisp::platform
