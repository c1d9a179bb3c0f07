#pragma once

#include <QWidget>

namespace wisp::views {

class AccountSection;
class ShortcutsSection;
class WindowContext;

// The Settings page of the main window: the Shortcuts and Account sections.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(WindowContext& context, QWidget* parent = nullptr);

    ShortcutsSection* shortcuts() const { return m_shortcuts; }
    AccountSection* account() const { return m_account; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    WindowContext& m_context;
    ShortcutsSection* m_shortcuts = nullptr;
    AccountSection* m_account = nullptr;
};

} // namespace wisp::views
