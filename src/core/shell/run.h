#pragma once

#include <functional>
#include <memory>

namespace wisp::bridge {
class Dispatcher;
}

namespace wisp {

// Builds what the windows show once they exist, and may add commands of its own to the table.
// What it answers lives until the windows are gone.
using ViewsHook = std::function<std::shared_ptr<void>(bridge::Dispatcher&)>;

// The desktop app's entry point: claims the single instance (a second launch shows the running
// app's main window and ends), builds the windows, the tray and the shortcuts, puts the views in
// through `views` (without one both windows keep their placeholders), and runs the event loop
// until "Quit Wisp". argc and argv are main's: Qt takes its own options from them (-reverse, ...),
// and both must outlive the call. Returns the process's exit status.
int run(int& argc, char** argv, ViewsHook views = {});

} // namespace wisp
