#pragma once

#include "client/cache/change_notice.h"
#include "client/cache/data_cache.h"
#include "client/core_api.h"
#include "client/server/account.h"
#include "client/server/api.h"
#include "client/switchers/workspace_controls.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace wisp {
class EventBus;
}
class QWidget;
namespace wisp::bridge {
class Dispatcher;
}

namespace wisp::views {

// Where a window opens the menus and dialogs of its composer.
struct PlacementProfile {
    bool menus_open_upwards = false;   // the quick bar opens its menus above the trigger
    bool transparent_backdrop = false; // dialogs over a see-through backdrop
    bool dialogs_at_top = false;       // dialogs at the top of the window instead of centred
    int max_dialog_height = 0;         // 0: not capped

    static PlacementProfile quick_bar() { return {true, true, true, 400}; }
    static PlacementProfile main_window() { return {}; }
};

// What is open over a window: one answer for all of its views.
struct OpenPopups {
    bool menu = false;         // a menu or list box is up
    bool dialog = false;       // a dialog: drawn in the window, or a window of its own (the file chooser)
    bool file_chooser = false; // the file chooser was opened here and the window has not had focus since
};

// What one window's views work with: the road to the core on behalf of this window, the window's
// own data cache and change listener, its sign-in, the event bus and the server client. Built once
// per window; outlives the window's widgets. Tells the views when the window gains or loses focus
// and when the core has shown it ("wisp:shown").
class WindowContext : public QObject {
    Q_OBJECT
public:
    WindowContext(bridge::Dispatcher& dispatcher, EventBus& bus, client::ApiClient& api, QString label,
                  client::Clock& clock = client::Clock::system());

    const QString& label() const { return m_label; }
    bool is_quick_bar() const;
    const PlacementProfile& profile() const { return m_profile; }

    client::CoreApi& core() { return m_core; }
    client::DataCache& cache() { return m_cache; }
    client::ChangeListener& listener() { return m_listener; }
    client::Account& account() { return m_account; }
    client::ApiClient& api() { return m_api; }
    client::Clock& clock() { return m_clock; }
    // The window's firm and project state and switches, made on first use; shared by its switchers.
    client::WorkspaceControls& workspace_controls();
    EventBus& bus() { return m_bus; }

    // The system file chooser has been opened from this window. The quick bar must not hide when it
    // takes the focus; that holds until the window next gains focus.
    void file_chooser_opened(QWidget* chooser);
    // Menus, dialogs and the file chooser open over the watched window.
    OpenPopups open_popups() const;

    // Follows the window's activation (the change listener refreshes on focus) and the "wisp:shown"
    // event sent to this window's label.
    void watch(QWidget* window);

signals:
    void activated();
    void deactivated();
    void shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The reads a focus starts run on this thread; they wait until the window is on screen, so
    // that a window shown and focused at once (the quick bar on its shortcut) is drawn first.
    void refresh_after_paint();
    void refresh_for_focus();

    QString m_label;
    PlacementProfile m_profile;
    EventBus& m_bus;
    client::ApiClient& m_api;
    client::Clock& m_clock;
    client::CoreApi m_core;
    client::DataCache m_cache;
    client::ChangeListener m_listener;
    client::Account m_account;
    std::unique_ptr<client::WorkspaceControls> m_workspace_controls;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_file_chooser;
    bool m_file_chooser_open = false;
    bool m_refresh_waits_for_expose = false;
};

} // namespace wisp::views
