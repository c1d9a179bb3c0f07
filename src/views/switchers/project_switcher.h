#pragma once

#include <QWidget>

namespace wisp::views {

class WindowContext;

// The project switcher: full form in the main window's Home header, compact in the quick bar's
// toolbar. Reads the workspace through the window's data cache; hides itself while signed out.
class ProjectSwitcher : public QWidget {
    Q_OBJECT
public:
    enum class Form { Full, Compact };
    ProjectSwitcher(WindowContext& context, Form form, QWidget* parent = nullptr);

    // Whether its menu is open.
    bool menu_open() const;

private:
    WindowContext& m_context;
    Form m_form;
};

} // namespace wisp::views
