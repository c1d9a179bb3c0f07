#pragma once

#include "common/json.h"

#include <QObject>
#include <QString>

#include <functional>

namespace wisp {

// In-process delivery of named events ("wisp:shown", "wisp:navigate", "wisp:local-changed") with a
// JSON payload, to the listeners of one window or of all windows. Delivery is queued: a listener
// runs from the event loop after the sender has returned, as events between windows would.
class EventBus : public QObject {
    Q_OBJECT
public:
    explicit EventBus(QObject* parent = nullptr);

    // The process's bus (the app has exactly one; tests may make their own).
    static EventBus& global();

    // To the window labelled `target` only.
    void emit_to(const QString& target, const QString& event, const Json& payload = nullptr);
    // To every window.
    void emit_all(const QString& event, const Json& payload = nullptr);

    // Calls `handler` for `event` sent to `window` or to all. The connection ends with `context`.
    QMetaObject::Connection listen(const QString& window, const QString& event, QObject* context,
                                   std::function<void(const Json&)> handler);

signals:
    // target is empty for events sent to all windows.
    void delivered(const QString& target, const QString& event, const wisp::Json& payload);
};

} // namespace wisp
