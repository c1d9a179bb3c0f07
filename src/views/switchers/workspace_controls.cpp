/*
 * Holds the workspace state of one window and runs its switches. Stored credentials arrive first;
 * a change in them drops the old workspace and subscribes to the one for the new handle, whose
 * snapshots fill the view. Each step ends in changed(), which tells listeners to read the getters
 * again. A switch sets a flag, runs as a coroutine and clears the flag at its end, so only one
 * runs at a time.
 */
#include "views/switchers/workspace_controls.h"

#include "client/account.h"
#include "views/window_context.h"

#include <QPointer>

#include <QCoro/QCoroTask>

namespace wisp::views {

namespace {

// Set by the constructor and searched for by of(); both must use the same name or each call would
// create another instance.
constexpr char kObjectName[] = "wisp-workspace-controls";

// The switch runs to its end even when the controls go first (the Account outlives them).
QCoro::Task<> run_switch(QPointer<WorkspaceControls> controls, QCoro::Task<Result<void>> task) {
    // A failed switch shows nothing: the switchers keep what they showed.
    (void)co_await std::move(task);
    // The QPointer is null if the controls were destroyed during the await.
    if (controls)
        controls->finish_switch();
}

} // namespace

WorkspaceControls& WorkspaceControls::of(WindowContext& context) {
    client::Account& account = context.account();
    if (auto* existing = account.findChild<WorkspaceControls*>(QString::fromLatin1(kObjectName),
                                                               Qt::FindDirectChildrenOnly))
        return *existing;
    auto* controls = new WorkspaceControls(context);
    // Parenting makes the account the owner and lets the next of() call find this instance among
    // its direct children.
    controls->setParent(&account);
    return *controls;
}

WorkspaceControls::WorkspaceControls(WindowContext& context) : m_context(context) {
    setObjectName(QString::fromLatin1(kObjectName));
    client::CoreApi* core = &context.core();
    m_credentials_subscription = context.cache().observe(
        client::cache_keys::credentials(), [core] { return client::credentials_reader(*core); },
        [this](const client::CacheSnapshot& snapshot) { on_credentials(snapshot); });
}

void WorkspaceControls::on_credentials(const client::CacheSnapshot& snapshot) {
    if (!snapshot.data)
        return; // still loading, or the keychain could not be read: keep what was known
    std::optional<client::StoredCredentials> credentials;
    if (!snapshot.data->is_null()) {
        // Credentials that do not parse leave the optional empty and so count as signed out.
        if (auto parsed = client::credentials_from_json(*snapshot.data))
            credentials = std::move(parsed).value();
    }
    // The loaded flag matters for the first answer: "none" equals the initial empty value, yet
    // listeners must still hear of it. A second "none" is then ignored.
    const bool same = m_credentials_loaded && credentials == m_credentials;
    m_credentials_loaded = true;
    if (same)
        return;
    m_credentials = credentials;
    // Everything from the previous credentials goes before the new subscription starts, so one
    // account's workspace is not shown under another.
    m_view.reset();
    m_active_firm.reset();
    m_workspace_subscription.reset();
    m_loading = false;
    if (m_credentials) {
        client::CoreApi* core = &m_context.core();
        client::ApiClient* api = &m_context.api();
        const client::StoredCredentials signed_in = *m_credentials;
        // Set before observing, so a snapshot delivered during that call is not overwritten by
        // this value.
        m_loading = true;
        m_workspace_subscription = m_context.cache().observe(
            client::cache_keys::workspace(QString::fromStdString(signed_in.handle)),
            [core, api, signed_in] { return client::workspace_reader(*core, *api, signed_in); },
            [this](const client::CacheSnapshot& workspace) { on_workspace(workspace); });
    }
    emit changed();
}

void WorkspaceControls::on_workspace(const client::CacheSnapshot& snapshot) {
    m_loading = snapshot.first_load();
    if (snapshot.data) {
        m_view = client::workspace_view(*snapshot.data);
        // Kept beside the view because switch_project() passes it along with the project.
        m_active_firm = client::active_firm_slug(*snapshot.data);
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
    // The flag goes up before the task starts, so even a task that finishes at once clears it
    // afterwards.
    set_switching(true);
    run_switch(this, m_context.account().switch_firm(m_credentials, slug.toStdString()));
}

void WorkspaceControls::switch_project(const QString& slug) {
    // Requests made during a switch or while signed out are dropped, not queued.
    if (m_switching || !m_credentials)
        return;
    set_switching(true);
    run_switch(this, m_context.account().switch_project(m_credentials, m_active_firm, slug.toStdString()));
}

} // namespace wisp::views
