/*
 * Keeps the picker's GitHub work in step with the cached credentials and the chosen repository.
 * open() subscribes to the credentials, on_credentials() starts or drops the work subscription,
 * and show_work() turns its snapshots into what the picker holds and emits work_changed. The
 * credentials and the repository survive close(), while both subscriptions end there.
 */
#include "client/proofs/github_work_source.h"

#include "client/cache/queries.h"
#include "client/proofs/github_work.h"
#include "client/server/account.h"
#include "client/server/api.h"

namespace wisp::client {

GithubWorkSource::GithubWorkSource(DataCache& cache, CoreApi& core, ApiClient& api, QObject* parent)
    : QObject(parent), m_cache(cache), m_core(core), m_api(api),
      m_repository(QString::fromLatin1(kAllRepositories)) {}

void GithubWorkSource::open() {
    m_open = true;
    m_credentials_sub = queries::credentials(
        m_cache, m_core, [this](const CacheSnapshot& snapshot) { on_credentials(snapshot); });
    if (queries::credentials_now(m_cache).first_load()) {
        // Who is signed in is not known yet: the spinner, not the unavailable text.
        GithubWork pending;
        pending.is_loading = true;
        m_picker.set_work(pending);
        emit work_changed();
    }
}

void GithubWorkSource::close() {
    m_open = false;
    m_picker.clear_for_close();
    m_work_sub.reset();
    m_credentials_sub.reset();
}

void GithubWorkSource::choose_repository(const QString& repository) {
    if (repository.isEmpty() || repository == m_repository)
        return;
    m_repository = repository;
    if (m_open)
        start_reading();
}

void GithubWorkSource::on_credentials(const CacheSnapshot& snapshot) {
    std::optional<StoredCredentials> next;
    if (snapshot.data && !snapshot.data->is_null()) {
        if (auto parsed = credentials_from_json(*snapshot.data))
            next = *parsed;
    }
    // Who is signed in is still unknown, so showing the loading state is left to open() and
    // nothing is reported as signed out.
    if (snapshot.first_load())
        return;
    // Equal credentials can be skipped only while the subscription matches them. After close() and
    // open() they may be equal with no active subscription, and then the work has to be read
    // again.
    if (next == m_credentials && m_work_sub.active() == next.has_value())
        return;
    m_credentials = next;
    if (m_credentials) {
        start_reading();
    } else {
        m_work_sub.reset();
        show_work({});
    }
}

void GithubWorkSource::start_reading() {
    if (!m_credentials)
        return;
    m_work_sub = queries::github_work(m_cache, m_core, m_api, *m_credentials, m_repository,
                                      [this](const CacheSnapshot& snapshot) { show_work(snapshot); });
}

void GithubWorkSource::show_work(const CacheSnapshot& snapshot) {
    const bool signed_in = m_credentials.has_value();
    // A signed-in user whose snapshot holds neither data nor an error counts as loading, so that
    // gap does not look like an empty result.
    const bool loading = snapshot.loading || (signed_in && !snapshot.data && !snapshot.error);
    m_picker.set_work(github_work_shown(snapshot.data, loading, snapshot.error.has_value(), signed_in));
    emit work_changed();
}

std::string GithubWorkSource::connections_link() const {
    std::optional<std::string> slug;
    if (m_credentials) {
        const CacheSnapshot workspace = queries::workspace_now(m_cache, *m_credentials);
        if (workspace.data)
            slug = active_firm_slug(*workspace.data);
    }
    return connections_settings_link(slug);
}

} // namespace wisp::client
