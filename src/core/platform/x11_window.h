#pragma once

#include <optional>

class QWidget;

// Window-manager hints for X11 (EWMH), for what Qt's own flags do not cover. Every function does
// nothing when the application does not run on X11.
namespace wisp::x11 {

bool available();

// On every workspace (_NET_WM_DESKTOP 0xFFFFFFFF and the sticky state).
void set_on_all_workspaces(QWidget* window, bool on);
// Kept out of the task bar and the pager.
void set_skip_taskbar(QWidget* window, bool skip);
// Kept above other windows.
void set_keep_above(QWidget* window, bool above);

// Several of the hints above at once, for the cost of one: each call waits for the X server once.
// A hint left empty is not touched.
struct Hints {
    std::optional<bool> keep_above = std::nullopt;
    std::optional<bool> all_workspaces = std::nullopt;
    std::optional<bool> skip_taskbar = std::nullopt;
};
void set_hints(QWidget* window, const Hints& hints);

// Asks the window manager to raise the window and give it keyboard focus, as a user's own request,
// so that focus-stealing prevention does not hold it back. The window must have been shown.
void activate(QWidget* window);

} // namespace wisp::x11
