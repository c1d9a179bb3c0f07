#pragma once

#include <QObject>

namespace wisp::windows {

// The window-event hook: a request to close a window (its close button, the window manager's
// close shortcut) hides the window instead, so both windows live as long as the process.
class CloseHides : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace wisp::windows
