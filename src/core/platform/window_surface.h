#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <memory>

class QTimer;

namespace wisp::platform {

// What a see-through, borderless window needs from the desktop beyond Qt: whether a compositing
// manager blends its translucent pixels (without one they show black, so the window must be cut
// to what it draws), and which window the window manager has made active. Qt's own activation can
// miss a switch made while a global key grab is still held, so a window that must step aside when
// another application comes forward listens here too.
class WindowSurface : public QObject {
    Q_OBJECT
public:
    enum class Active {
        ThisWindow,       // the window given to watch()
        OtherOwnWindow,   // another window of this process (a dialog of its own, the main window)
        OtherApplication, // a window of another program
        None,             // nothing active
    };

    // The X11 surface when the application runs on X11; elsewhere one that always blends, needs
    // no shape and reports no activations.
    static std::unique_ptr<WindowSurface> create();
    // The do-nothing surface, for other platforms and for tests.
    static std::unique_ptr<WindowSurface> inert();

    ~WindowSurface() override;

    // The window that Active::ThisWindow stands for.
    void watch(QWindow* window) { m_window = window; }
    QWindow* window() const { return m_window; }

    // Whether translucent pixels blend with what is below, as last asked.
    bool compositing() const { return m_compositing; }
    // Whether the window must be cut to what it draws (no compositor blends its see-through pixels).
    bool needs_shape() const { return !m_compositing; }
    // While on, asks now and then every two seconds, so that a compositor started or stopped while
    // the window is up is followed; compositing_changed() tells of a change.
    void follow_compositor(bool on);

    // The window the window manager has made active now. A round trip to the display server: read
    // only by a listener of active_window_changed() that cares at that moment.
    virtual Active active_window() const = 0;

signals:
    void compositing_changed();
    // The window manager activated another window; active_window() tells which.
    void active_window_changed();

protected:
    WindowSurface();
    // Asks the display server whether a compositing manager runs now.
    virtual bool ask_compositing() const = 0;

private:
    void check_compositor();

    QPointer<QWindow> m_window;
    QTimer* m_timer = nullptr;
    bool m_compositing = true;
};

// Asks the window manager to make `window` active as at the user's request: for a window whose
// dialog was another program's (the desktop portal's file chooser), which the window manager need
// not hand the focus back from. Nothing off X11, where the desktop gives it back by itself.
void activate_as_user(QWindow* window);

} // namespace wisp::platform
