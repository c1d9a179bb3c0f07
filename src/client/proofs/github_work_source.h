#pragma once

#include "client/cache/data_cache.h"
#include "client/proofs/github_picker.h"
#include "common/records.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

namespace wisp::client {

class ApiClient;
class CoreApi;

// What the GitHub dialog shows, without its widgets: who is signed in (the window's cached
// credentials), their recent work in the chosen repository, read only between open() and close(),
// and the picker that filters and ticks its rows. Signing out empties the work; signing in (again,
// or as someone else) reads it for the new user.
class GithubWorkSource : public QObject {
    Q_OBJECT
public:
    GithubWorkSource(DataCache& cache, CoreApi& core, ApiClient& api, QObject* parent = nullptr);

    // Starts following the credentials and, while someone is signed in, their work. Until the
    // credentials are known the work shows as loading (not as unavailable).
    void open();
    // Stops every read and clears what was ticked and typed into the filter; the repository and the
    // kind stay for the next opening.
    void close();
    bool is_open() const { return m_open; }

    // The repository whose work is read (kAllRepositories for every one); reads again while open.
    void choose_repository(const QString& repository);
    const QString& repository() const { return m_repository; }

    GithubPicker& picker() { return m_picker; }
    const GithubPicker& picker() const { return m_picker; }
    const GithubWork& work() const { return m_picker.work(); }
    const std::optional<StoredCredentials>& credentials() const { return m_credentials; }

    // Where "Connect it in Settings" leads: the web app's connections page of the active firm, when
    // the window's cache holds the signed-in user's workspace.
    std::string connections_link() const;

signals:
    // The work (and with it the picker's rows) changed.
    void work_changed();

private:
    void on_credentials(const CacheSnapshot& snapshot);
    void start_reading();
    void show_work(const CacheSnapshot& snapshot);

    DataCache& m_cache;
    CoreApi& m_core;
    ApiClient& m_api;
    GithubPicker m_picker;
    QString m_repository;
    bool m_open = false;
    std::optional<StoredCredentials> m_credentials;
    CacheSubscription m_credentials_sub;
    CacheSubscription m_work_sub;
};

} // namespace wisp::client
