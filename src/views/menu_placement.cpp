#include "views/menu_placement.h"

#include "views/window_context.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

namespace wisp::views {

void popup_menu(QMenu* menu, QWidget* trigger, const PlacementProfile& profile, MenuAlign align) {
    const QSize size = menu->sizeHint().expandedTo(menu->minimumSize());
    const QRect t(trigger->mapToGlobal(QPoint(0, 0)), trigger->size());
    const bool rtl = trigger->layoutDirection() == Qt::RightToLeft;
    const bool at_left_edge = (align == MenuAlign::Start) != rtl;
    int x = at_left_edge ? t.left() : t.right() + 1 - size.width();
    // 4 px between the trigger and the menu.
    int y = profile.menus_open_upwards ? t.top() - 4 - size.height() : t.bottom() + 1 + 4;
    if (QScreen* screen = trigger->screen()) {
        const QRect area = screen->availableGeometry();
        if (profile.menus_open_upwards && y < area.top())
            y = t.bottom() + 1 + 4;
        else if (!profile.menus_open_upwards && y + size.height() > area.bottom())
            y = t.top() - 4 - size.height();
        x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    }
    menu->popup(QPoint(x, y));
    // The first item is lit, so that Enter or the arrows start from it (a menu opened with Space
    // must be usable without the pointer).
    for (QAction* action : menu->actions()) {
        if (action->isEnabled() && action->isVisible() && !action->isSeparator()) {
            menu->setActiveAction(action);
            break;
        }
    }
}

} // namespace wisp::views
