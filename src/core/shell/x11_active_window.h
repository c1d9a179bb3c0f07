#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace wisp::x11 {

// Follows the window manager's idea of the active window (_NET_ACTIVE_WINDOW on the root window).
// Qt's own activation can miss a change that happens while a global key grab is still held (the
// focus events then come as grab notifications), so a window that must step aside when another
// application is activated listens here too. Does nothing off X11.
class ActiveWindowWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit ActiveWindowWatch(QObject* parent = nullptr);
    ~ActiveWindowWatch() override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

    // Whether `window` was made by this process's X connection (its id lies in our resource range),
    // even one already destroyed, such as a dialog that has just closed.
    static bool own_window(quint32 window);
    // The active window's X id now (0 when nothing is active or off X11). One round trip, so it
    // is read only by a listener that cares at that moment.
    quint32 current() const;

signals:
    // The window manager activated another window; current() tells which.
    void changed();

private:
    quint32 m_root = 0;
    quint32 m_atom = 0;
};

} // namespace wisp::x11
