/*
 * Follows the stored credentials through the cache and, while there are some, the workspace read
 * with them. A change of credentials drops the old view and subscription before a new read begins,
 * so one account's firms do not linger under another. A firm or project switch runs as a coroutine
 * on Account, and m_switching turns away further switches until finish_switch(). The switch itself
 * leaves the view alone; new contents arrive as snapshots.
 */
#include "client/switchers/workspace_controls.h"

#include "client/cache/queries.h"
#include "client/server/account.h"

#include <QPointer>

#include <QCoro/QCoroTask>

namespace wisp::client {

namespace {

// The switch runs to its end even when the controls go first (the Account outlives them).
QCoro::Task<> run_switch(QPointer<WorkspaceControls> controls, QCoro::Task<Result<void>> task) {
    // A failed switch shows nothing: the switchers keep what they showed.
    (void)co_await std::move(task);
    if (controls)
        controls->finish_switch();
}

} // namespace

WorkspaceControls::WorkspaceControls(DataCache& cache, CoreApi& core, ApiClient& api, Account& account,
                                     QObject* parent)
    : QObject(parent), m_cache(cache), m_core(core), m_api(api), m_account(account) {
    m_credentials_subscription = queries::credentials(
        m_cache, m_core, [this](const CacheSnapshot& snapshot) { on_credentials(snapshot); });
}

void WorkspaceControls::on_credentials(const CacheSnapshot& snapshot) {
    if (!snapshot.data)
        return; // still loading, or the keychain could not be read: keep what was known
    // Stays empty, meaning signed out, both for a JSON null and for a record that does not parse.
    std::optional<StoredCredentials> credentials;
    if (!snapshot.data->is_null()) {
        if (auto parsed = credentials_from_json(*snapshot.data))
            credentials = std::move(parsed).value();
    }
    // The first snapshot always gets through, even when signed out, so listeners learn that the
    // credentials are loaded. Later equal ones do not restart the workspace read.
    const bool same = m_credentials_loaded && credentials == m_credentials;
    m_credentials_loaded = true;
    if (same)
        return;
    m_credentials = credentials;
    m_view.reset();
    m_active_firm.reset();
    m_workspace_subscription.reset();
    m_loading = false;
    if (m_credentials) {
        // Set before subscribing, so that a snapshot delivered during the call has the last word.
        m_loading = true;
        m_workspace_subscription =
            queries::workspace(m_cache, m_core, m_api, *m_credentials,
                               [this](const CacheSnapshot& workspace) { on_workspace(workspace); });
    }
    emit changed();
}

void WorkspaceControls::on_workspace(const CacheSnapshot& snapshot) {
    m_loading = snapshot.first_load();
    if (snapshot.data) {
        m_view = workspace_view(*snapshot.data);
        m_active_firm = active_firm_slug(*snapshot.data);
    } else if (!snapshot.loading) {
        m_view.reset(); // never read: the switchers are simply absent
        m_active_firm.reset();
    }
    emit changed();
}

void WorkspaceControls::set_switching(bool switching) {
    if (switching == m_switching)
        return;
    m_switching = switching;
    emit changed();
}

void WorkspaceControls::finish_switch() {
    set_switching(false);
}

void WorkspaceControls::switch_firm(const QString& slug) {
    if (m_switching || !m_credentials)
        return;
    // Set before the task starts: if the switch ended at once, setting it afterwards would leave
    // the switchers disabled.
    set_switching(true);
    run_switch(this, m_account.switch_firm(m_credentials, slug.toStdString()));
}

void WorkspaceControls::switch_project(const QString& slug) {
    if (m_switching || !m_credentials)
        return;
    set_switching(true);
    run_switch(this, m_account.switch_project(m_credentials, m_active_firm, slug.toStdString()));
}

} // namespace wisp::client
