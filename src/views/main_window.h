#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;

namespace wisp::client {
class SyncController;
}

namespace wisp::views {

class FirmSwitcher;
class FocusTeller;
class HeaderBar;
class HistoryPageView;
class HomePage;
class PageStack;
class ProjectSwitcher;
class QuickStageHint;
class SettingsPage;
class Sidebar;
class WindowContext;

// The window's synchronisation, configured for its context (account, event bus) but not started.
// Whoever sets the window up owns it, starts it once the view exists, and keeps it longer than the
// view: it runs for as long as the app runs, shown or hidden.
std::unique_ptr<client::SyncController> make_sync_controller(WindowContext& context);

// The main window's frame: sidebar, header bar and the Home, History and Settings pages, which are
// kept in memory (Settings is built in idle time after the app's start, or when first shown;
// History when first shown). It shows the
// synchronisation it is given.
class MainWindowView : public QWidget {
    Q_OBJECT
public:
    enum class Page { Home, History, Settings };

    MainWindowView(WindowContext& context, client::SyncController& sync, QWidget* parent = nullptr);
    ~MainWindowView() override;

    client::SyncController& sync() const { return m_sync; }
    Page page() const { return m_page; }
    void show_page(Page page);

    Sidebar* sidebar() const { return m_sidebar; }
    HomePage* home() const { return m_home; }
    // The Settings page, built the first time it is shown or asked for.
    QWidget* settings();
    // The History page, built the first time it is shown or asked for.
    HistoryPageView* history();
    FirmSwitcher* firm_switcher() const { return m_firm; }
    ProjectSwitcher* project_switcher() const { return m_project; }
    QuickStageHint* quick_stage_hint() const { return m_hint; }
    QLabel* settings_heading() const { return m_heading; }
    QWidget* hide_button() const { return m_hide; }
    // The scrolling main area that holds the current page.
    QScrollArea* main_area() const { return m_scroll; }

private:
    void on_navigate(const QString& page);
    void focus_content();
    static void focus_first_in(QWidget* page);
    SettingsPage* ensure_settings();
    HistoryPageView* ensure_history();

    WindowContext& m_context;
    client::SyncController& m_sync;
    Page m_page = Page::Home;
    Sidebar* m_sidebar = nullptr;
    HeaderBar* m_header = nullptr;
    QWidget* m_home_items = nullptr;
    FirmSwitcher* m_firm = nullptr;
    QLabel* m_slash = nullptr;
    ProjectSwitcher* m_project = nullptr;
    QLabel* m_heading = nullptr;
    QuickStageHint* m_hint = nullptr;
    QWidget* m_hide = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageStack* m_pages = nullptr;
    HomePage* m_home = nullptr;
    SettingsPage* m_settings = nullptr;
    HistoryPageView* m_history = nullptr;
    FocusTeller* m_focus = nullptr; // made at the first show
};

} // namespace wisp::views
