/*
 * Chooses the surface for the running desktop and keeps the cached compositing answer up to date.
 * create() takes the X11 surface when there is one and the inert one otherwise.
 * follow_compositor() drives check_compositor(), at once and then by timer, which asks the
 * subclass and signals only when the answer has changed.
 */
#include "platform/window_surface.h"

#include "window_surface_x11.h"

#include <QTimer>

namespace wisp::platform {
namespace {

constexpr int kCompositorCheckMs = 2000;

// Wayland, macOS and Windows always blend translucent windows, and Qt's activation is all there is.
class InertSurface final : public WindowSurface {
public:
    Active active_window() const override { return Active::None; }

protected:
    bool ask_compositing() const override { return true; }
};

} // namespace

WindowSurface::WindowSurface() = default;
WindowSurface::~WindowSurface() = default;

std::unique_ptr<WindowSurface> WindowSurface::create() {
    if (std::unique_ptr<WindowSurface> x11 = make_x11_window_surface())
        return x11;
    return inert();
}

void activate_as_user(QWindow* window) {
    (void)activate_x11_window_as_user(window);
}

std::unique_ptr<WindowSurface> WindowSurface::inert() {
    return std::make_unique<InertSurface>();
}

void WindowSurface::follow_compositor(bool on) {
    if (!on) {
        if (m_timer)
            m_timer->stop();
        return;
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(kCompositorCheckMs);
        connect(m_timer, &QTimer::timeout, this, &WindowSurface::check_compositor);
    }
    check_compositor();
    m_timer->start();
}

void WindowSurface::check_compositor() {
    const bool now = ask_compositing();
    // The cache starts out true, so a first check that finds no compositor signals, while one that
    // finds it running stays silent.
    if (now == m_compositing)
        return;
    m_compositing = now;
    emit compositing_changed();
}

} // namespace wisp::platform
