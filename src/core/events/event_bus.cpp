/*
 * Carries named events over a single Qt signal: emit_to queues the signal on the bus, and each
 * connection made by listen filters it by event name and window before calling its handler.
 */
#include "events/event_bus.h"

#include <QMetaObject>

namespace wisp {

EventBus::EventBus(QObject* parent) : QObject(parent) {}

EventBus& EventBus::global() {
    static EventBus bus;
    return bus;
}

void EventBus::emit_to(const QString& target, const QString& event, const Json& payload) {
    // The lambda runs later from the event loop, when the caller's references may be gone, so it
    // captures copies.
    QMetaObject::invokeMethod(
        this, [this, target, event, payload] { emit delivered(target, event, payload); },
        Qt::QueuedConnection);
}

void EventBus::emit_all(const QString& event, const Json& payload) {
    emit_to(QString(), event, payload);
}

QMetaObject::Connection EventBus::listen(const QString& window, const QString& event, QObject* context,
                                         std::function<void(const Json&)> handler) {
    return connect(this, &EventBus::delivered, context,
                   [window, event, handler = std::move(handler)](const QString& target, const QString& name,
                                                                 const Json& payload) {
                       // An empty target, as emit_all sends, passes for every window; an event for
                       // "quick" skips a listener for "main".
                       if (name == event && (target.isEmpty() || target == window))
                           handler(payload);
                   });
}

} // namespace wisp
