#pragma once

class QWidget;

namespace wisp::views {

class WindowContext;

// Export…: asks where to save (JSON, CSV or Markdown, by the name's suffix or the chosen type),
// writes every local entry and commit there, and says how it went in a toast.
void export_with_dialog(QWidget* window, WindowContext& context);

} // namespace wisp::views
