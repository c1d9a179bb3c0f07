#pragma once

#include <string_view>

// Which kind of desktop session the app runs in, and what follows for windows and shortcuts.
namespace wisp::platform {

// A Wayland session: XDG_SESSION_TYPE says "wayland", or says nothing while a Wayland display is set.
bool is_wayland_session(std::string_view session_type, std::string_view wayland_display);
bool is_wayland_session();

// Whether Qt should be told to use XWayland: a Wayland session with an X display beside it, and no
// platform chosen by the user. Under XWayland the quick bar can still be placed under the pointer
// and kept above other windows, which Wayland does not let a client do.
bool should_use_xwayland(std::string_view session_type, std::string_view wayland_display,
                         std::string_view x_display, std::string_view chosen_platform);

// Sets QT_QPA_PLATFORM to "xcb;wayland" (XWayland, else Wayland itself) when should_use_xwayland() says so.
// Runs before the QApplication exists.
void prefer_xwayland();

enum class HotkeyBackend { Portal, X11, None };

// The desktop portal in a Wayland session that offers it; X11 key grabs wherever Qt runs on X11;
// nothing otherwise.
HotkeyBackend choose_hotkey_backend(bool wayland_session, bool portal_offered, bool x11_available);

} // namespace wisp::platform
