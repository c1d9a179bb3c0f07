#pragma once

#include "common/result.h"

#include <filesystem>
#include <string>
#include <string_view>

// Starting Wisp when the user logs in, through the XDG autostart entry of the user's session
// ($XDG_CONFIG_HOME/autostart/io.wispapp.Wisp.desktop). Off until the user turns it on. The app
// starts hidden, with only its tray icon, so the entry needs no option of its own.
namespace wisp::autostart {

// The user's entry: its folder is $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that
// variable is unset or not an absolute path.
std::filesystem::path entry_path();

// Whether the session starts Wisp: the entry exists and is neither hidden nor disabled.
Result<bool> enabled();

// Writes the entry from the packaged template (replacing one the user or the desktop made) or
// removes it. The write replaces the file in one step, so a session never reads half an entry.
Status set_enabled(bool on);

// The entry's text: the template with its Exec line set to `exec`.
std::string entry_text(std::string_view template_text, std::string_view exec);

// Whether an entry's text lets the session start the app (no Hidden=true, no
// X-GNOME-Autostart-enabled=false in its [Desktop Entry] group).
bool entry_enables(std::string_view text);

// The Exec value that starts this installation's app: "wisp" when the wisp beside `self` is the one
// found on `path_env` (or when there is none beside it), else that wisp's absolute path, quoted and
// escaped as the Desktop Entry specification asks. Fails for a path it cannot express.
Result<std::string> exec_value(const std::filesystem::path& self, std::string_view path_env);

} // namespace wisp::autostart
