#include "platform/window_level.h"

#include "platform/x11_window.h"

#include <QWidget>

namespace wisp::platform {

void keep_above_others(QWidget* window, int level, bool all_workspaces) {
    if (!window)
        return;
    // This build has no Cocoa side; the X11 window manager gets the nearest equivalents.
    if (x11::available())
        x11::set_hints(window, {.keep_above = level >= kStatusWindowLevel, .all_workspaces = all_workspaces});
}

} // namespace wisp::platform
