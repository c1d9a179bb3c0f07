#pragma once

#include "bridge/dispatcher.h"
#include "bridge/request.h"

namespace wisp::app_commands {

// window_show with label (string): shows that window (hiding the other one); null.
bridge::Response window_show(const bridge::Request& request);
// window_hide: hides the window that made the call; null.
bridge::Response window_hide(const bridge::Request& request);

// Adds window_show and window_hide.
void add_window_commands(bridge::Dispatcher& dispatcher);

} // namespace wisp::app_commands
