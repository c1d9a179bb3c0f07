#pragma once

namespace wisp {

// The desktop app's entry point: claims the single instance (a second launch shows the running
// app's main window and ends), builds the windows, the tray and the shortcuts, and runs the event
// loop until "Quit Wisp". Returns the process's exit status.
int run();

} // namespace wisp
