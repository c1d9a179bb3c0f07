#pragma once

#include "client/cache/data_cache.h"
#include "client/quick_bar/quick_bar_rules.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

class QFrame;

namespace wisp::client {
class OnlineStatus;
}

namespace wisp::platform {
class WindowSurface;
}

namespace wisp::views {

class Chip;
class Composer;
class FocusTeller;
class ProjectSwitcher;
class WindowContext;

// What the quick bar's transparent window shows: one card at its bottom, 16 px from the window's
// edges, holding the composer (with the compact project switcher and the connection chip) and the
// line of proof problems. Hides the window on Escape, on focus loss, on a press outside the card
// and after a stage or commit, as client/quick_bar_rules decides. Without a compositing manager
// the window is shaped to the card.
class QuickBarView : public QWidget {
    Q_OBJECT
public:
    explicit QuickBarView(WindowContext& context, QWidget* parent = nullptr);
    ~QuickBarView() override;

    Composer* composer() const { return m_composer; }
    // Null until the app is ready (see the constructor).
    Chip* connection_chip() const { return m_connection; }
    QFrame* card() const { return m_card; }

    // "<n> waiting", "Offline, <n> waiting", "Offline", or nothing (online, none waiting).
    static std::optional<QString> connection_text(bool online, std::int64_t waiting);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void focus_content();
    // Hides the window when the rules say so for `trigger`, given what is open and active now.
    void step_aside(client::BarTrigger trigger,
                    client::ActiveWindow active = client::ActiveWindow::ThisWindow);
    // The window Qt has made active, as the rules see it.
    client::ActiveWindow active_in_qt() const;
    void follow_waiting_count();
    void update_connection();
    void update_shape();
    void on_deactivated();
    void on_active_window();

    WindowContext& m_context;
    QFrame* m_card;
    Composer* m_composer;
    ProjectSwitcher* m_projects = nullptr;
    Chip* m_connection = nullptr;
    client::OnlineStatus* m_online;
    std::optional<std::int64_t> m_waiting;
    client::CacheSubscription m_count;
    // The compositor, the shape it calls for and the window manager's active window: made in idle
    // time after ready, or at first use when that comes sooner.
    platform::WindowSurface& surface();
    std::unique_ptr<platform::WindowSurface> m_surface;
    // What the window's shape was last made from: empty while a compositor runs (no shape).
    std::optional<QList<QRect>> m_shape;
    FocusTeller* m_focus = nullptr; // made at the first show
};

} // namespace wisp::views
