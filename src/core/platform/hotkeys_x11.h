#pragma once

#include "platform/hotkeys.h"

#include <memory>

namespace wisp::platform {

// Key grabs on the root window of the Qt application's X11 connection; nothing when the
// application does not run on X11.
std::unique_ptr<HotkeyService> make_x11_hotkey_service();

} // namespace wisp::platform
