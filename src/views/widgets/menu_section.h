#pragma once

#include <QString>

class QAction;
class QMenu;

namespace wisp::views {

// A section header in a menu (muted small text, not selectable). Menus of the base style draw
// sections as bare separators, so the header is a label of its own.
QAction* add_menu_section(QMenu* menu, const QString& title);

} // namespace wisp::views
