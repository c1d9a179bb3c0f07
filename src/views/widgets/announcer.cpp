/*
 * Each announcement hides the widget, renames it and shows it, in that order, so that the new name
 * is in place when the widget becomes showing.
 */
#include "views/widgets/announcer.h"

#include "views/widgets/accessible_roles.h"

namespace wisp::views {

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    mark_notification(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(1, 1);
    hide();
}

void Announcer::announce(const QString& text) {
    hide();
    if (text.isEmpty())
        return;
    setAccessibleName(text);
    show();
}

} // namespace wisp::views
