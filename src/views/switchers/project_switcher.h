#pragma once

#include "views/menus/popup_menu.h"

#include <QPointer>
#include <QWidget>

namespace wisp::client {
class WorkspaceControls;
}

namespace wisp::views {

class WindowContext;
class SwitcherButton;
class Skeleton;

// The project switcher: full form in the main window's Home header, compact in the quick bar's
// toolbar. Reads the workspace through the window's data cache; hides itself while signed out.
// Offers the projects that are not archived and in which the user has a role, team by team.
class ProjectSwitcher : public QWidget {
    Q_OBJECT
public:
    enum class Form { Full, Compact };
    ProjectSwitcher(WindowContext& context, Form form, QWidget* parent = nullptr);

    // Whether its menu is open.
    bool menu_open() const;
    void open_menu();
    SwitcherButton* button() const { return m_button; }
    PopupMenu* menu() const { return m_menu; }

private:
    void render();

    WindowContext& m_context;
    Form m_form;
    client::WorkspaceControls& m_controls;
    Skeleton* m_placeholder = nullptr;
    SwitcherButton* m_button = nullptr;
    QPointer<PopupMenu> m_menu;
};

} // namespace wisp::views
