#include "shell/macos.h"

#include "shell/x11_window.h"

#include <QWidget>

namespace wisp::macos {

void float_over_fullscreen(QWidget* window, int level, bool all_spaces) {
    if (!window)
        return;
    // This build has no Cocoa side; the X11 window manager gets the nearest equivalents.
    if (x11::available())
        x11::set_hints(window, {.keep_above = level >= kStatusWindowLevel, .all_workspaces = all_spaces});
}

} // namespace wisp::macos
