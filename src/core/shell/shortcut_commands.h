#pragma once

#include "bridge/dispatcher.h"
#include "common/json.h"
#include "common/result.h"
#include "shell/shortcut_registration.h"
#include "shell/shortcut_registry.h"
#include "shell/shortcuts.h"

#include <string>

namespace wisp::app_commands {

// shortcuts_get: the registry's status; never fails.
shortcuts::Status shortcuts_get(const windows::ShortcutRegistry& registry);

// shortcuts_apply: checks, registers and stores a new pair; the new status or a message.
Result<shortcuts::Status> shortcuts_apply(windows::ShortcutHost& host, windows::ShortcutRegistry& registry,
                                          const std::string& quick, const std::string& main);

// shortcuts_pause: true unregisters both shortcuts, false registers the registry's pair again. A
// pair that cannot be registered again becomes the registry's error and is told to the host: no
// shortcut works then, and the user should hear why.
wisp::Status shortcuts_pause(windows::ShortcutHost& host, windows::ShortcutRegistry& registry, bool paused);

// shortcuts_support: {"available": bool}, whether this session lets Wisp take global shortcuts
// at all; where it does not, the desktop's own keyboard settings must run wispctl instead.
Json shortcuts_support(const windows::ShortcutHost& host);

// Adds shortcuts_get, shortcuts_apply, shortcuts_pause and shortcuts_support. `host` and `registry` must
// outlive the dispatcher.
void add_shortcut_commands(bridge::Dispatcher& dispatcher, windows::ShortcutRegistry& registry,
                           windows::ShortcutHost& host);

} // namespace wisp::app_commands
