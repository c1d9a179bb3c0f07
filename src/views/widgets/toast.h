#pragma once

#include <QString>

class QWidget;

namespace wisp::views {

enum class ToastKind { Success, Danger };

// Shows a toast in `window` (any widget of it), stacked at the bottom end, dismissing itself after a
// few seconds (paused while hovered). Announced to screen readers.
void show_toast(QWidget* window, ToastKind kind, const QString& title, const QString& description = {});

} // namespace wisp::views
