/*
 * An event filter that hands a left press on a widget over to the platform as a window move.
 */
#include "views/main/drag_region.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace wisp::views {

void DragRegion::install(QWidget* widget) {
    // The widget is the filter's parent, so the filter is deleted with it.
    widget->installEventFilter(new DragRegion(widget));
}

bool DragRegion::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // Null until the window has a native handle; the press then goes on to the widget, as it does
    // when the platform refuses the move.
    QWindow* window = widget->window()->windowHandle();
    return window && window->startSystemMove();
}

} // namespace wisp::views
