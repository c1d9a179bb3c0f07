#pragma once

#include <QWidget>

namespace wisp::views {

class WindowContext;

// The main window's frame: sidebar, header bar and the Home and Settings pages.
class MainWindowView : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowView(WindowContext& context, QWidget* parent = nullptr);

private:
    WindowContext& m_context;
};

} // namespace wisp::views
