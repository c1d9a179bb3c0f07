#pragma once

#include "bridge/request.h"
#include "common/result.h"

namespace wisp::ipc {

// Sends one bridge request to the running Wisp app over its user-only local socket and returns
// the app's response. Fails (with a message saying so) when no app is running.
Result<bridge::Response> send_to_app(const bridge::Request& request);

} // namespace wisp::ipc
