#pragma once

#include "client/cache/data_cache.h"
#include "client/switchers/workspace_view.h"
#include "common/records.h"

#include <QObject>

#include <optional>
#include <string>

namespace wisp::client {

class Account;
class ApiClient;
class CoreApi;

// One window's workspace controls: the stored credentials, the workspace read while signed in,
// and the firm and project switches, during which both switchers are disabled.
class WorkspaceControls : public QObject {
    Q_OBJECT
public:
    WorkspaceControls(DataCache& cache, CoreApi& core, ApiClient& api, Account& account,
                      QObject* parent = nullptr);

    bool credentials_loaded() const { return m_credentials_loaded; }
    const std::optional<StoredCredentials>& credentials() const { return m_credentials; }

    // The first workspace read is under way (placeholders show).
    bool loading() const { return m_loading; }
    // The workspace, when one was read (none signed out, or when it could not be read at all).
    const std::optional<WorkspaceView>& view() const { return m_view; }
    bool switching() const { return m_switching; }

    void switch_firm(const QString& slug);
    void switch_project(const QString& slug);
    // A switch has ended (whether it worked or not).
    void finish_switch();

signals:
    void changed();

private:
    void on_credentials(const CacheSnapshot& snapshot);
    void on_workspace(const CacheSnapshot& snapshot);
    void set_switching(bool switching);

    DataCache& m_cache;
    CoreApi& m_core;
    ApiClient& m_api;
    Account& m_account;
    CacheSubscription m_credentials_subscription;
    CacheSubscription m_workspace_subscription;
    bool m_credentials_loaded = false;
    std::optional<StoredCredentials> m_credentials;
    bool m_loading = false;
    std::optional<WorkspaceView> m_view;
    std::optional<std::string> m_active_firm;
    bool m_switching = false;
};

} // namespace wisp::client
