#pragma once

#include <functional>

class QWidget;

namespace wisp::startup {

// Work that nothing waits on before the quick bar can be summoned: it runs once the event loop has
// started, one step per turn of the loop, so a hot key, a remote command or a repaint that
// arrives meanwhile is served between steps. Steps run in the order they were added; a step may
// add further steps. Added after the queue has drained, a step still runs on a later turn.
void after_ready(std::function<void()> step);

// Starts running the queued steps; run() calls it once the app is ready.
void begin_idle_steps();

// With WISP_STARTUP_PROFILE=1, writes "wisp: phase <name> <monotonic ns>" to standard error, so a
// benchmark can tell what each phase of the start costs; otherwise does nothing.
void mark(const char* phase);

// Under the same switch, marks `phase` once `window` has been painted for the first time.
void mark_first_paint(QWidget* window, const char* phase);

} // namespace wisp::startup
