#include "views/widgets/menu_section.h"

#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace wisp::views {

QAction* add_menu_section(QMenu* menu, const QString& title) {
    auto* action = new QWidgetAction(menu);
    auto* label = new QLabel(title, menu);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("menuSection", true);
    action->setDefaultWidget(label);
    action->setText(title);
    action->setEnabled(false);
    menu->addAction(action);
    return action;
}

} // namespace wisp::views
