#pragma once

#include "bridge/dispatcher.h"
#include "bridge/request.h"

namespace wisp::app_commands {

// window_show: shows the labelled window (hiding the other one).
wisp::Status window_show(const WindowLabel& args);
// window_hide: hides the window that made the call.
wisp::Status window_hide(NoArgs, const bridge::Request& request);

// Adds window_show and window_hide.
void add_window_commands(bridge::Dispatcher& dispatcher);

} // namespace wisp::app_commands
