#pragma once

#include "client/core_api.h"
#include "client/data_cache.h"
#include "client/workspace_view.h"
#include "common/json.h"

#include <QObject>

#include <optional>

namespace wisp::views {

class WindowContext;

// One window's workspace controls: the stored credentials, the workspace read while signed in,
// and the firm and project switches, during which both switchers are disabled.
class WorkspaceControls : public QObject {
    Q_OBJECT
public:
    // The window's one instance, made on first use; it lives as long as the window's context.
    static WorkspaceControls& of(WindowContext& context);

    explicit WorkspaceControls(WindowContext& context);

    bool credentials_loaded() const { return m_credentials_loaded; }
    const std::optional<client::StoredCredentials>& credentials() const { return m_credentials; }

    // The first workspace read is under way (placeholders show).
    bool loading() const { return m_loading; }
    // The workspace, when one was read (none signed out, or when it could not be read at all).
    const std::optional<client::WorkspaceView>& view() const { return m_view; }
    bool switching() const { return m_switching; }

    void switch_firm(const QString& slug);
    void switch_project(const QString& slug);
    // A switch has ended (whether it worked or not).
    void finish_switch();

signals:
    void changed();

private:
    void on_credentials(const client::CacheSnapshot& snapshot);
    void on_workspace(const client::CacheSnapshot& snapshot);
    void set_switching(bool switching);

    WindowContext& m_context;
    client::CacheSubscription m_credentials_subscription;
    client::CacheSubscription m_workspace_subscription;
    bool m_credentials_loaded = false;
    std::optional<client::StoredCredentials> m_credentials;
    bool m_loading = false;
    std::optional<client::WorkspaceView> m_view;
    std::optional<std::string> m_active_firm;
    bool m_switching = false;
};

} // namespace wisp::views
