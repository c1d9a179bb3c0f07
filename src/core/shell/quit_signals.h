#pragma once

namespace wisp {

// Ends the event loop normally on SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C), so the socket and
// the instance lock are released as after "Quit Wisp". Needs the QCoreApplication to exist.
void quit_on_termination_signals();

} // namespace wisp
