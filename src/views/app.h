#pragma once

#include <memory>

namespace wisp::bridge {
class Dispatcher;
}

namespace wisp::views {

// Installs the theme and puts the quick bar and the main window into the shell's windows; answers
// what they share (the server client and each window's context), which must outlive the widgets.
std::shared_ptr<void> install(bridge::Dispatcher& dispatcher);

} // namespace wisp::views
