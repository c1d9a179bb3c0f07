#pragma once

#include "platform/hotkeys.h"

#include <optional>
#include <string>
#include <string_view>

// Whether an X11 window manager's own configuration binds a key: those whose stock configuration
// takes Alt+Space for the window menu and that keep it in a file we can read.
namespace wisp::platform::wm_keybindings {

// openbox's rc.xml: a <keybind key="A-space"> anywhere in it.
bool openbox_binds(std::string_view rc_xml, const HotKey& key);
// xfwm4's (xfconf) keyboard shortcuts channel: a property named "&lt;Alt&gt;space".
bool xfwm4_binds(std::string_view channel_xml, const HotKey& key);

// The window manager named `wm_name` (its _NET_WM_NAME) as the holder of `key` when its
// configuration binds it: "the window manager (Openbox)"; nothing otherwise. `openbox_config` is
// the file openbox says it read (its _OB_CONFIG_FILE), empty when it does not say.
std::optional<std::string> holder(std::string_view wm_name, const std::string& openbox_config,
                                  const HotKey& key);

} // namespace wisp::platform::wm_keybindings
