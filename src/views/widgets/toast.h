#pragma once

#include <QString>

class QWidget;

namespace wisp::views {

enum class ToastKind { Success, Danger };

// Shows a toast in `window` (any widget of it), stacked at the bottom end, dismissing itself after a
// few seconds (paused while hovered). Announced to screen readers.
//
// Toasts cover nothing the user needs: in a window with a toast room (make_toast_room) they go into
// the room, which opens to hold them and closes once they are gone; in a see-through window they go
// into the empty space above the widget marked with keep_toasts_above (the quick bar's card).
void show_toast(QWidget* window, ToastKind kind, const QString& title, const QString& description = {});

// An empty strip for the window's toasts, to put in a layout below the content (as wide as the
// content the toasts belong to); hidden while no toast is shown.
QWidget* make_toast_room(QWidget* parent);
// Toasts of `widget`'s window stay above it.
void keep_toasts_above(QWidget* widget);

} // namespace wisp::views
