/*
 * Turns a close event for a top-level window into a hide and stops it there; other events and
 * child widgets take the default path.
 */
#include "shell/window_events.h"

#include <QCloseEvent>
#include <QWidget>

namespace wisp::windows {

bool CloseHides::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow()) {
            event->ignore();
            window->hide();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace wisp::windows
