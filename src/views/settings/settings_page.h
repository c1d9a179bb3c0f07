#pragma once

#include <QWidget>

namespace wisp::views {

class WindowContext;

// The Settings page of the main window: the Shortcuts and Account sections.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(WindowContext& context, QWidget* parent = nullptr);

private:
    WindowContext& m_context;
};

} // namespace wisp::views
