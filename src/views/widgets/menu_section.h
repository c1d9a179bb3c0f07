#pragma once

#include <QString>

class QAction;
class QMenu;

namespace wisp::views {

// A section heading in a menu (muted small text, not selectable). Menus of the base style draw
// sections as bare separators, so the heading is a label of its own. Screen readers meet it as a
// heading named by its text, not as a menu item, and the arrow keys pass over it.
QAction* add_menu_section(QMenu* menu, const QString& title);

} // namespace wisp::views
