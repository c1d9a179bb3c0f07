#pragma once

#include "platform/window_surface.h"

#include <memory>

namespace wisp::platform {

// The surface on X11 (EWMH): the compositor's _NET_WM_CM_S<n> selection and _NET_ACTIVE_WINDOW on
// the root window. Null when the application does not run on X11.
std::unique_ptr<WindowSurface> make_x11_window_surface();
// activate_as_user() on X11: false when the application does not run on X11.
bool activate_x11_window_as_user(QWindow* window);

} // namespace wisp::platform
