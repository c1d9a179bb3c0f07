#pragma once

class QWidget;

namespace wisp::platform {

// Window levels, as macOS numbers them.
inline constexpr int kStatusWindowLevel = 25;
inline constexpr int kFloatingWindowLevel = 3;
// macOS collection behaviours: join all Spaces (1) + stationary (16) + full-screen auxiliary (256),
// and move to the active Space (2) + full-screen auxiliary (256).
inline constexpr unsigned kAllSpacesBehaviour = 273;
inline constexpr unsigned kActiveSpaceBehaviour = 258;

// Keeps a window above other applications, full-screen ones included. On macOS this sets the
// native window's level, its collection behaviour and hides-on-deactivate off. Elsewhere a window
// at the status level or above is kept above other windows, and `all_workspaces` puts it on every
// workspace; lower levels are left to the window manager's normal stacking.
void keep_above_others(QWidget* window, int level, bool all_workspaces);

} // namespace wisp::platform
