#pragma once

#include <functional>

class QWidget;

namespace wisp::startup {

// Called by run() before it builds anything: from then on after_ready() queues its steps.
void hold_until_ready();

// Work that nothing waits on before the quick bar can be summoned. While the app starts (after
// hold_until_ready()), it runs once the event loop has started, one step per turn of the loop, so
// a hot key, a remote command or a repaint that arrives meanwhile is served between steps; steps
// run in the order they were added, and a step may add further steps. Outside the app's start
// (widget tests, tools) a step runs at once.
void after_ready(std::function<void()> step);

// Starts running the queued steps; run() calls it once the app is ready.
void begin_idle_steps();

// True while the app starts: after hold_until_ready() and before begin_idle_steps().
bool starting();

// With WISP_STARTUP_PROFILE=1, writes "wisp: phase <name> <monotonic ns>" to standard error, so a
// benchmark can tell what each phase of the start costs; otherwise does nothing.
void mark(const char* phase);

// Under the same switch, writes "wisp: peak memory <KiB>", the most memory the process has held so
// far (VmHWM), so that a benchmark reads it at this moment rather than after the idle steps began.
void mark_peak_memory();

// Under the same switch, marks `phase` once `window` has been painted for the first time.
void mark_first_paint(QWidget* window, const char* phase);

} // namespace wisp::startup
