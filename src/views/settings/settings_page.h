/*
 * Declares the settings page, which owns its sections through Qt parents and reacts to being shown
 * and hidden.
 */
#pragma once

#include <QWidget>

namespace wisp::views {

class AccountSection;
class GitSection;
class ReminderSection;
class ShortcutsSection;
class StartupSection;
class WindowContext;

// The Settings page of the main window: the Shortcuts, Startup, Reminder, Git and Account sections.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(WindowContext& context, QWidget* parent = nullptr);

    // These pointers are set in the constructor and stay owned by the page's widget tree, so
    // callers must not delete them.
    ShortcutsSection* shortcuts() const { return m_shortcuts; }
    StartupSection* startup() const { return m_startup; }
    ReminderSection* reminder() const { return m_reminder; }
    GitSection* git() const { return m_git; }
    AccountSection* account() const { return m_account; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Kept by reference, so the context must outlive the page.
    WindowContext& m_context;
    ShortcutsSection* m_shortcuts = nullptr;
    StartupSection* m_startup = nullptr;
    ReminderSection* m_reminder = nullptr;
    GitSection* m_git = nullptr;
    AccountSection* m_account = nullptr;
};

} // namespace wisp::views
