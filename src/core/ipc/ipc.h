#pragma once

#include "bridge/request.h"
#include "common/result.h"

#include <string>

namespace wisp::ipc {

// Remote-control requests the running app answers besides the bridge's commands. They are not
// part of the bridge: the windows cannot call them, only a second launch and wispctl can.
// Both take a label: "quick" or "main"; kShowCommand also takes "settings" or "history" (the main
// window on that page).
inline constexpr const char* kToggleCommand = "remote_toggle";
inline constexpr const char* kShowCommand = "remote_show";

inline constexpr const char* kNotRunningMessage = "Wisp is not running.";

// The user-only directory holding the app's socket and instance lock: $XDG_RUNTIME_DIR/<app id>,
// or a per-user directory under /tmp when XDG_RUNTIME_DIR is not set. Created with mode 0700 when
// missing; refused when it belongs to someone else or others may enter it.
Result<std::string> runtime_dir();
std::string socket_path(const std::string& runtime_dir);
std::string lock_path(const std::string& runtime_dir);

// Sends one bridge request to the running Wisp app over its user-only local socket and returns
// the app's response. Fails (with a message saying so) when no app is running.
Result<bridge::Response> send_to_app(const bridge::Request& request);

// The same to the socket at `path`, waiting at most `timeout_ms` for the answer.
Result<bridge::Response> send(const std::string& path, const bridge::Request& request, int timeout_ms);

// Whether something accepts connections at `path` (a socket file nobody listens on is stale).
bool is_listening(const std::string& path);

} // namespace wisp::ipc
