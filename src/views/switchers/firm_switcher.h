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
class FirmAvatar;
class Skeleton;

// The firm switcher of the Home header: the active firm's avatar and name, and the "Switch firm"
// menu of every firm. A placeholder while the workspace loads; absent without a workspace.
class FirmSwitcher : public QWidget {
    Q_OBJECT
public:
    explicit FirmSwitcher(WindowContext& context, QWidget* parent = nullptr);

    SwitcherButton* button() const { return m_button; }
    PopupMenu* menu() const { return m_menu; }
    bool menu_open() const;
    void open_menu();

private:
    void render();

    client::WorkspaceControls& m_controls;
    Skeleton* m_placeholder = nullptr;
    FirmAvatar* m_avatar = nullptr;
    SwitcherButton* m_button = nullptr;
    QPointer<PopupMenu> m_menu;
};

} // namespace wisp::views
