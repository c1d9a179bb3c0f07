#pragma once

#include <QFrame>

class QPushButton;

namespace wisp::client {
class SyncController;
}

namespace wisp::views {

class AccountButton;
class SyncStatus;
class WindowContext;

// The main window's sidebar: the brand, the "Primary" navigation (Home, History, Settings), the sync status
// chip and the account button.
class Sidebar : public QFrame {
    Q_OBJECT
public:
    enum class Page { Home, History, Settings };

    Sidebar(WindowContext& context, client::SyncController& controller, QWidget* parent = nullptr);

    void set_current(Page page);
    Page current() const { return m_current; }
    QPushButton* home_button() const { return m_home; }
    QPushButton* history_button() const { return m_history; }
    QPushButton* settings_button() const { return m_settings; }
    SyncStatus* sync_status() const { return m_sync; }
    AccountButton* account_button() const { return m_account; }

signals:
    void navigate(wisp::views::Sidebar::Page page);

private:
    Page m_current = Page::Home;
    QPushButton* m_home = nullptr;
    QPushButton* m_history = nullptr;
    QPushButton* m_settings = nullptr;
    SyncStatus* m_sync = nullptr;
    AccountButton* m_account = nullptr;
};

} // namespace wisp::views
