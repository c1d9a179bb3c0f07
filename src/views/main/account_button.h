#pragma once

#include "client/cache/data_cache.h"

#include "views/menus/popup_menu.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace wisp::views {

class AccountAvatar;
class ElidedLabel;
class Skeleton;
class WindowContext;

// The account button at the foot of the sidebar: a placeholder while the credentials load, nothing
// signed out, and signed in the avatar, "@handle" and the server's address. It opens the "Account"
// menu (Settings, Sign out) above itself.
class AccountButton : public QWidget {
    Q_OBJECT
public:
    explicit AccountButton(WindowContext& context, QWidget* parent = nullptr);

    QPushButton* button() const { return m_button; }
    PopupMenu* menu() const { return m_menu; }
    void open_menu();

signals:
    void settings_requested();
    // Loading or signed in: the sidebar shows its separator above.
    void presence_changed(bool shown);

private:
    void on_credentials(const client::CacheSnapshot& snapshot);

    WindowContext& m_context;
    client::CacheSubscription m_credentials;
    Skeleton* m_placeholder = nullptr;
    QPushButton* m_button = nullptr;
    AccountAvatar* m_avatar = nullptr;
    ElidedLabel* m_handle = nullptr;
    ElidedLabel* m_server = nullptr;
    QPointer<PopupMenu> m_menu;
};

} // namespace wisp::views
